#include "platform/serial_line.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>

#include "tests/test_support.h"
#include "testsupport/meter_sim_runner.h"

namespace {

// Collects what the reader hands over, on the reader's thread.
class ByteSink {
public:
    void Add(unsigned char byte) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bytes += static_cast<char>(byte);
        }
        m_cv.notify_all();
    }
    bool WaitFor(std::size_t n) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::seconds(5), [&] { return m_bytes.size() >= n; });
    }
    std::string Bytes() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_bytes;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::string m_bytes;
};

class SerialLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_pty.Path().empty());
        ASSERT_EQ(m_line.Open(m_pty.Path(), platform::SerialLineSettings()), 0);
    }

    qvsim::TestPty m_pty;
    platform::CSerialLine m_line;
    ByteSink m_sink;
};

TEST_F(SerialLineTest, ReaderHandsOverEveryByteInOrderAndStopJoinsIt) {
    // An idle reader is woken and joined: it has ended when the call returns.
    ASSERT_TRUE(m_line.StartReading([&](unsigned char b) { m_sink.Add(b); }));
    EXPECT_TRUE(m_line.IsReading());
    EXPECT_FALSE(m_line.StartReading([](unsigned char) {})) << "a second reader on the same line";
    m_line.StopReading();
    EXPECT_FALSE(m_line.IsReading());
    EXPECT_TRUE(m_line.IsOpen());

    // More than one read's worth, every byte value, so order across reads shows.
    std::string sent;
    for (int i = 0; i < 600; ++i)
        sent += static_cast<char>(i % 256);
    ASSERT_TRUE(m_line.StartReading([&](unsigned char b) { m_sink.Add(b); }));
    ASSERT_TRUE(m_pty.Send(sent));
    ASSERT_TRUE(m_sink.WaitFor(sent.size())) << m_sink.Bytes().size();
    EXPECT_EQ(m_sink.Bytes(), sent);

    m_line.Close();
    // The reader may still be on its way back from the last delivery.
    EXPECT_TRUE(qvsim::WaitFor([&] { return !m_line.IsReading(); }, 5000));
    EXPECT_FALSE(m_line.StartReading([](unsigned char) {})) << "a closed line";
}

TEST_F(SerialLineTest, StopFromInsideTheCallbackEndsTheReaderAfterThatByte) {
    int calls = 0;
    ASSERT_TRUE(m_line.StartReading([&](unsigned char b) {
        m_sink.Add(b);
        if (++calls == 3)
            m_line.Close();
    }));
    // All ten bytes are there for the reader's first read.
    ASSERT_TRUE(m_pty.Send("0123456789"));
    ASSERT_TRUE(qvsim::WaitFor([&] { return !m_line.IsReading(); }, 5000));
    EXPECT_EQ(m_sink.Bytes(), "012");
    EXPECT_FALSE(m_line.IsOpen());
}

TEST_F(SerialLineTest, HangUpEndsTheReader) {
    ASSERT_TRUE(m_line.StartReading([&](unsigned char b) { m_sink.Add(b); }));
    ASSERT_TRUE(m_pty.Send("ab"));
    ASSERT_TRUE(m_sink.WaitFor(2));
    m_pty.CloseMaster();
    EXPECT_TRUE(qvsim::WaitFor([&] { return !m_line.IsReading(); }, 5000));
    EXPECT_EQ(m_sink.Bytes(), "ab");
}

TEST(SerialLine, CanOpenDeviceOnlyWhatOpensForReadingAndWriting) {
    qvtest::TempDir dir;
    qvtest::WriteWholeFile(dir.file("plain"), "");
    qvsim::TestPty pty;
    const struct {
        std::string device;
        bool opens;
    } cases[] = {
        {dir.file("plain"), true},
        {pty.Path(), true},
        {dir.file("missing"), false},
        {dir.path(), false}, // a folder cannot be opened for writing
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::CanOpenDevice(c.device), c.opens) << c.device;
}

} // namespace
