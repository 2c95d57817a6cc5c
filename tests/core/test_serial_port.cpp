#include "core/serial_port.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

#include "tests/test_support.h"
#include "testsupport/meter_sim_runner.h"

namespace {

// Stands in for the frame: records every byte the reader hands over, taken from
// the port's buffer while the message is being handled, as the frame does.
class ByteRecorder : public CFrameLink {
public:
    explicit ByteRecorder(CSerialPort& port) : m_port(port) {}

    LRESULT SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        std::size_t count;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (msg != WM_SERIAL_DATA || wParam != SERIAL_DATA_KEY || lParam != 1 ||
                m_port.m_dwBytesRead != 1)
                ++m_badMessages;
            m_bytes += static_cast<char>(m_port.m_pRxBuffer[0]);
            count = m_bytes.size();
        }
        m_cv.notify_all();
        if (m_onByte)
            m_onByte(count);
        return 0;
    }
    void SetProcessText(const CString&) override {}

    bool WaitForBytes(std::size_t n, int timeoutMs) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_bytes.size() >= n; });
    }
    std::string Bytes() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_bytes;
    }
    int BadMessages() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_badMessages;
    }

    std::function<void(std::size_t)> m_onByte;

private:
    CSerialPort& m_port;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::string m_bytes;
    int m_badMessages = 0;
};

const char kRequest[] = {'S', '\r', '\n'};

// Two readings-file records and the reply the meter gives for them.
const std::string kReadings = "0011201103050730098100"
                              "0022201012241815142007";

std::string ExpectedReply() {
    return "S002\r\n" + qvsim::MeterRecordOf(kReadings.substr(0, 22)) +
           qvsim::MeterRecordOf(kReadings.substr(22, 22));
}

class SerialPortSimTest : public ::testing::Test {
protected:
    void StartSim(std::vector<std::string> options) {
        qvtest::WriteWholeFile(m_dir.file("readings.vxr"), kReadings);
        options.insert(options.end(), {"--readings", m_dir.file("readings.vxr")});
        m_sim = std::make_unique<qvsim::MeterSimProcess>(options);
        ASSERT_TRUE(m_sim->Started())
            << "meter-sim did not start; build the meter-sim target first (" << qvsim::MeterSimPath() << ")";
        m_ports = std::make_unique<qvsim::PortOverride>("COM7=" + m_sim->Path());
        m_port.m_strDevice = "COM7";
        m_port.Init(&m_link, 1000000);
    }

    // The reader must be gone before the recorder it delivers to.
    void TearDown() override {
        m_port.Close();
        EXPECT_TRUE(qvsim::WaitFor([&] { return !m_port.IsReading(); }, 5000));
    }

    qvtest::TempDir m_dir;
    std::unique_ptr<qvsim::MeterSimProcess> m_sim;
    std::unique_ptr<qvsim::PortOverride> m_ports;
    CSerialPort m_port;
    ByteRecorder m_link{m_port};
};

TEST_F(SerialPortSimTest, ReplyArrivesByteByByteInOrder) {
    StartSim({"--baud", "115200"});
    ASSERT_TRUE(m_port.Open());
    EXPECT_TRUE(m_port.m_bOpen);
    EXPECT_EQ(m_port.Write(reinterpret_cast<const BYTE*>(kRequest), 3), 3u);
    const std::string expected = ExpectedReply();
    ASSERT_TRUE(m_link.WaitForBytes(expected.size(), 5000)) << m_link.Bytes().size();
    EXPECT_EQ(m_link.Bytes(), expected);
    EXPECT_EQ(m_link.BadMessages(), 0);

    m_port.Close();
    EXPECT_FALSE(m_port.m_bOpen);
    // The reader may still be on its way back from the last delivery.
    EXPECT_TRUE(qvsim::WaitFor([&] { return !m_port.IsReading(); }, 5000));
    EXPECT_EQ(m_port.Write(reinterpret_cast<const BYTE*>(kRequest), 3), 0u);

    // The meter goes on answering after the port was closed and opened again.
    ASSERT_TRUE(m_port.Open());
    EXPECT_EQ(m_port.Write(reinterpret_cast<const BYTE*>(kRequest), 3), 3u);
    ASSERT_TRUE(m_link.WaitForBytes(2 * expected.size(), 5000));
    EXPECT_EQ(m_link.Bytes(), expected + expected);
}

TEST_F(SerialPortSimTest, CloseFromInsideTheHandlerStopsDeliveryWithoutDeadlock) {
    StartSim({"--baud", "115200"});
    std::atomic<bool> closed{false};
    m_link.m_onByte = [&](std::size_t n) {
        if (n == 3) {
            m_port.Close();
            closed = true;
        }
    };
    ASSERT_TRUE(m_port.Open());
    m_port.Write(reinterpret_cast<const BYTE*>(kRequest), 3);
    ASSERT_TRUE(qvsim::WaitFor([&] { return closed.load(); }, 5000));
    EXPECT_FALSE(m_port.m_bOpen);
    // The rest of the reply (47 bytes) would take about 4 ms at this pace.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(m_link.Bytes(), ExpectedReply().substr(0, 3));
    // The port can be opened again at once.
    m_link.m_onByte = nullptr;
    EXPECT_TRUE(m_port.Open());
}

TEST_F(SerialPortSimTest, HangUpEndsTheReader) {
    StartSim({});
    ASSERT_TRUE(m_port.Open());
    EXPECT_TRUE(m_port.IsReading());
    m_sim->Stop(SIGKILL);
    EXPECT_TRUE(qvsim::WaitFor([&] { return !m_port.IsReading(); }, 5000));
    EXPECT_EQ(m_port.Write(reinterpret_cast<const BYTE*>(kRequest), 3), 0u);
    m_port.Close();
    EXPECT_FALSE(m_port.m_bOpen);
}

TEST_F(SerialPortSimTest, SimulatorEndsCleanlyOnTerminate) {
    StartSim({});
    ASSERT_TRUE(m_port.Open());
    EXPECT_EQ(m_sim->Stop(SIGTERM), 0);
    EXPECT_TRUE(qvsim::WaitFor([&] { return !m_port.IsReading(); }, 5000));
}

TEST(SerialPort, BytesArrivingTogetherAreDeliveredOneMessageEach) {
    qvsim::TestPty pty;
    ASSERT_FALSE(pty.Path().empty());
    qvsim::PortOverride ports("COM4=" + pty.Path());
    CSerialPort port;
    ByteRecorder link(port);
    port.m_strDevice = "COM4";
    port.Init(&link, 1000000);
    ASSERT_TRUE(port.Open());
    ASSERT_TRUE(pty.Send(std::string("a\0\xFF", 3)));
    ASSERT_TRUE(link.WaitForBytes(3, 5000));
    EXPECT_EQ(link.Bytes(), std::string("a\0\xFF", 3));
    EXPECT_EQ(link.BadMessages(), 0);
    // What the port writes reaches the other end unchanged (raw mode: no CR/LF mapping).
    EXPECT_EQ(port.Write(reinterpret_cast<const BYTE*>(kRequest), 3), 3u);
    EXPECT_EQ(pty.Receive(3, 5000), "S\r\n");
    port.Close();
    EXPECT_TRUE(qvsim::WaitFor([&] { return !port.IsReading(); }, 5000));
}

TEST(SerialPort, OpenFailsCleanly) {
    qvtest::TempDir dir;
    qvtest::WriteWholeFile(dir.file("plain"), "not a terminal");
    qvsim::TestPty pty;
    qvsim::PortOverride ports("COM5=" + dir.file("missing") + ";COM6=" + dir.file("plain") +
                              ";COM8=" + pty.Path());

    CSerialPort notInitialised;
    notInitialised.m_strDevice = "COM8";
    EXPECT_FALSE(notInitialised.Open());

    const struct {
        const char* device;
        DWORD baud;
    } cases[] = {
        {"COM5", 4800},  // mapped to a missing device
        {"COM6", 4800},  // not a terminal
        {"COM99", 4800}, // no device behind the name
        {"COM", 4800},   // no port name at all
        {"COM8", 12345}, // a speed the line cannot do
    };
    for (const auto& c : cases) {
        CSerialPort port;
        ByteRecorder link(port);
        port.Init(&link, 1000000);
        port.m_strDevice = c.device;
        port.m_dwBaudRate = c.baud;
        EXPECT_FALSE(port.Open()) << c.device;
        EXPECT_FALSE(port.m_bOpen) << c.device;
        EXPECT_EQ(port.Write(reinterpret_cast<const BYTE*>(kRequest), 3), 0u) << c.device;
    }
}

TEST(SerialPort, PortHeldByAnotherOpenerCannotBeOpenedUntilReleased) {
    qvsim::TestPty pty;
    qvsim::PortOverride ports("COM8=" + pty.Path());
    CSerialPort first, second;
    ByteRecorder link1(first), link2(second);
    first.Init(&link1, 1000000);
    second.Init(&link2, 1000000);
    first.m_strDevice = second.m_strDevice = "COM8";

    ASSERT_TRUE(first.Open());
    EXPECT_FALSE(second.Open());
    // Opening again closes the first handle before the new open, or it would hold itself.
    EXPECT_TRUE(first.Open());
    EXPECT_FALSE(second.Open());
    first.Close();
    // An idle reader is woken and joined by Close itself.
    EXPECT_FALSE(first.IsReading());
    EXPECT_TRUE(second.Open());
    // Init on an open port closes it.
    second.Init(&link2, 1000000);
    EXPECT_FALSE(second.m_bOpen);
    EXPECT_TRUE(first.Open());
}

} // namespace
