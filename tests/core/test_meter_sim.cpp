// The simulated meter answers as its options say; the tests of the serial road
// rely on it.

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/serial_line.h"
#include "tests/test_support.h"
#include "testsupport/meter_sim_runner.h"

namespace {

// The example reading of the received-data check and a second one.
const std::string kReadings = "0011201103050730098100"
                              "0022201012241815142007";
// The meter form of the first reading: its readings-file record without the century digits, then
// two check bytes. Its 20 digits add up to 40, so the first check byte is '(' (40) and the second
// 'P' (80, twice the sum).
const std::string kRecord1 = std::string("00111103050730098100") + '(' + 'P';
// The second reading in meter form, built with the same conversion the other test file uses to
// make what the meter sends.
const std::string kRecord2 = qvsim::MeterRecordOf(kReadings.substr(22));

// A program on the other end of the line: sends the request and collects what
// comes back until `expected` bytes are in and the line then stays quiet.
class SimClient {
public:
    explicit SimClient(const std::string& path) {
        // m_ok only records whether Open returned 0; the tests check it before talking to the
        // line.
        m_ok = m_line.Open(path, platform::SerialLineSettings()) == 0;
    }
    bool ok() const { return m_ok; }

    // Waits up to 10 seconds overall. Once `expected` bytes are in, the deadline moves to quietMs
    // after each read, so any extra bytes the sim sends are kept and make the comparison fail.
    // With quietMs 0 it returns as soon as `expected` is reached.
    std::string Download(std::size_t expected, int quietMs = 150) {
        m_line.Write("S\r\n", 3);
        std::string got;
        auto quietUntil = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            auto now = std::chrono::steady_clock::now();
            if (now >= quietUntil)
                break;
            struct pollfd p = {m_line.Fd(), POLLIN, 0};
            int wait = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(quietUntil - now).count());
            // A poll timeout or an event without data just loops back to the deadline check.
            if (::poll(&p, 1, wait) <= 0 || !(p.revents & POLLIN))
                continue;
            char buf[512];
            ssize_t n = ::read(m_line.Fd(), buf, sizeof buf);
            // A read error or end of input ends the download with what has come so far.
            if (n <= 0)
                break;
            got.append(buf, static_cast<std::size_t>(n));
            if (got.size() >= expected)
                quietUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(quietMs);
        }
        return got;
    }

    // Asks once and reads until n bytes have come or the time is up.
    std::string DownloadFirst(std::size_t n, int timeoutMs) {
        m_line.Write("S\r\n", 3);
        std::string got;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (got.size() < n && std::chrono::steady_clock::now() < until) {
            struct pollfd p = {m_line.Fd(), POLLIN, 0};
            // Polls in 50 ms slices so the deadline is checked even when the line stays silent.
            if (::poll(&p, 1, 50) <= 0 || !(p.revents & POLLIN))
                continue;
            char buf[512];
            ssize_t r = ::read(m_line.Fd(), buf, sizeof buf);
            if (r <= 0)
                break;
            got.append(buf, static_cast<std::size_t>(r));
        }
        return got;
    }

private:
    platform::CSerialLine m_line;
    bool m_ok = false;
};

class MeterSimTest : public ::testing::Test {
protected:
    // Each test gets a fresh temp directory holding the two readings as the sim's readings file.
    void SetUp() override { qvtest::WriteWholeFile(m_dir.file("readings.vxr"), kReadings); }
    std::vector<std::string> WithReadings(std::vector<std::string> options) {
        // The case's own options come first; the fast baud keeps each reply short in time.
        options.insert(options.end(), {"--readings", m_dir.file("readings.vxr"), "--baud", "115200"});
        return options;
    }
    qvtest::TempDir m_dir;
};

TEST_F(MeterSimTest, ModesAnswerAsTheyClaim) {
    // Header is "S", the record count in three digits, then CR LF (6 bytes), followed by both
    // records.
    const std::string normal = "S002\r\n" + kRecord1 + kRecord2;
    std::string badSecond = kRecord2;
    // Raising the second record's first check byte by one matches what bad-check with --bad-record
    // 1 is expected to send; without it, bad-check spoils the first record's byte instead.
    badSecond[20] = static_cast<char>(badSecond[20] + 1);
    const struct {
        std::vector<std::string> options;
        std::string reply;
    } cases[] = {
        {{}, normal},
        {{"--mode", "normal"}, normal},
        {{"--mode", "empty"}, "S000\r\n"},
        {{"--mode", "echo"}, "S\r\n" + normal},
        {{"--mode", "lost-s"}, normal.substr(1)},
        {{"--mode", "bad-check"},
         "S002\r\n" + std::string(kRecord1.substr(0, 20)) + char('(' + 1) + 'P' + kRecord2},
        {{"--mode", "bad-check", "--bad-record", "1"}, "S002\r\n" + kRecord1 + badSecond},
        {{"--mode", "stall"}, normal.substr(0, 6 + 22)},
        {{"--mode", "stall", "--stall-after", "10"}, normal.substr(0, 10)},
        {{"--mode", "noise"}, std::string("\xFF\x00\x7E", 3) + normal},
    };
    for (const auto& c : cases) {
        std::string name;
        for (const auto& o : c.options)
            name += o + " ";
        SCOPED_TRACE(name);
        qvsim::MeterSimProcess sim(WithReadings(c.options));
        // The sim runs as a separately built program; without it every case here fails at this
        // point.
        ASSERT_TRUE(sim.Started()) << "build the meter-sim target first (" << qvsim::MeterSimPath() << ")";
        SimClient client(sim.Path());
        ASSERT_TRUE(client.ok());
        EXPECT_EQ(client.Download(c.reply.size()), c.reply);
        EXPECT_EQ(sim.Stop(SIGTERM), 0);
    }
}

TEST_F(MeterSimTest, GeneratedReadingsAreFixedAndPassTheCheck) {
    std::string replies[2];
    for (std::string& reply : replies) {
        // No readings file is given, so the sim makes up 40 readings; two runs must give the same
        // bytes.
        qvsim::MeterSimProcess sim({"--count", "40", "--baud", "115200"});
        ASSERT_TRUE(sim.Started());
        SimClient client(sim.Path());
        reply = client.Download(6 + 22 * 40);
    }
    EXPECT_EQ(replies[0], replies[1]);
    // 6 header bytes plus 40 records of 22 bytes is 886.
    ASSERT_EQ(replies[0].size(), 6u + 22 * 40);
    EXPECT_EQ(replies[0].substr(0, 6), "S040\r\n");
    for (int i = 0; i < 40; ++i) {
        const std::string r = replies[0].substr(6 + 22 * i, 22);
        unsigned s = 0;
        for (int b = 0; b < 20; ++b) {
            ASSERT_TRUE(r[b] >= '0' && r[b] <= '9') << i;
            s += static_cast<unsigned>(r[b] - '0');
        }
        EXPECT_LT(s, 128u) << i;
        EXPECT_EQ(static_cast<unsigned char>(r[20]), s) << i;
        EXPECT_EQ(static_cast<unsigned char>(r[21]), 2 * s) << i;
        // Position 3 is the meal digit; the value is the three digits at positions 14 to 16.
        EXPECT_LE(r[3], '4') << i;
        int value = std::stoi(r.substr(14, 3));
        EXPECT_GE(value, 10) << i;
        EXPECT_LE(value, 600) << i;
    }
    // The first reading is the newest: 5 March 2011, 07:30.
    EXPECT_EQ(replies[0].substr(6 + 4, 10), "1103050730");
}

TEST_F(MeterSimTest, LostSOnceAndEndlessModes) {
    const std::string normal = "S002\r\n" + kRecord1 + kRecord2;
    {
        qvsim::MeterSimProcess sim(WithReadings({"--mode", "lost-s-once"}));
        ASSERT_TRUE(sim.Started());
        SimClient client(sim.Path());
        // lost-s-once drops the leading 'S' only from the first reply; the second request gets the
        // whole reply.
        EXPECT_EQ(client.Download(normal.size() - 1), normal.substr(1));
        EXPECT_EQ(client.Download(normal.size()), normal);
        EXPECT_EQ(sim.Stop(SIGTERM), 0);
    }
    {
        qvsim::MeterSimProcess sim(WithReadings({"--mode", "endless"}));
        ASSERT_TRUE(sim.Started());
        SimClient client(sim.Path());
        // 30,000 bytes, more than any reply, and still sending.
        const std::string got = client.DownloadFirst(30000, 10000);
        EXPECT_GE(got.size(), 30000u);
        EXPECT_EQ(got.find('S'), std::string::npos);
        EXPECT_EQ(got.find('\r'), std::string::npos);
        EXPECT_EQ(sim.Stop(SIGTERM), 0);
    }
}

TEST_F(MeterSimTest, AnswersAgainUntilKilledOrOnlyOnceWhenAsked) {
    const std::string normal = "S002\r\n" + kRecord1 + kRecord2;
    {
        qvsim::MeterSimProcess sim(WithReadings({}));
        ASSERT_TRUE(sim.Started());
        SimClient client(sim.Path());
        EXPECT_EQ(client.Download(normal.size()), normal);
        EXPECT_EQ(client.Download(normal.size()), normal);
        // A sim that keeps answering must also end with status 0 on SIGINT, not only on SIGTERM.
        EXPECT_EQ(sim.Stop(SIGINT), 0);
    }
    {
        qvsim::MeterSimProcess sim(WithReadings({"--once"}));
        ASSERT_TRUE(sim.Started());
        SimClient client(sim.Path());
        EXPECT_EQ(client.Download(normal.size()), normal);
        // With --once the sim exits by itself after one reply, so Wait is enough.
        EXPECT_EQ(sim.Wait(), 0);
    }
}

TEST_F(MeterSimTest, RepliesAtTheLinePace) {
    // 50 bytes of 10 bits at 4800 baud cannot arrive in less than about 104 ms.
    qvsim::MeterSimProcess sim({"--readings", m_dir.file("readings.vxr")});
    ASSERT_TRUE(sim.Started());
    SimClient client(sim.Path());
    auto start = std::chrono::steady_clock::now();
    // quietMs 0 stops timing at the 50th byte, so the extra wait for quiet is not counted.
    std::string reply = client.Download(50, 0);
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(reply.size(), 50u);
    // 500 bits at 4800 baud take about 104 ms; the 100 ms bound leaves a little slack for timing.
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), 100);
}

TEST(MeterSimOptions, HelpAndBadOptions) {
    {
        qvsim::MeterSimProcess sim({"--help"});
        // With --help the usage line is reported where a started sim reports its line path, and
        // the exit status is 0.
        EXPECT_EQ(sim.Path(), "Usage: meter-sim [options]");
        EXPECT_EQ(sim.Wait(), 0);
    }
    // An unknown mode, an unaccepted or non-numeric count, a baud without a value, an unknown
    // option and a readings file that does not exist must each stop the sim from starting and give
    // a nonzero status.
    const std::vector<std::vector<std::string>> bad = {
        {"--mode", "loud"}, {"--count", "1000"}, {"--count", "x"},
        {"--baud"},         {"--frobnicate"},    {"--readings", "/nonexistent/readings.vxr"},
    };
    for (const auto& options : bad) {
        qvsim::MeterSimProcess sim(options);
        EXPECT_FALSE(sim.Started()) << options[0];
        EXPECT_NE(sim.Wait(), 0) << options[0];
    }
}

} // namespace
