// The real program run as a child on an X server of its own: however it is
// ended (the display going away, a close request from a window manager), it
// ends and frees its data folder's lock; under a limit on the user's threads it
// either starts and works or says so and ends. Skipped where Xvfb is not installed.

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <xcb/xcb.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "platform/single_instance.h"
#include "tests/test_support.h"
#include "tests/ui/ui_test_support.h"

namespace {

const char kFrameTitle[] = "Velmora Glucose Management Software.";

// Upper bounds only: a program that ends does so long before them.
constexpr int kStartLimitMs = 60000;
constexpr int kEndLimitMs = 30000;

// An Xvfb of its own on a free display number, with no window manager.
class OwnDisplay {
public:
    OwnDisplay() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return;
        // -displayfd picks a free number and writes it on standard output.
        m_server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                              QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                              QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!m_server.waitForStarted(kStartLimitMs))
            return;
        QByteArray out;
        while (!out.contains('\n') && m_server.waitForReadyRead(kStartLimitMs))
            out += m_server.readAllStandardOutput();
        if (out.contains('\n'))
            m_name = ":" + out.trimmed().toStdString();
    }
    ~OwnDisplay() { Stop(); }

    bool Running() const { return !m_name.empty() && m_server.state() == QProcess::Running; }
    const std::string& Name() const { return m_name; }
    void Stop() {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        if (!m_server.waitForFinished(kEndLimitMs))
            m_server.kill();
        m_server.waitForFinished(kEndLimitMs);
    }

private:
    QProcess m_server;
    std::string m_name;
};

// A plain X client on that display, as a window manager talks to the frame.
class XClient {
public:
    explicit XClient(const std::string& display) : m_conn(xcb_connect(display.c_str(), nullptr)) {}
    ~XClient() { xcb_disconnect(m_conn); }
    bool Connected() const { return xcb_connection_has_error(m_conn) == 0; }

    // The mapped top-level window with that title, or 0.
    xcb_window_t FindMapped(const char* title) {
        xcb_window_t found = 0;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data;
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(m_conn, xcb_query_tree(m_conn, screen->root), nullptr), &std::free);
        if (!tree)
            return 0;
        const xcb_window_t* kids = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()) && !found; ++i) {
            std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> name(
                xcb_get_property_reply(
                    m_conn, xcb_get_property(m_conn, 0, kids[i], XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 64),
                    nullptr),
                &std::free);
            std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attrs(
                xcb_get_window_attributes_reply(m_conn, xcb_get_window_attributes(m_conn, kids[i]), nullptr),
                &std::free);
            if (!name || !attrs || attrs->map_state != XCB_MAP_STATE_VIEWABLE)
                continue;
            const std::string text(static_cast<const char*>(xcb_get_property_value(name.get())),
                                   static_cast<std::size_t>(xcb_get_property_value_length(name.get())));
            if (text == title)
                found = kids[i];
        }
        return found;
    }

    // WM_DELETE_WINDOW, as the close box of a window manager sends it.
    void SendDeleteWindow(xcb_window_t window) {
        xcb_client_message_event_t ev;
        std::memset(&ev, 0, sizeof ev);
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = window;
        ev.type = Atom("WM_PROTOCOLS");
        ev.data.data32[0] = Atom("WM_DELETE_WINDOW");
        ev.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_conn, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
        xcb_flush(m_conn);
    }

private:
    xcb_atom_t Atom(const char* name) {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(
                m_conn, xcb_intern_atom(m_conn, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr),
            &std::free);
        return reply ? reply->atom : 0;
    }

    xcb_connection_t* m_conn;
};

class ProgramExit : public ::testing::Test {
protected:
    void SetUp() override {
        if (!m_display.Running())
            GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(qvtest::FileExists(QV_BIN_DIR "/Quorvane"));
        // One user and no first-run mark: the start page opens no dialog.
        qvtest::WriteWholeFile(m_env.userDataDir() + "/user_info.ini",
                               "[User Count]\r\ncnt=1\r\ncurrent_user=anna\r\n[User Set]\r\nno1=anna\r\n");
        qvtest::WriteFirstRunMark("0");
    }
    void TearDown() override {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.kill();
            m_program.waitForFinished(kEndLimitMs);
        }
    }

    // Starts the program on the display (through the given launcher, if any).
    void Launch(const QStringList& launcher = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(m_display.Name()));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(m_env.root()));
        m_program.setProcessEnvironment(env);
        m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList args = launcher;
        args << QStringLiteral(QV_BIN_DIR "/Quorvane");
        m_program.start(args.takeFirst(), args);
        m_program.waitForStarted(kStartLimitMs);
    }

    // Waits until a window of that title is on screen; 0 when the program ends first.
    xcb_window_t WaitForWindow(XClient& x, const char* title, int limitMs = kStartLimitMs) {
        for (int i = 0; i < limitMs / 50 && m_program.state() == QProcess::Running; ++i) {
            if (xcb_window_t w = x.FindMapped(title))
                return w;
            m_program.waitForFinished(50);
        }
        return 0;
    }

    xcb_window_t StartProgram(XClient& x) {
        Launch();
        return WaitForWindow(x, kFrameTitle);
    }

    bool LockIsFree() const {
        platform::CSingleInstanceLock lock("Quorvane", m_env.userDataDir());
        return lock.Acquired();
    }

    qvtest::IsolatedEnvironment m_env;
    OwnDisplay m_display;
    QProcess m_program;
};

TEST_F(ProgramExit, LostDisplayEndsTheProgramAndFreesTheLock) {
    XClient x(m_display.Name());
    ASSERT_TRUE(x.Connected());
    ASSERT_NE(StartProgram(x), 0u);
    EXPECT_FALSE(LockIsFree());

    m_display.Stop();
    ASSERT_TRUE(m_program.waitForFinished(kEndLimitMs)) << "the program hangs once its display is gone";
    EXPECT_TRUE(LockIsFree());
}

// Processes of a user now, as RLIMIT_NPROC counts them.
int ProcessesOf(uid_t uid) {
    int count = 0;
    DIR* proc = opendir("/proc");
    if (!proc)
        return 0;
    while (dirent* d = readdir(proc)) {
        struct stat st;
        const std::string task = std::string("/proc/") + d->d_name + "/task";
        if (d->d_name[0] < '1' || d->d_name[0] > '9' ||
            stat((std::string("/proc/") + d->d_name).c_str(), &st) != 0 || st.st_uid != uid)
            continue;
        std::error_code ec;
        for (auto it = std::filesystem::directory_iterator(task, ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
            ++count;
    }
    closedir(proc);
    return count;
}

// What a start under a limit on the user's threads comes to.
enum class UnderLimit {
    ToldOnStandardErrorOnly, // too few for a window: no window, the message on standard error
    ToldInABox,              // a window, but too few threads to run: the message box alone
    Works,                   // the first start's settings dialog, which answers
};

struct ThreadLimitCase {
    int limit;
    UnderLimit outcome;
};

// The threads a working start has, counted by hand: the main thread, Qt's two for a
// window on a display (the event reader, the accessibility bus), the frame's worker,
// the serial line's reader and at least one for Qt's image work.
const ThreadLimitCase kThreadLimits[] = {
    {1, UnderLimit::ToldOnStandardErrorOnly},
    {2, UnderLimit::ToldOnStandardErrorOnly},
    {3, UnderLimit::ToldInABox},
    {4, UnderLimit::ToldInABox},
    {5, UnderLimit::ToldInABox},
    {6, UnderLimit::Works},
    {7, UnderLimit::Works},
    {8, UnderLimit::Works},
};

void PrintTo(const ThreadLimitCase& c, std::ostream* os) {
    *os << "limit " << c.limit;
}

const char kNoThreadText[] = "The program cannot run: no thread can be started (";
const char kSettingsTitle[] = "Setting user information";

// Upper bound of each wait under a limit: a start that goes on answers long before.
constexpr int kLimitedWaitMs = 20000;

class ProgramUnderThreadLimit : public ProgramExit, public ::testing::WithParamInterface<ThreadLimitCase> {
protected:
    // Root is not held to the process limit: the program runs as a user of its own,
    // one no other process has (a number past the system's users, made from this
    // test's process id, so the cases and other runs of them never share it).
    void SetUp() override {
        ProgramExit::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        m_prlimit = QStandardPaths::findExecutable(QStringLiteral("prlimit"));
        if (geteuid() != 0 || m_setpriv.isEmpty() || m_prlimit.isEmpty())
            GTEST_SKIP() << "needs root, setpriv and prlimit to run the program under a process limit";
        m_uid = 3000000 + static_cast<uid_t>(getpid());
        ASSERT_EQ(ProcessesOf(m_uid), 0);
        m_asUser = QStringList{QStringLiteral("--reuid=%1").arg(m_uid),
                               QStringLiteral("--regid=%1").arg(m_uid), QStringLiteral("--clear-groups")};
        if (QProcess::execute(m_setpriv, m_asUser + QStringList{QStringLiteral("test"), QStringLiteral("-x"),
                                                                QStringLiteral(QV_BIN_DIR "/Quorvane")}) != 0)
            GTEST_SKIP() << "the build folder is closed to other users";
        // A first start: no user and the first-run mark, so the settings dialog opens.
        std::filesystem::remove(m_env.userDataDir() + "/user_info.ini");
        qvtest::WriteFirstRunMark("1");
        std::filesystem::create_directories(m_env.root() + "/home");
        std::filesystem::permissions(m_env.root(), std::filesystem::perms::all,
                                     std::filesystem::perm_options::add);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_env.root()))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::all,
                                         std::filesystem::perm_options::add);
        // The runtime folder is the user's own, as the session's would be.
        m_runtimeDir = m_env.root() + "/runtime";
        std::filesystem::create_directories(m_runtimeDir);
        ASSERT_EQ(chown(m_runtimeDir.c_str(), m_uid, m_uid), 0);
        std::filesystem::permissions(m_runtimeDir, std::filesystem::perms::owner_all);
    }

    void LaunchUnderLimit(int limit) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(m_display.Name()));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(m_runtimeDir));
        env.insert(QStringLiteral("HOME"), QString::fromStdString(m_env.root() + "/home"));
#ifdef QV_SANITIZE_BUILD
        // The leak check at the end runs in a thread of its own, which a limit
        // of one thread leaves no room for: it then fails whatever the program did.
        // Otherwise each allocation's whole stack is kept, so that the one leak
        // left out by name (libdbus's read buffer, tools/lsan-suppressions.txt)
        // is known by its frame.
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   env.value(QStringLiteral("ASAN_OPTIONS")) +
                       (limit == 1 ? QStringLiteral(":detect_leaks=0")
                                   : QStringLiteral(":fast_unwind_on_malloc=0")));
#endif
        m_program.setProcessEnvironment(env);
        m_program.setProcessChannelMode(QProcess::SeparateChannels);
        m_program.start(m_setpriv, m_asUser + QStringList{m_prlimit, QStringLiteral("--nproc=%1").arg(limit),
                                                          QStringLiteral(QV_BIN_DIR "/Quorvane")});
        m_program.waitForStarted(kStartLimitMs);
    }

    // Waits until that window is off screen; false when it stays.
    bool WaitUntilGone(XClient& x, const char* title) {
        for (int i = 0; i < kLimitedWaitMs / 50; ++i) {
            if (x.FindMapped(title) == 0)
                return true;
            m_program.waitForFinished(50);
        }
        return false;
    }

    QString m_setpriv;
    QString m_prlimit;
    QStringList m_asUser;
    uid_t m_uid = 0;
    std::string m_runtimeDir;
};

TEST_P(ProgramUnderThreadLimit, StartsAndWorksOrSaysSoAndEnds) {
    const ThreadLimitCase c = GetParam();
    XClient x(m_display.Name());
    ASSERT_TRUE(x.Connected());
    LaunchUnderLimit(c.limit);

    switch (c.outcome) {
    case UnderLimit::ToldOnStandardErrorOnly:
        ASSERT_TRUE(m_program.waitForFinished(kLimitedWaitMs)) << "the start hangs";
        break;
    case UnderLimit::ToldInABox: {
        // The message box is the program's only window; the frame is never shown.
        const xcb_window_t box = WaitForWindow(x, "Quorvane", kLimitedWaitMs);
        ASSERT_NE(box, 0u) << "no message box before the program ended or the wait ran out";
        EXPECT_EQ(x.FindMapped(kFrameTitle), 0u);
        x.SendDeleteWindow(box);
        ASSERT_TRUE(m_program.waitForFinished(kLimitedWaitMs)) << "the message box does not answer";
        break;
    }
    case UnderLimit::Works: {
        const xcb_window_t dialog = WaitForWindow(x, kSettingsTitle, kLimitedWaitMs);
        ASSERT_NE(dialog, 0u) << "no settings dialog before the program ended or the wait ran out";
        EXPECT_NE(x.FindMapped(kFrameTitle), 0u);
        x.SendDeleteWindow(dialog);
        ASSERT_TRUE(WaitUntilGone(x, kSettingsTitle)) << "the settings dialog does not answer";
        EXPECT_FALSE(LockIsFree());
        x.SendDeleteWindow(x.FindMapped(kFrameTitle));
        ASSERT_TRUE(m_program.waitForFinished(kLimitedWaitMs)) << "the frame does not answer";
        EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_program.exitCode(), 0) << m_program.readAllStandardError().toStdString();
        EXPECT_TRUE(LockIsFree());
        return;
    }
    }
    EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_program.exitCode(), 1);
    EXPECT_NE(m_program.readAllStandardError().indexOf(kNoThreadText), -1);
    EXPECT_TRUE(LockIsFree());
}

INSTANTIATE_TEST_SUITE_P(Limits, ProgramUnderThreadLimit, ::testing::ValuesIn(kThreadLimits),
                         [](const ::testing::TestParamInfo<ThreadLimitCase>& info) {
                             return "Threads" + std::to_string(info.param.limit);
                         });

} // namespace
