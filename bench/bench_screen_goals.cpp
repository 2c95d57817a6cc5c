// The screens' speed and memory goals, by the wall clock (wall_clock.h), on the
// real frame on an X display of their own (Xvfb) with a user whose readings file
// holds ten years of readings, ten a day; each compares two figures measured
// side by side, rounds interleaved (see ratio_goal.h):
//   start page     process start to the first complete paint of the start page
//                  takes within 1.25 times the same for a bare Qt window showing
//                  one full-window picture (bare_window, started the same way)
//   first visits   the first visit of each Review Data screen (the command to its
//                  last repaint) takes at most one frame at 60 Hz longer than the
//                  same with no readings: a few milliseconds over a few more, too
//                  little for a ratio to hold still from run to run
//   memory         resident memory after every screen has been shown stays under
//                  70 MB (its ratio is the share of the 70 MB)
// Every start runs in a fresh process, as a user's start would: nothing decoded
// or cached by an earlier round helps. Exits non-zero when a goal is missed.

#include <benchmark/benchmark.h>

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLocale>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/main_frame.h"
#include "app/quorvane_app.h"
#include "bench/ratio_goal.h"
#include "bench/repaint_probe.h"
#include "bench/ten_years.h"
#include "bench/wall_clock.h"
#include "core/data_manager.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "platform/ole_date_time.h"
#include "platform/qt/platform_qt.h"
#include "platform/qt/pool_threads.h"
#include "platform/registry.h"
#include "platform/text_format.h"
#include "res/res_init.h"
#include "testsupport/paint_counter.h"
#include "views/meter_download_dlg.h"

extern char** environ;

namespace {

using qvbench::Round;
using qvbench::WallMs;
using qvpaint::PaintCounter;

const int kReviewSlots[] = {FC_SHOW_ALL_DATA, FC_SHOW_GRAPH_BY_DATE, FC_SHOW_GRAPH_BY_TIME,
                            FC_SHOW_GRAPH_BY_MEALTIME, FC_SHOW_SUMMARY};

// How long a user looks at a screen before the next click: the program's work
// while it is idle (screens made ahead) is done by then, as it would be for them.
constexpr int kUserPauseMs = 400;

// ---- the child: one start of the program -------------------------------------

// The event loop runs while the user looks at the screen.
void UserPause() {
    QEventLoop loop;
    QTimer::singleShot(kUserPauseMs, &loop, &QEventLoop::quit);
    loop.exec();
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
// application's look, Qt's accessibility started, Qt's image threads kept, the
// frame made, the folders, the language texts (the application object's own), the
// frame shown, then its start-up message. Only the single-instance lock and the installation values
// are left out. Hands over the figures of the mode: the wall clock at the start
// page's last repaint; the first visits' times; or the resident kB after every
// screen.
int RunChild(int argc, char** argv, const std::string& mode) {
    QApplication qapp(argc, argv);
    SetUpApplicationLook();
    QvInitResources();
    QAccessible::isActive();
    KeepPoolThreads(PoolThreadsWanted());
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
    frame.SendMessage(WM_FRAME_STARTUP, 0, 0);
    const double painted = qvbench::FirstCompletePaintMs(counter);
    if (painted < 0)
        return 1;
    if (mode == "start") {
        qvbench::PutFigure(painted);
        return 0;
    }
    if (mode == "visits") {
        for (int slot : kReviewSlots) {
            UserPause();
            const double click = WallMs();
            frame.SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, slot);
            const double shown = qvbench::LastRepaintMs(counter);
            qvbench::PutFigure(shown - click);
        }
        return 0;
    }
    for (int slot = FC_SHOW_DOWNLOAD; slot <= FC_SHOW_SUMMARY; ++slot) {
        frame.SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, slot);
        qvbench::LastRepaintMs(counter);
    }
    frame.SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, FC_SHOW_MAIN);
    qvbench::LastRepaintMs(counter);
    UserPause();
    qvbench::PutFigure(static_cast<double>(ResidentKb()));
    return 0;
}

// ---- the parent: the fixtures and the rounds ----------------------------------

// What the user's readings file holds.
enum class Readings { TenYears, None };

// A user folder with anna as the only user: ten years of readings, or none.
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
    const std::string dir = root + (tenYears ? "/ten-years" : "/none");
    if (std::filesystem::exists(dir))
        return dir;
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/user_info.ini", std::ios::binary)
        << "[User Count]\r\ncnt=1\r\ncurrent_user=anna\r\n[User Set]\r\nno1=anna\r\n";
    g_strUserDataDir = dir;
    g_strCurrentUser = "anna";
    g_dataManager.CreateUserInfo("anna");
    std::vector<ReadingRecord> readings;
    for (int d = 0; tenYears && d < qvbench::kTenYearsDays; ++d)
        for (int k = 0; k < qvbench::kReadingsADay; ++k)
            readings.push_back(qvbench::TenYearsReading(d, k));
    std::sort(readings.begin(), readings.end(), ReadingGreater);
    g_dataManager.ReplaceReadings(std::move(readings));
    if (!g_dataManager.SaveReadings())
        std::abort();
    return dir;
}

// A program beside this one (the same bin folder).
std::string Beside(const std::string& name) {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

// One fresh process, started without a shell: the figures it hands over
// (PutFigure), and in started the wall clock just before it was spawned.
std::vector<double> Run(const std::vector<std::string>& args, Readings held, double& started) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    setenv("QV_BENCH_USER_DATA", UserFolder(held).c_str(), 1);
    int out[2];
    if (pipe(out) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In this order, whichever of the pipe's ends was given the figures' number.
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_adddup2(&actions, out[1], qvbench::kFiguresFd);
    if (out[1] != qvbench::kFiguresFd)
        posix_spawn_file_actions_addclose(&actions, out[1]);
    pid_t pid = 0;
    started = WallMs();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::vector<double> figures;
    if (FILE* in = fdopen(out[0], "r")) {
        double v = 0;
        while (std::fscanf(in, "%lf", &v) == 1)
            figures.push_back(v);
        std::fclose(in);
    } else {
        close(out[0]);
    }
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return figures;
}

// A fresh copy of this program in the given mode.
std::vector<double> RunCopy(const std::string& mode, Readings held) {
    double started = 0;
    return Run({Beside("bench_screen_goals"), "--child", mode}, held, started);
}

// From the spawn to the last repaint of a started program, whose one figure is
// the wall clock of that repaint; negative when it failed.
double StartToLastRepaint(const std::vector<std::string>& args) {
    double started = 0;
    const std::vector<double> f = Run(args, Readings::TenYears, started);
    return f.size() == 1 ? f[0] - started : -1;
}

void BM_Goal_StartPageOverBareWindow(benchmark::State& state) {
    std::vector<Round> rounds;
    for (auto _ : state) {
        const double bare = StartToLastRepaint({Beside("bare_window")});
        const double program = StartToLastRepaint({Beside("bench_screen_goals"), "--child", "start"});
        if (bare > 0 && program > 0)
            rounds.push_back({program, bare});
    }
    qvbench::ReportRatio(state, rounds, 1.25);
}
BENCHMARK(BM_Goal_StartPageOverBareWindow)->Iterations(11)->Unit(benchmark::kMillisecond);

// The first visits of every screen, in rounds of two fresh copies interleaved:
// no readings, then ten years. Measured once for all the screens' goals.
const std::vector<std::pair<std::vector<double>, std::vector<double>>>& VisitRounds() {
    static std::vector<std::pair<std::vector<double>, std::vector<double>>> rounds;
    if (rounds.empty())
        for (int i = 0; i < 9; ++i) {
            std::vector<double> none = RunCopy("visits", Readings::None);
            std::vector<double> ten = RunCopy("visits", Readings::TenYears);
            rounds.emplace_back(std::move(ten), std::move(none));
        }
    return rounds;
}

// One frame at 60 Hz, in ms.
constexpr double kFrameMs = 1000.0 / 60.0;

void BM_Goal_FirstVisitTenYearsWithinAFrameOfNone(benchmark::State& state) {
    const std::size_t screen = static_cast<std::size_t>(state.range(0));
    std::vector<Round> rounds;
    for (auto _ : state)
        for (const auto& [ten, none] : VisitRounds())
            if (ten.size() > screen && none.size() > screen)
                rounds.push_back({ten[screen], none[screen]});
    qvbench::ReportDifference(state, rounds, kFrameMs);
    state.SetLabel(screen == 0   ? "daily table"
                   : screen == 1 ? "graph by date"
                   : screen == 2 ? "graph by time"
                   : screen == 3 ? "graph by mealtime"
                                 : "summary");
}
BENCHMARK(BM_Goal_FirstVisitTenYearsWithinAFrameOfNone)
    ->DenseRange(0, 4)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_Goal_MemoryAfterEveryScreen(benchmark::State& state) {
    std::vector<Round> rounds;
    for (auto _ : state) {
        const std::vector<double> f = RunCopy("memory", Readings::TenYears);
        if (f.size() == 1)
            rounds.push_back({f[0] / 1024.0, 70.0});
    }
    qvbench::ReportRatio(state, rounds, 1.0, "MB");
}
BENCHMARK(BM_Goal_MemoryAfterEveryScreen)->Iterations(3)->Unit(benchmark::kMillisecond);

// An X display of the benchmark's own for its children, as a user's start maps
// its window on one: Xvfb picks a free display number and writes it into a pipe.
// Ended when the benchmark ends. False when no Xvfb could be started.
bool StartDisplay() {
    int number[2];
    if (pipe(number) != 0)
        return false;
    const std::string fd = std::to_string(number[1]);
    // -noreset: the server would otherwise reset, and compile its keymap again,
    // whenever a child's end leaves it without clients, while the next one starts.
    const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen",  "0",
                          "1280x1024x24", "-nolisten",  "tcp",      "-noreset", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, number[0]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    static pid_t server = 0;
    const int spawned = posix_spawnp(&server, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(number[1]);
    std::string display;
    char c = 0;
    while (spawned == 0 && read(number[0], &c, 1) == 1 && c != '\n')
        display += c;
    close(number[0]);
    if (spawned != 0)
        return false;
    std::atexit([] {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
    });
    if (display.empty())
        return false;
    setenv("DISPLAY", (":" + display).c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--child")
        return RunChild(argc, argv, argv[2]);
    if (!StartDisplay()) {
        std::fprintf(stderr, "bench_screen_goals: no X display (Xvfb) could be started\n");
        return 2;
    }
    return qvbench::RunGoalBenchmarks(argc, argv);
}
