/*
 * Tests for CMeterExchange that drive it through three fakes: a host with a hand-moved clock,
 * timer and dialogs, a line that records written bytes and hands over one received byte at a time,
 * and a frame that records steps, progress texts and message boxes. Bytes reach the exchange one
 * WM_SERIAL_DATA call per byte, and timer ticks are fired by hand after moving the clock. Outcomes
 * are read from what the fakes recorded and from the globals the exchange fills (g_strPayload,
 * g_nRecordCount, g_strReplyText). The fixture saves and restores those globals and the frame link
 * set through SetFrameLink. Cases that build their own exchange point the link back at m_frame
 * before their locals die.
 */
#include "core/meter_exchange.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "core/data_manager.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "testsupport/meter_sim_runner.h"

namespace {

// The frame's clock, timer and dialogs; Sleep moves the clock on.
class FakeHost : public CExchangeHost {
public:
    // Time moves only when Sleep or a test changes now, so every timeout the exchange measures is
    // fully under the test's control.
    long long Now() override { return now; }
    // Each start is counted, so a test can tell how many requests re-armed the timer. After an
    // echo and its repeat the count is 2.
    void StartTimer(UINT id, UINT periodMs) override {
        timerRunning = true;
        timerId = id;
        timerPeriod = periodMs;
        ++timerStarts;
    }
    // Only the id that was last started stops the timer; any other id leaves it running.
    void KillTimer(UINT id) override {
        if (id == timerId)
            timerRunning = false;
    }
    // Each pause is recorded and added to the clock, so the 500 ms pause after a request counts
    // toward the exchange's timeouts.
    void Sleep(UINT ms) override {
        sleeps.push_back(ms);
        now += ms;
    }
    void SetParseEvent() override { ++parseEvents; }
    // The result is whatever dataSaveOk holds, so a test can make the save dialog fail and check
    // that no merge follows.
    bool RunDataSaveDialog() override {
        ++dataSaveRuns;
        return dataSaveOk;
    }
    void MergeDownloadedReadings() override { ++merges; }
    void FillDownloadList() override { ++fills; }

    long long now = 1000000;
    bool timerRunning = false;
    UINT timerId = 0;
    UINT timerPeriod = 0;
    int timerStarts = 0;
    std::vector<UINT> sleeps;
    int parseEvents = 0;
    bool dataSaveOk = true;
    int dataSaveRuns = 0;
    int merges = 0;
    int fills = 0;
};

class FakeLine : public CExchangeLine {
public:
    // The whole length is always reported as written, so the exchange never sees a short write.
    DWORD Write(const BYTE* data, DWORD length) override {
        written.append(reinterpret_cast<const char*>(data), length);
        return length;
    }
    // A closed line stays closed; tests set open back to true before starting another download.
    void Close() override {
        open = false;
        ++closes;
    }
    bool IsOpen() const override { return open; }
    const BYTE* ReceivedBytes() const override { return rx; }

    std::string written;
    bool open = true;
    int closes = 0;
    // Only rx[0] is ever filled, and each delivery says its length is 1.
    BYTE rx[4] = {};
};

// The frame as the exchange reaches it: steps, progress texts and message boxes.
// Steps are handed back to the exchange when `route` is set, as the frame does.
class FakeFrame : public CFrameLink {
public:
    // Only exchange steps with wParam 0 are recorded. With route set, the step is handed to
    // OnExchangeStep and its result returned, so a repeat request really writes a new "S\r\n".
    // Every other message returns 0.
    LRESULT SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_EXCHANGE_STEP && wParam == 0) {
            steps.push_back(lParam);
            if (route)
                return route->OnExchangeStep(lParam);
        }
        return 0;
    }
    void SetProcessText(const CString& text) override {
        lastText = text;
        ++textCount;
    }
    // Every box is recorded and answered with 1, whatever it says.
    int ShowMessage(const CString& text, const CString& caption) override {
        boxes.push_back({text, caption});
        return 1;
    }
    struct Box {
        CString text;
        CString caption;
    };
    std::vector<LPARAM> steps;
    std::vector<Box> boxes;
    CString lastText;
    long textCount = 0;
    // Without a route, steps are only recorded. In the reply table a repeat step therefore writes
    // no second request.
    CMeterExchange* route = nullptr;
};

// The timeout text shown when g_bPortFound is 1, as the no-answer test checks.
const char kTimeoutAdapter[] = "Receiving the data from the meter is not working.\r\nPlease check the USB "
                               "cable between the PC and meter.";
// The timeout text shown when g_bPortFound is 0.
const char kTimeoutNoAdapter[] =
    "The meter is not connected with PC.\r\nPlease check the meter communication port again.";
const char kCommError[] = "Communication Error Message";

class MeterExchangeTest : public ::testing::Test {
protected:
    // Starts every case with the application alive, no port found, and the frame link on m_frame.
    // The previous link and flags are kept for TearDown.
    void SetUp() override {
        m_savedAlive = g_bAppAlive.load();
        m_savedPortFound = g_bPortFound.load();
        m_previousLink = GetFrameLink();
        g_bAppAlive = 1;
        g_bPortFound = 0;
        SetFrameLink(&m_frame);
    }
    // Clears the reply globals and the downloaded readings, so no case sees records or text left
    // by another.
    void TearDown() override {
        SetFrameLink(m_previousLink);
        g_bAppAlive = m_savedAlive;
        g_bPortFound = m_savedPortFound;
        g_strReplyText.clear();
        g_strCountField.clear();
        g_strPayload.clear();
        g_nRecordCount = 0;
        g_dataManager.m_vecDownloaded.clear();
    }

    // One WM_SERIAL_DATA per byte, as the port delivers them.
    void Feed(const std::string& bytes) {
        for (char c : bytes) {
            // A string of n bytes becomes n deliveries. The exchange reads each byte back from the
            // line's rx[0].
            m_line.rx[0] = static_cast<BYTE>(c);
            m_exchange.OnSerialData(SERIAL_DATA_KEY, 1);
        }
    }
    // Moves the clock to the next timer tick and lets it fire, if it runs.
    void Tick() {
        // The clock moves before the tick fires, so the exchange sees a full period gone. Once the
        // timer is killed, a tick only moves the clock.
        m_host.now += EXCHANGE_TIMER_PERIOD_MS;
        if (m_host.timerRunning)
            m_exchange.OnExchangeTimer(TIMER_EXCHANGE);
    }

    FakeHost m_host;
    FakeLine m_line;
    FakeFrame m_frame;
    // Declared after the host and line, so both exist when the exchange is constructed with their
    // addresses.
    CMeterExchange m_exchange{&m_host, &m_line};

private:
    int m_savedAlive = 0;
    int m_savedPortFound = 0;
    CFrameLink* m_previousLink = nullptr;
};

// Each record is 22 bytes. Records(2) is 44 bytes, and with the 6-byte header "S002\r\n" the reply
// is 50, which is the table's deciding byte.
std::string Records(int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "00111103050730098100(P";
    return s;
}

// An exchange of its own, with its own clock, line and frame, for one case of a table.
struct OwnExchange {
    // Points the frame link at this frame for its lifetime and leaves it null afterwards. Callers
    // set it back to m_frame after their loop.
    OwnExchange() { SetFrameLink(&frame); }
    ~OwnExchange() { SetFrameLink(nullptr); }
    void Feed(const std::string& bytes) {
        for (char b : bytes) {
            line.rx[0] = static_cast<BYTE>(b);
            exchange.OnSerialData(SERIAL_DATA_KEY, 1);
        }
    }
    FakeHost host;
    FakeLine line;
    FakeFrame frame;
    CMeterExchange exchange{&host, &line};
};

// A download writes the 3-byte request, shows the start text, pauses 500 ms once, and arms
// TIMER_EXCHANGE at 3000 ms.
TEST_F(MeterExchangeTest, StartDownloadSendsTheRequestAndArmsTheTimer) {
    m_exchange.StartDownload();
    EXPECT_EQ(m_line.written, "S\r\n");
    EXPECT_EQ(m_frame.lastText, "Data receiving from meter will be started.");
    EXPECT_EQ(m_exchange.ExchangeMode(), EXCHANGE_DOWNLOAD);
    ASSERT_EQ(m_host.sleeps, std::vector<UINT>{500});
    EXPECT_TRUE(m_host.timerRunning);
    EXPECT_EQ(m_host.timerId, TIMER_EXCHANGE);
    EXPECT_EQ(m_host.timerPeriod, 3000u);
}

// For a reply without "S" the decision falls on its last byte: "002\r\n" plus two records is 49
// bytes, decided at 49. An echo "S\r\n" is decided at its third byte.
TEST_F(MeterExchangeTest, ReplyParseTable) {
    enum Outcome { Complete, Complete1, NoData, Repeat, Wait };
    const struct {
        const char* name;
        std::string reply;
        Outcome outcome;
        std::size_t atByte; // the byte whose arrival decides (0 for Wait)
    } cases[] = {
        {"two records", "S002\r\n" + Records(2), Complete, 50},
        // The largest reply a meter can send is no endless device.
        {"999 records", "S999\r\n" + Records(999), Complete, 21984},
        {"empty meter", "S000\r\n", NoData, 5},
        {"two records announced, one and a byte sent", "S002\r\n" + Records(1) + "x", Wait, 0},
        // One message per byte: the reply is complete at its last record byte, and
        // what follows is only collected.
        {"one record and one byte more", "S001\r\n" + Records(1) + "x", Complete1, 28},
        {"\"S\" lost, two count digits", "12\r\n" + Records(12), Repeat, 268},
        {"\"S\" lost, three count digits", "002\r\n" + Records(2), Repeat, 49},
        {"\"S\" lost, empty meter", "000\r\n", Repeat, 5},
        {"echo of the request",
         "S\r\n"
         "S001\r\n" +
             Records(1),
         Repeat, 3},
        {"\"S\" and CR LF after one digit", "S0\r\n", Repeat, 4},
        {"count not a number", "S0A2\r\n" + Records(2), NoData, 5},
        {"count unreadable after lost \"S\"", "x\r\n" + Records(1), Repeat, 3},
        {"noise before the reply", std::string("\xFF\x00\x7E", 3) + "S001\r\n" + Records(1), Wait, 0},
        {"short reply, no CR LF yet", "S00", Wait, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost host;
        FakeLine line;
        FakeFrame frame;
        SetFrameLink(&frame);
        CMeterExchange exchange(&host, &line);
        exchange.StartDownload();
        // Sleeps from StartDownload are dropped, so each outcome sees only the pauses taken while
        // bytes arrive.
        host.sleeps.clear();
        std::size_t decidedAt = 0;
        for (std::size_t i = 0; i < c.reply.size(); ++i) {
            line.rx[0] = static_cast<BYTE>(c.reply[i]);
            exchange.OnSerialData(SERIAL_DATA_KEY, 1);
            // Records the first byte after which a step or a box appears. Later bytes never move
            // it.
            if (decidedAt == 0 && (!frame.steps.empty() || !frame.boxes.empty()))
                decidedAt = i + 1;
        }
        EXPECT_EQ(decidedAt, c.atByte);
        switch (c.outcome) {
        case Complete:
            ASSERT_EQ(frame.steps, std::vector<LPARAM>{XS_PARSE});
            EXPECT_TRUE(frame.boxes.empty());
            // The record count follows from the deciding byte: (50 - 6) / 22 = 2, and (21984 - 6)
            // / 22 = 999.
            EXPECT_EQ(g_nRecordCount, static_cast<int>((c.atByte - 6) / 22));
            EXPECT_EQ(g_strPayload, Records(static_cast<int>((c.atByte - 6) / 22)));
            EXPECT_TRUE(g_strReplyText.empty());
            EXPECT_TRUE(g_strCountField.empty());
            EXPECT_EQ(exchange.ReceivedBytes(), c.atByte); // kept until the next request
            EXPECT_EQ(exchange.ReceiveBuffer()[0], 0);
            // Completion takes one 50 ms pause, then closes the line and stops the timer.
            EXPECT_EQ(host.sleeps, std::vector<UINT>{50});
            EXPECT_FALSE(line.open);
            EXPECT_FALSE(host.timerRunning);
            EXPECT_EQ(exchange.ExchangeMode(), EXCHANGE_IDLE);
            break;
        case NoData:
            ASSERT_EQ(frame.boxes.size(), 1u);
            EXPECT_EQ(frame.boxes[0].text, "No data");
            EXPECT_EQ(frame.boxes[0].caption, "info");
            EXPECT_TRUE(frame.steps.empty());
            EXPECT_FALSE(line.open);
            EXPECT_FALSE(host.timerRunning);
            EXPECT_EQ(exchange.ExchangeMode(), EXCHANGE_IDLE);
            // Counting starts afresh; the bytes after the decision are only collected.
            EXPECT_EQ(exchange.ReceivedBytes(), c.reply.size() - c.atByte);
            break;
        case Complete1:
            ASSERT_EQ(frame.steps, std::vector<LPARAM>{XS_PARSE});
            EXPECT_EQ(g_strPayload, Records(1));
            // One record plus the "x": 28 bytes complete the reply, and the 29th is kept as reply
            // text.
            EXPECT_EQ(g_strReplyText, "x");
            EXPECT_EQ(exchange.ReceivedBytes(), 29u);
            break;
        case Repeat:
            ASSERT_EQ(frame.steps, std::vector<LPARAM>{XS_REPEAT_REQUEST});
            EXPECT_TRUE(frame.boxes.empty());
            // The only pause is the 500 ms one for the new request, and the line stays open for
            // its answer.
            EXPECT_EQ(host.sleeps, std::vector<UINT>{500});
            EXPECT_TRUE(line.open);
            // Reply text may hold only bytes that came after the decision, and only when the
            // decision fell before the reply's end.
            EXPECT_TRUE(g_strReplyText.empty() || decidedAt < c.reply.size());
            break;
        case Wait:
            EXPECT_TRUE(frame.steps.empty());
            EXPECT_TRUE(frame.boxes.empty());
            EXPECT_TRUE(line.open);
            EXPECT_EQ(exchange.ExchangeMode(), EXCHANGE_DOWNLOAD);
            // While waiting, every byte so far is kept as reply text, noise included.
            EXPECT_EQ(g_strReplyText, c.reply);
            break;
        }
        // The local frame dies at the end of this iteration, so the link must not keep pointing at
        // it.
        SetFrameLink(&m_frame);
    }
}

// With route set, the echo's repeat step writes a second request and re-arms the timer. The real
// reply that follows completes and raises one parse event through the host.
TEST_F(MeterExchangeTest, EchoIsAnsweredWithANewRequestAndTheReplyThenCompletes) {
    m_frame.route = &m_exchange;
    m_exchange.StartDownload();
    Feed("S\r\n");
    EXPECT_EQ(m_line.written, "S\r\nS\r\n");
    EXPECT_EQ(m_host.timerStarts, 2);
    Feed("S001\r\n" + Records(1));
    EXPECT_EQ(m_frame.steps, (std::vector<LPARAM>{XS_REPEAT_REQUEST, XS_PARSE}));
    EXPECT_EQ(m_host.parseEvents, 1);
    EXPECT_EQ(g_nRecordCount, 1);
}

TEST_F(MeterExchangeTest, ProgressTextCountsHundredsOfBytes) {
    m_exchange.StartDownload();
    // 6 header bytes plus 244 make 250 bytes, shown in the progress text as 2 hundreds.
    Feed("S999\r\n" + std::string(244, '0'));
    EXPECT_EQ(m_exchange.ReceivedBytes(), 250u);
    EXPECT_EQ(m_frame.lastText, "Receiving the data.....2 .");
}

TEST_F(MeterExchangeTest, NoAnswerTimesOutAfterTheClockHasRun25Or35Seconds) {
    const struct {
        int portFound;
        int tickOfMessage; // the first tick starts the clock
        const char* text;
    } cases[] = {
        {1, 10, kTimeoutAdapter},   // 9 x 3 s = 27 s >= 25 s
        {0, 13, kTimeoutNoAdapter}, // 12 x 3 s = 36 s >= 35 s: 39 s after the request
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.portFound);
        FakeHost host;
        FakeLine line;
        FakeFrame frame;
        SetFrameLink(&frame);
        CMeterExchange exchange(&host, &line);
        g_bPortFound = c.portFound;
        exchange.StartDownload();
        // Every tick before the expected one moves the clock 3 s and must show no box.
        for (int tick = 1; tick < c.tickOfMessage; ++tick) {
            host.now += 3000;
            exchange.OnExchangeTimer(TIMER_EXCHANGE);
            ASSERT_TRUE(frame.boxes.empty()) << "tick " << tick;
        }
        host.now += 3000;
        exchange.OnExchangeTimer(TIMER_EXCHANGE);
        ASSERT_EQ(frame.boxes.size(), 1u);
        EXPECT_EQ(frame.boxes[0].text, c.text);
        EXPECT_EQ(frame.boxes[0].caption, kCommError);
        // A timeout clears g_bPortFound.
        EXPECT_EQ(g_bPortFound.load(), 0);
        EXPECT_FALSE(host.timerRunning);
        EXPECT_FALSE(line.open);
        EXPECT_EQ(exchange.ExchangeMode(), EXCHANGE_IDLE);
        // Another timer id is not the exchange's.
        exchange.OnExchangeTimer(TIMER_EXCHANGE + 1);
        EXPECT_EQ(frame.boxes.size(), 1u);
        SetFrameLink(&m_frame);
    }
}

TEST_F(MeterExchangeTest, SlowReplyWithinItsLineTimeCompletesButAStalledOneEndsAfter10Seconds) {
    m_frame.route = &m_exchange;
    m_exchange.StartDownload();
    // Two records take 50 bytes, 104 ms on the line; a byte every 190 ms keeps
    // the whole reply within 1.5 times that and the 10 s margin.
    const std::string reply = "S002\r\n" + Records(2);
    // Each byte comes 190 ms after the last and is followed by a tick. The 50 bytes span 9.5 s
    // without ever tripping the timeout.
    for (std::size_t i = 0; i < reply.size(); ++i) {
        m_host.now += 190;
        Feed(reply.substr(i, 1));
        m_exchange.OnExchangeTimer(TIMER_EXCHANGE);
    }
    EXPECT_TRUE(m_frame.boxes.empty());
    EXPECT_EQ(m_frame.steps, std::vector<LPARAM>{XS_PARSE});

    // Next time the bytes stop part way (the last one came just now).
    m_line.open = true;
    m_exchange.StartDownload();
    // Only 28 of the announced 50 bytes arrive, and the clock does not move while they do.
    Feed("S002\r\n" + Records(1));
    Tick();
    Tick();
    Tick();
    EXPECT_TRUE(m_frame.boxes.empty()); // 9 s without a byte
    // A fourth tick puts 12 s since the last byte, past the 10 s margin plus the line time.
    Tick();
    ASSERT_EQ(m_frame.boxes.size(), 1u);
    EXPECT_EQ(m_frame.boxes[0].text, kTimeoutAdapter);
    EXPECT_EQ(m_frame.boxes[0].caption, kCommError);
    EXPECT_FALSE(m_line.open);
    EXPECT_FALSE(m_host.timerRunning);
    EXPECT_EQ(m_exchange.ExchangeMode(), EXCHANGE_IDLE);
    EXPECT_TRUE(g_strReplyText.empty());
    EXPECT_EQ(m_frame.steps.size(), 1u);
}

// A device that never stops sending (a GPS receiver at 4800 baud, a line full of
// noise) is no meter: the exchange ends with the no-answer message, the port
// closed, nothing parsed or saved, and later bytes are ignored.
TEST_F(MeterExchangeTest, ADeviceThatNeverStopsSendingEndsWithTheNoAnswerMessage) {
    // Repeats one sentence until there are at least 30,000 bytes.
    std::string gps;
    while (gps.size() < 30000)
        gps += "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
    std::string noise;
    // Noise bytes come from (i * 73 + 41) % 256, with any "S" replaced by "T", so the noise never
    // holds the request letter.
    for (int i = 0; noise.size() < 30000; ++i)
        noise += static_cast<char>((i * 73 + 41) % 256 == 'S' ? 'T' : (i * 73 + 41) % 256);
    const struct {
        const char* name;
        std::string bytes;
        long long msPerByte;
        std::size_t endsAtByte;
    } cases[] = {
        // Fast: more bytes than the largest count (999 records, 21,984 bytes) can bring.
        {"GPS sentences, all at once", gps, 0, 21985},
        {"noise, all at once", noise, 0, 21985},
        // Slower than the line (at its pace the byte count ends it first): no count
        // was announced, so 1.5 x the line time of 999 records (45,800 ms) plus 10 s.
        {"GPS sentences, a byte every 4 ms", gps, 4, 78700 / 4 + 2},
        // "S", a count of 1, then a trickle: 28 bytes take 58 ms (87 ms), plus 10 s.
        {"a reply that trickles", "S001\r\n" + std::string(30000, '7'), 1000, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh exchange per case, so no count, deadline or received bytes carry over between
        // cases.
        OwnExchange own;
        FakeHost& host = own.host;
        FakeLine& line = own.line;
        FakeFrame& frame = own.frame;
        CMeterExchange& exchange = own.exchange;
        g_bPortFound = 1;
        exchange.StartDownload();
        std::size_t endedAt = 0;
        for (std::size_t i = 0; i < c.bytes.size() && endedAt == 0; ++i) {
            host.now += c.msPerByte;
            own.Feed(c.bytes.substr(i, 1));
            // The timer fires only on every 1500th byte, starting with the first. Most endings
            // here are therefore found when a byte arrives.
            if (i % 1500 == 0)
                exchange.OnExchangeTimer(TIMER_EXCHANGE);
            if (!frame.boxes.empty())
                endedAt = i + 1;
        }
        EXPECT_EQ(endedAt, c.endsAtByte);
        ASSERT_EQ(frame.boxes.size(), 1u);
        EXPECT_EQ(frame.boxes[0].text, kTimeoutAdapter);
        EXPECT_EQ(frame.boxes[0].caption, kCommError);
        EXPECT_TRUE(frame.steps.empty());
        EXPECT_FALSE(line.open);
        EXPECT_FALSE(host.timerRunning);
        EXPECT_EQ(exchange.ExchangeMode(), EXCHANGE_IDLE);

        // What still arrives changes nothing, not even the Process dialog's text.
        const long texts = frame.textCount;
        // After the end, further bytes change neither the text count nor the received count.
        own.Feed(c.bytes.substr(0, 200));
        EXPECT_EQ(frame.textCount, texts);
        EXPECT_EQ(exchange.ReceivedBytes(), 0u);
        EXPECT_EQ(frame.boxes.size(), 1u);
    }
    SetFrameLink(&m_frame);
}

TEST_F(MeterExchangeTest, AMeterThatKeepsLosingTheSIsAskedThreeTimesMore) {
    const std::string lostS = "002\r\n" + Records(2);
    const struct {
        const char* name;
        int garbled; // replies without "S" before a good one
        std::size_t requests;
        bool gaveUp;
    } cases[] = {
        {"one lost S recovers", 1, 2, false},
        {"three lost recover", 3, 4, false},
        {"always lost", 10, 4, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OwnExchange own;
        FakeLine& line = own.line;
        FakeFrame& frame = own.frame;
        CMeterExchange& exchange = own.exchange;
        frame.route = &exchange;
        exchange.StartDownload();
        // Feeding stops once a box appears. Each lost-S reply, routed back, writes another 3-byte
        // request.
        for (int i = 0; i < c.garbled && frame.boxes.empty(); ++i)
            own.Feed(lostS);
        own.Feed("S002\r\n" + Records(2));
        // Requests are 3 bytes each. Four means the first plus three repeats, after which a
        // further lost S ends the exchange with the timeout text.
        EXPECT_EQ(line.written.size(), 3 * c.requests);
        if (c.gaveUp) {
            ASSERT_EQ(frame.boxes.size(), 1u);
            EXPECT_EQ(frame.boxes[0].text, kTimeoutAdapter);
            EXPECT_FALSE(line.open);
            EXPECT_EQ(std::count(frame.steps.begin(), frame.steps.end(), XS_PARSE), 0);
        } else {
            EXPECT_TRUE(frame.boxes.empty());
            EXPECT_EQ(frame.steps.back(), XS_PARSE);
        }
        // A new download from the user starts counting again.
        line.open = true;
        line.written.clear();
        frame.boxes.clear();
        exchange.StartDownload();
        own.Feed(lostS);
        // One lost S after a fresh start is again answered with a repeat, so the count of repeats
        // was reset.
        EXPECT_EQ(line.written, "S\r\nS\r\n");
        EXPECT_TRUE(frame.boxes.empty());
    }
    SetFrameLink(&m_frame);
}

TEST_F(MeterExchangeTest, ReceiveBufferNeverOverrunsOutsideAnExchange) {
    m_exchange.StartDownload();
    Feed("S001\r\n" + Records(1));
    ASSERT_EQ(m_frame.steps, std::vector<LPARAM>{XS_PARSE});
    // A meter that keeps talking after its reply: collected, never parsed, bounded.
    const std::string chunk(1000, 'S');
    // 1,001,000 bytes arrive after completion. The count stops at EXCHANGE_RECEIVE_BUFFER_SIZE and
    // nothing is parsed.
    for (int i = 0; i < 1001; ++i)
        Feed(chunk);
    EXPECT_EQ(m_exchange.ReceivedBytes(), EXCHANGE_RECEIVE_BUFFER_SIZE);
    EXPECT_LE(g_strReplyText.size(), EXCHANGE_RECEIVE_BUFFER_SIZE);
    EXPECT_EQ(m_frame.steps.size(), 1u);
    EXPECT_TRUE(m_frame.boxes.empty());
    // The next request starts afresh.
    m_exchange.StartDownload();
    // A new request clears both the count and the reply text.
    EXPECT_EQ(m_exchange.ReceivedBytes(), 0u);
    EXPECT_TRUE(g_strReplyText.empty());
}

// Each step is checked on its own. Parse raises the host's event, and repeat writes a request.
// Data save merges only when the dialog succeeds, and show-new-readings fills the list only when
// readings exist, otherwise it sets a text. The no-buffers step and unknown steps return 1 and do
// nothing.
TEST_F(MeterExchangeTest, ExchangeStepsDoWhatTheFrameDoes) {
    EXPECT_EQ(m_exchange.OnExchangeStep(XS_PARSE), 1);
    EXPECT_EQ(m_host.parseEvents, 1);

    EXPECT_EQ(m_exchange.OnExchangeStep(XS_REPEAT_REQUEST), 1);
    EXPECT_EQ(m_line.written, "S\r\n");

    m_host.dataSaveOk = false;
    m_exchange.OnExchangeStep(XS_DATA_SAVE);
    EXPECT_EQ(m_host.dataSaveRuns, 1);
    EXPECT_EQ(m_host.merges, 0);
    m_host.dataSaveOk = true;
    m_exchange.OnExchangeStep(XS_DATA_SAVE);
    EXPECT_EQ(m_host.merges, 1);

    g_dataManager.m_vecDownloaded.clear();
    m_exchange.OnExchangeStep(XS_SHOW_NEW_READINGS);
    EXPECT_EQ(m_host.fills, 0);
    EXPECT_EQ(m_frame.lastText, "No new data from meter.");
    g_dataManager.m_vecDownloaded.push_back(ReadingRecord());
    m_exchange.OnExchangeStep(XS_SHOW_NEW_READINGS);
    EXPECT_EQ(m_host.fills, 1);

    EXPECT_EQ(m_exchange.OnExchangeStep(XS_NO_BUFFERS), 1);
    EXPECT_EQ(m_exchange.OnExchangeStep(12345), 1);
    EXPECT_EQ(m_host.parseEvents, 1);
    EXPECT_EQ(m_host.fills, 1);
}

TEST_F(MeterExchangeTest, NothingHappensWhileTheFrameCloses) {
    // While the application is not alive, StartDownload writes nothing and OnExchangeStep returns
    // 0.
    g_bAppAlive = 0;
    m_exchange.StartDownload();
    EXPECT_TRUE(m_line.written.empty());
    EXPECT_EQ(m_exchange.OnExchangeStep(XS_PARSE), 0);
    EXPECT_EQ(m_host.parseEvents, 0);
    g_bAppAlive = 1;
    m_exchange.StartDownload();
    // A download that began while alive ignores its reply and 60 s of ticks once the frame is
    // closing: no box, and the line stays open.
    g_bAppAlive = 0;
    Feed("S000\r\n");
    for (int i = 0; i < 20; ++i)
        Tick();
    EXPECT_TRUE(m_frame.boxes.empty());
    EXPECT_TRUE(m_line.open);
}

TEST_F(MeterExchangeTest, CancelEndsTheExchangeClosesThePortAndIgnoresLaterBytes) {
    m_exchange.StartDownload();
    // Only the header has arrived when the cancel comes, so the exchange is still downloading.
    Feed("S002\r\n");
    ASSERT_TRUE(m_exchange.IsDownloading());
    // Cancel stops the timer, closes the line and resets the received count.
    m_exchange.CancelDownload();
    EXPECT_FALSE(m_exchange.IsDownloading());
    EXPECT_FALSE(m_host.timerRunning);
    EXPECT_FALSE(m_line.open);
    EXPECT_EQ(m_exchange.ReceivedBytes(), 0u);
    // Bytes already on their way: no text, no parse, nothing collected.
    const long texts = m_frame.textCount;
    Feed("S000\r\n" + std::string(500, 'x'));
    EXPECT_EQ(m_frame.textCount, texts);
    EXPECT_TRUE(m_frame.boxes.empty());
    EXPECT_TRUE(m_frame.steps.empty());
    EXPECT_TRUE(g_strReplyText.empty());
    EXPECT_EQ(m_exchange.ReceivedBytes(), 0u);
    // The next download works as the first.
    m_line.open = true;
    m_exchange.StartDownload();
    Feed("S001\r\n" + Records(1));
    EXPECT_EQ(m_frame.steps, std::vector<LPARAM>{XS_PARSE});
}

// The whole road below the frame against the simulated meter: the port's reader
// delivers each byte to the exchange, which answers the echo with a new request
// and completes on the reply.
class ByteRouter : public FakeFrame {
public:
    // WM_SERIAL_DATA arrives on the port's reader thread and is passed to the exchange under
    // uiThread, so it never runs alongside StartDownload. Other messages take the fake frame's
    // path.
    LRESULT SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_SERIAL_DATA) {
            // One thread at a time in the exchange, as on the frame's UI thread.
            std::lock_guard<std::mutex> ui(uiThread);
            exchange->OnSerialData(wParam, lParam);
            return 0;
        }
        LRESULT r = FakeFrame::SendMessage(msg, wParam, lParam);
        // The flag is set after the routed parse step has run, so the waiting test wakes only once
        // parsing is done.
        if (msg == WM_EXCHANGE_STEP && lParam == XS_PARSE) {
            std::lock_guard<std::mutex> lock(mutex);
            parsed = true;
            cv.notify_all();
        }
        return r;
    }
    CMeterExchange* exchange = nullptr;
    std::mutex uiThread;
    std::mutex mutex;
    std::condition_variable cv;
    bool parsed = false;
};

class RealTimeHost : public FakeHost {
public:
    // Sleeps take real time but leave now unchanged. The exchange's clock never advances here, so
    // no timeout can fire.
    void Sleep(UINT ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

TEST_F(MeterExchangeTest, DownloadFromTheSimulatedMeter) {
    // The simulator echoes the request, then sends 5 records at 115200 baud.
    qvsim::MeterSimProcess sim({"--mode", "echo", "--count", "5", "--baud", "115200"});
    ASSERT_TRUE(sim.Started()) << "build the meter-sim target first (" << qvsim::MeterSimPath() << ")";
    // Maps COM9 to the simulator's device path, so the port below opens the simulator.
    qvsim::PortOverride ports("COM9=" + sim.Path() + "|Prolific USB-to-Serial Comm Port");

    CSerialPort port;
    CSerialPortLine line(port);
    RealTimeHost host;
    CMeterExchange exchange(&host, &line);
    ByteRouter frame;
    frame.exchange = &exchange;
    frame.route = &exchange;
    SetFrameLink(&frame);

    port.m_strDevice = "COM9";
    port.Init(&frame, 1000000);
    ASSERT_TRUE(port.Open());
    {
        // Taken under uiThread so the start cannot interleave with a byte delivery.
        std::lock_guard<std::mutex> ui(frame.uiThread);
        exchange.StartDownload();
    }
    {
        std::unique_lock<std::mutex> lock(frame.mutex);
        // Fails the test if no parse step arrives within 10 s.
        ASSERT_TRUE(frame.cv.wait_for(lock, std::chrono::seconds(10), [&] { return frame.parsed; }));
    }
    // The exchange closed the port from inside a delivery; that reader ends on its own.
    ASSERT_TRUE(qvsim::WaitFor([&] { return !port.IsReading(); }, 5000));
    EXPECT_EQ(frame.steps, (std::vector<LPARAM>{XS_REPEAT_REQUEST, XS_PARSE}));
    EXPECT_EQ(g_nRecordCount, 5);
    ASSERT_EQ(g_strPayload.size(), 5u * 22);
    for (int i = 0; i < 5; ++i) {
        // Each record carries its digit sum s and 2 x s.
        unsigned s = 0;
        // The digit sum subtracts 48 from each of the first 20 bytes. Byte 20 must equal that sum
        // modulo 256, and byte 21 twice the sum.
        for (int b = 0; b < 20; ++b)
            s += static_cast<unsigned char>(g_strPayload[22 * i + b]) - 48u;
        EXPECT_EQ(static_cast<unsigned char>(g_strPayload[22 * i + 20]), s % 256) << i;
        EXPECT_EQ(static_cast<unsigned char>(g_strPayload[22 * i + 21]), 2 * s) << i;
    }
    EXPECT_FALSE(port.m_bOpen);
    EXPECT_TRUE(frame.boxes.empty());
    SetFrameLink(&m_frame);
}

} // namespace
