// A download of 999 readings from the simulated meter at 4800 baud, through the
// serial port's reader and the exchange: the time from the request to the last
// byte handled, against the time the bytes need on the wire (10 bits a byte).
// Needs meter-sim beside this program. Takes about 46 seconds.

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/meter_exchange.h"
#include "core/serial_port.h"
#include "platform/folders.h"
#include "testsupport/meter_sim_runner.h"

namespace {

using Clock = std::chrono::steady_clock;

// The host that the exchange is given. Now reads the steady clock in milliseconds and Sleep really
// blocks. Timers, dialogs and the merge do nothing, and the save dialog reports false.
class Host : public CExchangeHost {
public:
    long long Now() override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
    }
    void StartTimer(UINT, UINT) override {}
    void KillTimer(UINT) override {}
    void Sleep(UINT ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    void SetParseEvent() override {}
    bool RunDataSaveDialog() override { return false; }
    void MergeDownloadedReadings() override {}
    void FillDownloadList() override {}
};

// The frame: one thread at a time in the exchange, the time of the last byte handled.
class Frame : public CFrameLink {
public:
    LRESULT SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_SERIAL_DATA) {
            // Serial data is handled under uiThread, the same lock StartDownload is called under.
            // This keeps the exchange from being entered by two threads at once, as a single UI
            // thread would.
            std::lock_guard<std::mutex> ui(uiThread);
            exchange->OnSerialData(wParam, lParam);
            // The stamp is taken after OnSerialData returns, so the measured time includes the
            // handling of the last byte.
            lastByte = Clock::now();
            return 0;
        }
        if (msg == WM_EXCHANGE_STEP) {
            LRESULT r = exchange->OnExchangeStep(lParam);
            // Only the parse step ends the download. It sets parsed under the mutex and wakes the
            // benchmark thread waiting on cv.
            if (lParam == XS_PARSE) {
                std::lock_guard<std::mutex> lock(mutex);
                parsed = true;
                cv.notify_all();
            }
            return r;
        }
        return 0;
    }
    void SetProcessText(const CString&) override {}
    int ShowMessage(const CString&, const CString&) override {
        std::lock_guard<std::mutex> lock(mutex);
        // Any message shown to the user counts as a failure and ends the wait.
        failed = true;
        cv.notify_all();
        return 1;
    }

    CMeterExchange* exchange = nullptr;
    std::mutex uiThread;
    std::mutex mutex;
    std::condition_variable cv;
    bool parsed = false;
    bool failed = false;
    Clock::time_point lastByte;
};

void BM_MeterDownload999(benchmark::State& state) {
    const int records = 999;
    // The wire time is (6 + 22 × 999) bytes = 21,984 bytes, at 10 bits each over 4800 baud:
    // 219,840 / 4800 ≈ 45.8 s.
    const double wire = (6.0 + 22.0 * records) * 10.0 / 4800.0;
    for (auto _ : state) {
        // A new simulator process is started for each iteration and ends with it.
        qvsim::MeterSimProcess sim(platform::ExecutableFolder() + "/meter-sim", {"--count", "999"});
        if (!sim.Started()) {
            state.SkipWithError("meter-sim not found beside the benchmark");
            return;
        }
        // The device name COM9 is mapped to the simulator's terminal path, so that the port opens
        // the simulator.
        qvsim::PortOverride ports("COM9=" + sim.Path() + "|Prolific USB-to-Serial Comm Port");
        g_bAppAlive = 1;
        CSerialPort port;
        CSerialPortLine line(port);
        Host host;
        CMeterExchange exchange(&host, &line);
        Frame frame;
        frame.exchange = &exchange;
        SetFrameLink(&frame);
        port.m_strDevice = "COM9";
        port.Init(&frame, 1000000);
        if (!port.Open()) {
            state.SkipWithError("the simulator's terminal could not be opened");
            SetFrameLink(nullptr);
            return;
        }
        // The clock starts just before the request, so the measured time runs from StartDownload
        // to the last byte handled.
        const Clock::time_point start = Clock::now();
        {
            std::lock_guard<std::mutex> ui(frame.uiThread);
            exchange.StartDownload();
        }
        bool done;
        {
            std::unique_lock<std::mutex> lock(frame.mutex);
            // wait_for returns false after 120 seconds without parse or failure. A failure also
            // leaves done false, because parsed is required as well.
            done = frame.cv.wait_for(lock, std::chrono::seconds(120), [&] {
                return frame.parsed || frame.failed;
            }) && frame.parsed;
        }
        // The exchange closed the port from inside the last delivery.
        qvsim::WaitFor([&] { return !port.IsReading(); }, 5000);
        SetFrameLink(nullptr);
        if (!done || g_nRecordCount != records) {
            state.SkipWithError("the download did not complete");
            return;
        }
        const double wall = std::chrono::duration<double>(frame.lastByte - start).count();
        // With UseManualTime, the reported time is this wall figure, not the loop's own timing of
        // simulator start-up and teardown.
        state.SetIterationTime(wall);
        state.counters["wall_s"] = wall;
        state.counters["wire_s"] = wire;
        // A ratio of 1.0 means the download took exactly the wire time. Anything above 1.0 is the
        // cost of the reader and the exchange.
        state.counters["ratio"] = wall / wire;
    }
}

BENCHMARK(BM_MeterDownload999)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
