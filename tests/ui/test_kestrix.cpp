// The registration program: its step sequence, the value it writes, its
// messages, its window and notification icon, one copy at a time, and the main
// program's hand-over to the real Kestrix binary.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "app/quorvane_app.h"
#include "core/globals.h"
#include "core/windows_version.h"
#include "platform/file_io.h"
#include "platform/registry.h"
#include "platform/single_instance.h"
#include "registrar/kestrix_about_dlg.h"
#include "registrar/kestrix_app.h"
#include "registrar/kestrix_dlg.h"
#include "registrar/kestrix_globals.h"
#include "registrar/run_regsvr32.h"
#include "registrar/tray_icon.h"
#include "tests/test_support.h"
#include "tests/ui/ui_test_support.h"

namespace {

using namespace platform;

// Registry path whose InstDll value the registrar writes at the end of a run. The tests create it,
// read it and check it.
const char* const kInstallKey = "Software\\VelmoraSoft\\DuzaravSW\\";
// Key holding one value per registered component, named by file. The hand-over test expects the
// run to delete each listed value and leave others alone.
const char* const kComponentsKey = "Software\\VelmoraSoft\\DuzaravSW\\Components";
const char* const kCompleted = "Program unregistration has been completed.";
const char* const kNotWritten = "The installation settings (InstDll) could not be written.\r\nPlease run "
                                "Kestrix with administrator rights.";
// Text a second copy shows before it ends. Compared byte for byte with what the modal answerer
// captured.
const char* const kAlreadyRunning = "프로그램이 이미 실행중입니다.";

// One unregistration tick: the g_nRegStep value seen while it runs and the 32-bit and 64-bit file
// names it passes to the helper.
struct Component {
    int step;
    const char* file32;
    const char* file64;
};

// Kept in run order with steps 10, 15, 20, 25. The sequence test walks this table to build the
// expected starts, so reordering it changes what is expected.
const Component kComponents[] = {
    {10, "ChartFX.ClientServer.Annotation.dll", "ChartFX.ClientServer64.Annotation.dll"},
    {15, "ChartFX.ClientServer.Borders.dll", "ChartFX.ClientServer64.Borders.dll"},
    {20, "ChartFX.ClientServer.Core.dll", "ChartFX.ClientServer64.Core.dll"},
    {25, "ChartFX.ClientServer.Data.dll", "ChartFX.ClientServer64.Data.dll"},
};

// Every wait gone and the timers as short as they go, so a run takes a few
// milliseconds.
KestrixTiming FastTiming(int stepMs = 2) {
    KestrixTiming t;
    t.findWindowMs = 1;
    t.stepMs = stepMs;
    t.hideWaitMs = t.startWaitMs = t.dllWaitMs = t.finishWaitMs = t.destroyWaitMs = 0;
    return t;
}

std::string BinDir() {
    // canonical resolves links and relative parts, so the paths match the absolute paths the
    // program builds from its own folder. It throws if QV_BIN_DIR does not exist.
    return std::filesystem::canonical(QV_BIN_DIR).string();
}

// One start of the helper as the starter saw it.
struct StartedHelper {
    int step;
    std::vector<std::string> argv;
    // Whether InstDll already existed when this start happened. This is read inside the starter,
    // before the helper's result is returned.
    bool instDllThere;
};

// Creates the key if needed and stores the raw bytes under the given type. Callers add any
// trailing NUL a string value should carry themselves.
void Put(const char* path, const char* name, DWORD type, const std::string& bytes) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                            static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// Returns false when the key or value cannot be opened or read, so callers treat an unreadable
// value as absent. Only up to 512 bytes are copied out.
bool Get(const char* path, const char* name, DWORD* type = nullptr, std::string* bytes = nullptr) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    BYTE buf[512];
    DWORD size = sizeof buf;
    DWORD t = 0;
    LONG rc = RegQueryValueEx(key, name, nullptr, &t, buf, &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS)
        return false;
    if (type)
        *type = t;
    if (bytes)
        bytes->assign(reinterpret_cast<const char*>(buf), size);
    return true;
}

bool InstDll(DWORD* type = nullptr, std::string* bytes = nullptr) {
    return Get(kInstallKey, "InstDll", type, bytes);
}

void MakeInstallKey() {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kInstallKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                             nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// Four bytes, 01 00 00 00: the value 1 as a little-endian 32-bit number, the form InstDll must
// take after a run.
const std::string kOneBinary("\x01\0\0\0", 4);

class KestrixEnv : public ::testing::Test {
protected:
    // Every test runs in its own environment, with the helper launcher replaced by a recorder. No
    // real helper runs unless a test starts the real binaries.
    void SetUp() override {
        m_savedWow64State = g_nWow64State;
        // Points the runtime folder into the isolated root, so single-instance locks from
        // different tests and runs do not collide.
        setenv("XDG_RUNTIME_DIR", m_env.root().c_str(), 1);
        // Records the step, arguments and InstDll presence for each start, in order. It then runs
        // the test's hook with the running count (1 for the first start) and returns
        // m_starterResult as the helper's exit code.
        SetRegsvrStarter([this](const std::vector<std::string>& argv) {
            m_started.push_back({g_nRegStep, argv, InstDll()});
            if (m_onStart)
                m_onStart(m_started.size());
            return m_starterResult;
        });
    }
    void TearDown() override {
        // Removes the recorder first, so nothing started while tearing down reaches this fixture's
        // members.
        SetRegsvrStarter(nullptr);
        unsetenv("XDG_RUNTIME_DIR");
        g_nWow64State = m_savedWow64State;
        // Nothing points at the dialog or its icon once they are gone.
        EXPECT_EQ(g_hMainDlg, nullptr);
        EXPECT_EQ(g_pTrayIcon, nullptr);
    }

    // A whole run of the program with the given 64-bit state.
    void RunApp(int wow64State, int stepMs = 2) {
        // InitInstance runs the whole dialog and returns false because there is no message loop
        // left to run. ExitInstance must still come back with 0.
        CKestrixApp app;
        app.m_timing = FastTiming(stepMs);
        // Replaces version detection so the test picks the 64-bit state instead of the machine.
        app.m_detectWindowsVersion = [wow64State] { g_nWow64State = wow64State; };
        EXPECT_FALSE(app.InitInstance());
        EXPECT_EQ(app.ExitInstance(), 0);
    }

    static std::string DataPath(const char* file) { return BinDir() + "/DATA/" + file; }

    qvtest::IsolatedEnvironment m_env;
    std::vector<StartedHelper> m_started;
    std::function<void(std::size_t count)> m_onStart;
    // Any recognisable exit code. -1 is used to make every helper start fail.
    int m_starterResult = 4242;
    int m_savedWow64State = 0;
};

struct SequenceCase {
    const char* name;
    int wow64State;
    bool with64;
};

// Lets gtest print a case by its name in failure output.
void PrintTo(const SequenceCase& c, std::ostream* os) {
    *os << c.name;
}

class KestrixSequence : public KestrixEnv, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(KestrixSequence, OneComponentPerTickThenInstDllAndTheMessage) {
    const SequenceCase& c = GetParam();
    MakeInstallKey();
    qvtest::ModalAnswerer answerer;
    bool trayDisabled = false;
    // Sampled at each helper start, so the check sees the icon while the run is in progress rather
    // than after the dialog is gone.
    m_onStart = [&](std::size_t) { trayDisabled = g_pTrayIcon && !g_pTrayIcon->IsEnabled(); };
    RunApp(c.wow64State);

    EXPECT_EQ(g_strProgramDataDir, BinDir() + "/DATA");
    std::vector<StartedHelper> expected;
    for (const Component& comp : kComponents) {
        // Each tick expects the 32-bit file and, only in the 64-bit case, the 64-bit file at the
        // same step. SixtyFourBit therefore expects 8 starts and the other two cases 4. The "-u"
        // option marks unregistration.
        expected.push_back({comp.step, {BinDir() + "/kestrix-regsvr", "-u", DataPath(comp.file32)}, false});
        if (c.with64)
            expected.push_back(
                {comp.step, {BinDir() + "/kestrix-regsvr", "-u", DataPath(comp.file64)}, false});
    }
    ASSERT_EQ(m_started.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        // The step shows the tick: step 0's tick starts nothing, each later
        // tick one component (and its 64-bit build).
        EXPECT_EQ(m_started[i].step, expected[i].step);
        EXPECT_EQ(m_started[i].argv, expected[i].argv);
        // Checked at every start, so an early write would show up even though the value is correct
        // at the end.
        EXPECT_FALSE(m_started[i].instDllThere) << "InstDll is written only at the end";
    }
    DWORD type = 0;
    std::string bytes;
    ASSERT_TRUE(InstDll(&type, &bytes));
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(bytes, kOneBinary);
    EXPECT_EQ(answerer.texts(), std::vector<std::string>{kCompleted});
    // The mode the run used. Mode 2 is the one that gives the helper "-u", as the argument-vector
    // test shows.
    EXPECT_EQ(g_nRegMode, 2);
    // -1 after the last tick shows the sequence ran to its end.
    EXPECT_EQ(g_nRegStep, -1);
    // The offscreen desktop has no notification area; the run goes on all the same.
    EXPECT_TRUE(trayDisabled);
}

// State 0 (detection found nothing) is expected to behave like the 32-bit state 20: no 64-bit
// files.
INSTANTIATE_TEST_SUITE_P(Kestrix, KestrixSequence,
                         ::testing::Values(SequenceCase{"ThirtyTwoBit", 20, false},
                                           SequenceCase{"SixtyFourBit", 21, true},
                                           SequenceCase{"NotDetected", 0, false}),
                         [](const ::testing::TestParamInfo<SequenceCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(KestrixEnv, MissingInstallKeyAndUnstartableHelpersEndWithTheNotWrittenMessage) {
    // Every helper start fails. The run still goes through all four components, so a failure does
    // not stop the sequence.
    m_starterResult = -1;
    qvtest::ModalAnswerer answerer;
    RunApp(20);
    EXPECT_EQ(m_started.size(), 4u);
    // InstDll could not be written: the run does not claim to have completed.
    EXPECT_EQ(answerer.texts(), std::vector<std::string>{kNotWritten});
    // The key is not created for the value.
    HKEY key = nullptr;
    // The install key was never created, and writing InstDll must not create it either.
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kInstallKey, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
}

TEST_F(KestrixEnv, RunRegsvr32ArgumentVectors) {
    struct Case {
        int mode;
        std::vector<std::string> options;
    };
    // Spaces, quotes, a semicolon and a tilde in one path. It must reach the helper as one
    // argument, unchanged, which shows no shell or splitting is involved.
    const std::string odd = "/opt/my \"app\"/DATA/x; rm -rf ~.dll";
    // Only mode 2 adds "-u". Modes 1 and 0 pass the file alone after the helper path.
    for (const Case& c : {Case{2, {"-u"}}, Case{1, {}}, Case{0, {}}}) {
        SCOPED_TRACE(c.mode);
        m_started.clear();
        // RunRegsvr32 returns whatever the starter returned: 4242 here, and -1 below.
        EXPECT_EQ(RunRegsvr32(odd, c.mode), 4242);
        std::vector<std::string> argv{BinDir() + "/kestrix-regsvr"};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        argv.push_back(odd);
        ASSERT_EQ(m_started.size(), 1u);
        EXPECT_EQ(m_started[0].argv, argv);
    }
    m_starterResult = -1;
    EXPECT_EQ(RunRegsvr32(odd, 2), -1);
}

TEST_F(KestrixEnv, CloseFromTheIconMenuEndsAtOnce) {
    MakeInstallKey();
    qvtest::ModalAnswerer answerer;
    QString menuTitle;
    QStringList items;
    // Between the second and the third tick the user picks "Close".
    m_onStart = [&](std::size_t n) {
        // Count 2 is the start of the second component, Borders, at step 15.
        if (n != 2)
            return;
        // Deferred to the event loop so the menu is opened after the starter has returned, between
        // ticks, not from inside the helper start.
        QTimer::singleShot(0, [&] {
            ASSERT_NE(g_hMainDlg, nullptr);
            // A right-button notification is expected to pop up the icon menu at once, so it can
            // be read straight from activePopupWidget.
            g_hMainDlg->SendMessage(CKestrixDlg::WM_TRAY_NOTIFY, 0, CTrayIcon::WM_RBUTTONDOWN);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            menuTitle = menu->title();
            for (QAction* a : menu->actions())
                items << a->text();
            // The first and only action is "Close". Triggering it must end the run before the
            // third component starts.
            menu->actions().front()->trigger();
        });
    };
    // A 50 ms step keeps the third tick from falling due before the deferred click runs.
    RunApp(20, 50);
    EXPECT_EQ(menuTitle, QStringLiteral("Kestrix"));
    EXPECT_EQ(items, QStringList{QStringLiteral("Close")});
    ASSERT_EQ(m_started.size(), 2u);
    EXPECT_EQ(m_started[1].argv.back(), DataPath("ChartFX.ClientServer.Borders.dll"));
    // A closed run writes nothing and shows no message.
    EXPECT_FALSE(InstDll());
    EXPECT_TRUE(answerer.texts().empty());
}

TEST_F(KestrixEnv, SecondCopyShowsTheMessageAndEnds) {
    // Holding the lock under the same name stands in for a first running copy.
    CSingleInstanceLock first("Kestrix");
    ASSERT_TRUE(first.Acquired());
    qvtest::ModalAnswerer answerer;
    CKestrixApp second;
    bool dialogMade = false;
    second.m_onDialogCreated = [&](CKestrixDlg&) { dialogMade = true; };
    EXPECT_FALSE(second.InitInstance());
    EXPECT_EQ(answerer.texts(), std::vector<std::string>{kAlreadyRunning});
    EXPECT_FALSE(dialogMade);
    EXPECT_TRUE(m_started.empty());
    // The refused second copy must not release or take over the first copy's lock.
    EXPECT_TRUE(first.Acquired());
}

TEST_F(KestrixEnv, AUserDataFolderWhereNoLockCanBeMadeIsNamedAndTheRunEnds) {
    std::filesystem::remove_all(m_env.userDataDir());
    // A plain file where the folder should be: the lock file cannot be created, and the error text
    // is "Not a directory".
    qvtest::WriteWholeFile(m_env.userDataDir(), "a file where the folder should be");
    qvtest::ModalAnswerer answerer;
    CKestrixApp app;
    bool dialogMade = false;
    app.m_onDialogCreated = [&](CKestrixDlg&) { dialogMade = true; };
    EXPECT_FALSE(app.InitInstance());
    // The message names the folder and the system error, then says the program ends. No dialog,
    // helper or InstDll follows.
    EXPECT_EQ(answerer.texts(),
              std::vector<std::string>{"The folder " + m_env.userDataDir() +
                                       " cannot be used: no lock file can be made or locked "
                                       "there (Not a directory).\n Will automatically terminate "
                                       "the program."});
    EXPECT_FALSE(dialogMade);
    EXPECT_TRUE(m_started.empty());
    EXPECT_FALSE(InstDll());
}

TEST_F(KestrixEnv, WindowHidesItselfAndComesBackFromTheIcon) {
    CKestrixDlg dlg;
    // Steps are so far apart that only the window's own hide timer acts during the test.
    dlg.m_timing = FastTiming(100000); // no step falls due
    dlg.m_detectWindowsVersion = [] { g_nWow64State = 20; };
    bool shownFirst = false, topmostFirst = false, hidAlone = false, topmostAfter = true;
    bool shownAgain = false, stillShown = false, hiddenByButton = false;
    // The whole scenario runs from inside DoModal's event loop, and the SC_CLOSE at its end is
    // what lets DoModal return.
    QTimer::singleShot(0, [&] {
        shownFirst = dlg.isVisible();
        topmostFirst = dlg.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        // The window must hide by itself within 5 s, and lose stay-on-top when it does.
        hidAlone = qvtest::WaitUntil([&] { return !dlg.isVisible(); }, 5000);
        topmostAfter = dlg.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        // A double click on the icon shows it again, for good.
        dlg.SendMessage(CKestrixDlg::WM_TRAY_NOTIFY, 0, CTrayIcon::WM_LBUTTONDBLCLK);
        shownAgain = dlg.isVisible();
        // The predicate never holds, so this just lets 30 ms of events pass. The window must not
        // hide itself a second time after a user showed it.
        qvtest::WaitUntil([] { return false; }, 30);
        stillShown = dlg.isVisible();
        dlg.HideButton()->click();
        hiddenByButton = !dlg.isVisible();
        dlg.SendMessage(CKestrixDlg::WM_SYSCOMMAND, CKestrixDlg::SC_CLOSE, 0);
    });
    dlg.DoModal();
    EXPECT_TRUE(shownFirst);
    EXPECT_TRUE(topmostFirst);
    EXPECT_TRUE(hidAlone);
    EXPECT_FALSE(topmostAfter);
    EXPECT_TRUE(shownAgain);
    EXPECT_TRUE(stillShown);
    EXPECT_TRUE(hiddenByButton);
    // The step timer has to stop when the window closes.
    EXPECT_FALSE(dlg.IsStepTimerRunning());
    EXPECT_TRUE(m_started.empty());
}

TEST_F(KestrixEnv, AboutBoxAnswersCommands16To31) {
    CKestrixDlg dlg;
    bool opened = false;
    QString title;
    QStringList texts;
    bool hasIcon = false;
    // Claims only About dialogs, reads their title and labels, and accepts them so SendMessage
    // returns. A label with no text but a pixmap counts as the icon.
    qvtest::ModalAnswerer answerer([&](QWidget* w) {
        auto* about = qobject_cast<CKestrixAboutDlg*>(w);
        if (!about)
            return false;
        opened = true;
        title = about->windowTitle();
        texts.clear();
        for (QLabel* l : about->findChildren<QLabel*>()) {
            if (!l->text().isEmpty())
                texts << l->text();
            else if (!l->pixmap().isNull())
                hasIcon = true;
        }
        about->accept();
        return true;
    });
    const struct {
        WPARAM id;
        bool opens;
    } cases[] = {{0x10, true}, {0x13, true}, {0x1F, true}, {0x0F, false}, {0x20, false}, {0xF120, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        opened = false;
        dlg.SendMessage(CKestrixDlg::WM_SYSCOMMAND, c.id, 0);
        EXPECT_EQ(opened, c.opens);
    }
    EXPECT_EQ(title, QStringLiteral("About Kestrix"));
    EXPECT_TRUE(texts.contains(QStringLiteral("Kestrix Version 1.0")));
    EXPECT_TRUE(hasIcon);
}

TEST_F(KestrixEnv, TrayIconRecordAndMouse) {
    CKestrixDlg dlg;
    QPixmap red(16, 16), blue(16, 16);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    const std::vector<QIcon> table{QIcon(red), QIcon(blue)};
    {
        // A disabled icon creates no desktop icon and ignores SetIcon, so its icon stays null.
        CTrayIcon off(&dlg, CKestrixDlg::WM_TRAY_NOTIFY, 0, &table, false);
        EXPECT_FALSE(off.IsEnabled());
        EXPECT_EQ(off.SystemTrayIcon(), nullptr);
        off.SetIcon(1);
        EXPECT_TRUE(off.Icon().isNull());
    }
    CTrayIcon on(&dlg, CKestrixDlg::WM_TRAY_NOTIFY, 0, &table, true);
    ASSERT_NE(on.SystemTrayIcon(), nullptr);
    EXPECT_TRUE(on.ToolTip().startsWith(QStringLiteral("KestrixAuto\n")));
    // cacheKey equality shows the icon is the table's first entry itself, not a lookalike.
    EXPECT_EQ(on.Icon().cacheKey(), table[0].cacheKey());
    on.SetIcon(1);
    EXPECT_EQ(on.Icon().cacheKey(), table[1].cacheKey());
    // Outside the table: ignored.
    for (int bad : {2, -1, 1000}) {
        on.SetIcon(bad);
        EXPECT_EQ(on.Icon().cacheKey(), table[1].cacheKey());
    }
    // The desktop's double click reaches the dialog as the callback message.
    ASSERT_FALSE(dlg.isVisible());
    // Emitting the desktop signal directly, with no notification area, checks the path to the
    // dialog's callback message.
    emit on.SystemTrayIcon()->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(dlg.isVisible());
    // Hidden again so the dialog ends in the state it started in.
    dlg.hide();
}

TEST(KestrixWindow, CaptionPictureAndHideButton) {
    CKestrixDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("KestrixAuto"));
    EXPECT_TRUE(dlg.windowFlags().testFlag(Qt::WindowTitleHint));
    EXPECT_FALSE(dlg.windowFlags().testFlag(Qt::WindowCloseButtonHint)) << "no close box";
    EXPECT_FALSE(dlg.windowIcon().isNull());

    const QPixmap picture = dlg.Picture()->pixmap();
    ASSERT_FALSE(picture.isNull());
    // The picture keeps its own 344x254 size, and the label is sized to match.
    EXPECT_EQ(picture.size(), QSize(344, 254));
    EXPECT_EQ(dlg.Picture()->size(), QSize(344, 254));
    EXPECT_EQ(dlg.HideButton()->text(), QStringLiteral("HIDE"));
    EXPECT_EQ(dlg.HideButton()->size(), QSize(344, 57));
    // The button starts at or below the picture's bottom edge, and both lie inside the window.
    EXPECT_GE(dlg.HideButton()->y(), dlg.Picture()->geometry().bottom());
    EXPECT_TRUE(dlg.rect().contains(dlg.Picture()->geometry()));
    EXPECT_TRUE(dlg.rect().contains(dlg.HideButton()->geometry()));
    // The picture is painted as it is.
    EXPECT_EQ(dlg.Picture()->grab().toImage().convertToFormat(QImage::Format_RGB32),
              picture.toImage().convertToFormat(QImage::Format_RGB32));
}

// A normal user cannot write the machine store: the real program, run as such a
// user, ends with the not-written message and leaves InstDll as it was.
TEST_F(KestrixEnv, ReadOnlyMachineStoreIsReportedNotCompleted) {
    // Runs the built Kestrix binary in a child process, so it must exist beside the tests.
    ASSERT_TRUE(qvtest::FileExists(QV_BIN_DIR "/Kestrix"));
    qvtest::UseTestFolders(m_env);
    // "1" plus its terminating NUL, 2 bytes. Only InstSW is stored, so InstDll starts absent.
    Put(kInstallKey, "InstSW", REG_SZ, std::string("1", 2));
    const std::string store = m_env.registryDir();
    QStringList command{QString::fromStdString(BinDir() + "/Kestrix")};
    if (::geteuid() == 0) {
        // Root writes whatever the permissions say: run as nobody instead.
        command = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                              QStringLiteral("--clear-groups")} +
                  command;
        command.prepend(QStringLiteral("setpriv"));
        // A build under a folder that only root may enter (a checkout in /root)
        // cannot be run as nobody at all.
        QStringList probe = command;
        // Turns the same command into "setpriv ... /bin/test -x <Kestrix path>" to check that the
        // unprivileged user can reach and run the binary.
        probe.replaceInStrings(QRegularExpression(QStringLiteral(".*/Kestrix$")),
                               QStringLiteral("/bin/test"));
        probe << QStringLiteral("-x") << QString::fromStdString(BinDir() + "/Kestrix");
        // takeFirst leaves only the arguments in probe, which QProcess::execute needs separately
        // from the program.
        const QString tool = probe.takeFirst();
        if (QProcess::execute(tool, probe) != 0)
            GTEST_SKIP() << "the build folder cannot be entered by an unprivileged user";
    }
    // Readable by everyone, writable by nobody but the owner; the lock and
    // runtime folder stays writable.
    ASSERT_EQ(::chmod(m_env.root().c_str(), 0755), 0);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(store))
        ::chmod(entry.path().c_str(), entry.is_directory() ? 0555 : 0444);
    // Store folders 0555, files 0444: the unprivileged run can read settings but cannot write
    // InstDll.
    ASSERT_EQ(::chmod(store.c_str(), 0555), 0);
    const std::string runtime = m_env.root() + "/runtime";
    ASSERT_EQ(::mkdir(runtime.c_str(), 0777), 0);
    // chmod again because mkdir's mode is reduced by the umask.
    ASSERT_EQ(::chmod(runtime.c_str(), 0777), 0);
    // The lock lives in the user data folder: a folder where none can be made is refused.
    ASSERT_TRUE(platform::EnsureFolder(m_env.userDataDir()));
    // Open to everyone so the unprivileged child can create its lock there.
    ASSERT_EQ(::chmod(m_env.userDataDir().c_str(), 0777), 0);

    QProcess kestrix;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Points the child at the read-only store, with its runtime folder and home in the writable
    // folder.
    env.insert(QStringLiteral("QUORVANE_REGISTRY"), QString::fromStdString(store));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime));
    env.insert(QStringLiteral("HOME"), QString::fromStdString(runtime));
    // A 10 ms tick keeps the child's run short.
    env.insert(QStringLiteral("KESTRIX_TEST_TICK_MS"), QStringLiteral("10"));
    kestrix.setProcessEnvironment(env);
    const QString program = command.takeFirst();
    kestrix.start(program, command);
    ASSERT_TRUE(kestrix.waitForFinished(30000));
    // The child's messages are checked on its standard error.
    const QString err = QString::fromUtf8(kestrix.readAllStandardError());
    ::chmod(store.c_str(), 0755);
    EXPECT_TRUE(err.contains(QString::fromUtf8(kNotWritten))) << err.toStdString();
    EXPECT_FALSE(err.contains(QString::fromUtf8(kCompleted))) << err.toStdString();
    EXPECT_FALSE(InstDll());
}

// Quorvane with InstDll = 1 starts the Kestrix beside it, which starts the helper
// for each component and writes InstDll as four binary bytes.
TEST_F(KestrixEnv, MainProgramHandsOverToTheRealKestrix) {
    ASSERT_TRUE(qvtest::FileExists(QV_BIN_DIR "/Kestrix"));
    ASSERT_TRUE(qvtest::FileExists(QV_BIN_DIR "/kestrix-regsvr"));
    qvtest::UseTestFolders(m_env);
    // Stored as a DWORD holding 1. After the run it must be the same bytes under REG_BINARY, which
    // is how the test tells Kestrix wrote it.
    Put(kInstallKey, "InstDll", REG_DWORD, kOneBinary);
    std::vector<std::string> names;
    for (const Component& c : kComponents) {
        names.push_back(c.file32);
        // 64-bit component entries are registered only where the process reports a 64-bit system,
        // matching what Kestrix will remove.
        if (IsWow64())
            names.push_back(c.file64);
    }
    for (const std::string& n : names)
        Put(kComponentsKey, n.c_str(), REG_SZ, DataPath(n.c_str()) + std::string(1, '\0'));
    // 24 characters plus the NUL, 25 bytes. This value must survive the run.
    Put(kComponentsKey, "Unrelated.dll", REG_SZ, std::string("/elsewhere/Unrelated.dll", 25));

    // Set before the main program starts Kestrix, so the child inherits the short tick.
    setenv("KESTRIX_TEST_TICK_MS", "10", 1);
    {
        CQuorvaneApp app;
        EXPECT_FALSE(app.InitInstance());
        // InitInstance returns false because the main program hands over and does not run itself.
        EXPECT_TRUE(app.m_bHandedOver);
        app.ExitInstance();
    }
    unsetenv("KESTRIX_TEST_TICK_MS");
    // The main program's start-up values keep what they read; later tests
    // start from a program that read nothing.
    g_nInstDll = 0;
    g_bFirstRun = 0;

    // Done when InstDll has become binary and no component value is left.
    auto finished = [&] {
        DWORD type = 0;
        if (!InstDll(&type) || type != REG_BINARY)
            return false;
        for (const std::string& n : names)
            if (Get(kComponentsKey, n.c_str()))
                return false;
        return true;
    };
    ASSERT_TRUE(qvtest::WaitUntil(finished, 30000));
    std::string bytes;
    ASSERT_TRUE(InstDll(nullptr, &bytes));
    EXPECT_EQ(bytes, kOneBinary);
    EXPECT_TRUE(Get(kComponentsKey, "Unrelated.dll"));
    // Kestrix ends by itself: its single-instance lock comes free.
    EXPECT_TRUE(qvtest::WaitUntil([] { return CSingleInstanceLock("Kestrix").Acquired(); }, 10000));
}

} // namespace
