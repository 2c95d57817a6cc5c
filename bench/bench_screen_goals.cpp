// The screens' speed and memory goals, each a ratio of two figures measured side
// by side (see ratio_goal.h), on the real frame offscreen with a user whose
// readings file holds ten years of readings, ten a day:
//   start page       the first complete paint of the start page comes within 1.5
//                    times the time the window takes to map (shown)
//   first visits     the first visit of each Review Data screen (the command to
//                    its last repaint) takes within 1.25 times the same with no
//                    readings; its first 3-year period within 1.25 times the same
//                    period of a user holding only the newest of those readings
//   memory           resident memory after every screen has been shown stays
//                    under 80 MB (counted in MB over the goal's 80)
// Every start runs in a fresh copy of this program, as a user's start would:
// nothing decoded or cached by an earlier round helps. Times are the CPU time of
// the program's UI thread (not the start's picture-decoding thread's). Exits
// non-zero when a goal is missed.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLocale>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/main_frame.h"
#include "app/quorvane_app.h"
#include "bench/ratio_goal.h"
#include "bench/ten_years.h"
#include "core/data_manager.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "platform/ole_date_time.h"
#include "platform/qt/platform_qt.h"
#include "platform/registry.h"
#include "platform/text_format.h"
#include "res/res_init.h"
#include "testsupport/paint_counter.h"
#include "views/meter_download_dlg.h"
#include "views/pane_view.h"
#include "views/tevrin_main_view.h"

namespace {

using qvbench::Round;
using qvbench::ThreadCpuMs;
using qvpaint::PaintCounter;

const int kReviewSlots[] = {FC_SHOW_ALL_DATA, FC_SHOW_GRAPH_BY_DATE, FC_SHOW_GRAPH_BY_TIME,
                            FC_SHOW_GRAPH_BY_MEALTIME, FC_SHOW_SUMMARY};
constexpr int kThreeYearsIndex = 6;

// ---- the child: one start of the program -------------------------------------

// Handles events until no paint follows for a few rounds; the time after the
// round that delivered the last paint.
double LastRepaint(const PaintCounter& counter) {
    double last = ThreadCpuMs();
    qvpaint::HandleEventsUntilNoPaint(counter, [&last] { last = ThreadCpuMs(); });
    return last;
}

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// The program's start in the order of its main and its application object: the
// application's look, the frame made, the folders, the language texts (the
// application object's own), the frame shown, then its start-up message. Only
// the single-instance lock and the installation values are left out. Prints the
// figures of the mode.
int RunChild(int argc, char** argv, const std::string& mode) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const double t0 = ThreadCpuMs();
    QApplication qapp(argc, argv);
    SetUpApplicationLook();
    QvInitResources();
    PaintCounter counter;
    qapp.installEventFilter(&counter);
    CQuorvaneApp app;
    CMainFrame frame;
    // The download view's port search ends in the download dialog: it is closed.
    frame.m_runMeterDownloadDialog = [](CMeterDownloadDlg&) { return static_cast<int>(QDialog::Rejected); };
    g_strProgramDataDir = CStr(QApplication::applicationDirPath()) + "/DATA";
    g_strUserDataDir = std::getenv("QV_BENCH_USER_DATA");
    app.LoadLanguage();
    frame.setLocale(QLocale());
    frame.show();
    const double mapped = ThreadCpuMs();
    frame.SendMessage(WM_FRAME_STARTUP, 0, 0);
    const double painted = LastRepaint(counter);
    if (mode == "start") {
        std::printf("%f %f\n", mapped - t0, painted - t0);
        return 0;
    }
    if (mode == "visits") {
        for (int slot : kReviewSlots) {
            const double click = ThreadCpuMs();
            frame.SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, slot);
            const double shown = LastRepaint(counter);
            auto* period = frame.View(slot)->findChild<QComboBox*>(QStringLiteral("IDC_PERIOD"));
            const double choose = ThreadCpuMs();
            period->setCurrentIndex(kThreeYearsIndex);
            emit period->activated(kThreeYearsIndex);
            const double chosen = LastRepaint(counter);
            std::printf("%f %f ", shown - click, chosen - choose);
        }
        std::printf("\n");
        return 0;
    }
    for (int slot = FC_SHOW_DOWNLOAD; slot <= FC_SHOW_SUMMARY; ++slot) {
        frame.SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, slot);
        LastRepaint(counter);
    }
    frame.SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, FC_SHOW_MAIN);
    LastRepaint(counter);
    std::printf("%ld\n", ResidentKb());
    return 0;
}

// ---- the parent: the fixtures and the rounds ----------------------------------

// What the user's readings file holds.
enum class Readings { TenYears, None, NewestOnly };

// A user folder with anna as the only user: ten years of readings, none, or only
// the newest of the ten years (so that a 3-year period spans the same days).
std::string UserFolder(Readings held) {
    const bool tenYears = held == Readings::TenYears;
    static std::string root;
    if (root.empty()) {
        char folder[] = "/tmp/qv-bench-screens-XXXXXX";
        if (!mkdtemp(folder))
            std::abort();
        root = folder;
        std::atexit([] { std::filesystem::remove_all(root); });
        // The start page's first-run check finds the settings saved.
        setenv("QUORVANE_REGISTRY", (root + "/registry").c_str(), 1);
        using namespace platform;
        HKEY key = nullptr;
        if (RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\VelmoraSoft\\DuzaravSW\\", 0, nullptr, 0,
                           KEY_ALL_ACCESS, nullptr, &key, nullptr) == ERROR_SUCCESS) {
            RegSetValueEx(key, "InstSW", 0, REG_SZ, reinterpret_cast<const BYTE*>("0"), 2);
            RegCloseKey(key);
        }
    }
    const std::string dir = root + (tenYears                 ? "/ten-years"
                                    : held == Readings::None ? "/none"
                                                             : "/newest-only");
    if (std::filesystem::exists(dir))
        return dir;
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/user_info.ini", std::ios::binary)
        << "[User Count]\r\ncnt=1\r\ncurrent_user=anna\r\n[User Set]\r\nno1=anna\r\n";
    g_strUserDataDir = dir;
    g_strCurrentUser = "anna";
    g_dataManager.CreateUserInfo("anna");
    g_dataManager.m_vecReadings.clear();
    for (int d = 0; tenYears && d < qvbench::kTenYearsDays; ++d)
        for (int k = 0; k < qvbench::kReadingsADay; ++k)
            g_dataManager.m_vecReadings.push_back(qvbench::TenYearsReading(d, k));
    // The reading the ten years end with: the last day's last reading.
    if (held == Readings::NewestOnly)
        g_dataManager.m_vecReadings.push_back(
            qvbench::TenYearsReading(qvbench::kTenYearsDays - 1, qvbench::kReadingsADay - 1));
    std::sort(g_dataManager.m_vecReadings.begin(), g_dataManager.m_vecReadings.end(), ReadingGreater);
    if (!g_dataManager.SaveReadings())
        std::abort();
    return dir;
}

// The figures one fresh copy of the program prints.
std::vector<double> RunCopy(const std::string& mode, Readings held) {
    const std::string command = "QV_BENCH_USER_DATA='" + UserFolder(held) + "' /proc/" +
                                std::to_string(getpid()) + "/exe --child " + mode;
    std::vector<double> figures;
    if (FILE* out = popen(command.c_str(), "r")) {
        double v = 0;
        while (std::fscanf(out, "%lf", &v) == 1)
            figures.push_back(v);
        pclose(out);
    }
    return figures;
}

void BM_Goal_StartPagePaintOverMap(benchmark::State& state) {
    std::vector<Round> rounds;
    for (auto _ : state) {
        const std::vector<double> f = RunCopy("start", Readings::TenYears);
        if (f.size() == 2)
            rounds.push_back({f[1], f[0]});
    }
    qvbench::ReportRatio(state, rounds, 1.5);
}
BENCHMARK(BM_Goal_StartPagePaintOverMap)->Iterations(7)->Unit(benchmark::kMillisecond);

// visit: 0 the screen's first visit, against a user with no readings; 1 its first
// 3-year period, against a user holding only the newest of the ten years' readings:
// without readings there is no period to show (the statistics end at once, the
// table has no rows), so the 3-year period is compared over the same 1,095 days.
void BM_Goal_FirstVisitTenYearsOverNone(benchmark::State& state) {
    const int screen = static_cast<int>(state.range(0));
    const int visit = static_cast<int>(state.range(1));
    std::vector<Round> rounds;
    for (auto _ : state) {
        const std::vector<double> ten = RunCopy("visits", Readings::TenYears);
        const std::vector<double> none =
            RunCopy("visits", visit == 0 ? Readings::None : Readings::NewestOnly);
        const std::size_t at = static_cast<std::size_t>(2 * screen + visit);
        if (ten.size() > at && none.size() > at)
            rounds.push_back({ten[at], none[at]});
    }
    qvbench::ReportRatio(state, rounds, 1.25);
    state.SetLabel(std::string(screen == 0   ? "daily table"
                               : screen == 1 ? "graph by date"
                               : screen == 2 ? "graph by time"
                               : screen == 3 ? "graph by mealtime"
                                             : "summary") +
                   (visit == 0 ? ", first visit, over none" : ", 3 years, over the newest reading only"));
}
BENCHMARK(BM_Goal_FirstVisitTenYearsOverNone)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

void BM_Goal_MemoryAfterEveryScreen(benchmark::State& state) {
    std::vector<Round> rounds;
    for (auto _ : state) {
        const std::vector<double> f = RunCopy("memory", Readings::TenYears);
        if (f.size() == 1)
            rounds.push_back({f[0] / 1024.0, 80.0});
    }
    qvbench::ReportRatio(state, rounds, 1.0);
}
BENCHMARK(BM_Goal_MemoryAfterEveryScreen)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--child")
        return RunChild(argc, argv, argv[2]);
    return qvbench::RunGoalBenchmarks(argc, argv);
}
