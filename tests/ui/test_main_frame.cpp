/*
 * Tests the main frame and its application. Start-up is tested in several ways: the install value
 * in the registry deciding whether start-up hands over or opens the frame, a second copy being
 * refused, and the first-run mark. Frame commands sent through WM_FRAME_COMMAND show the views by
 * slot number. Views other than the start page are made when first shown or while idle, and list
 * layouts are written on close. Further tests cover shared background pictures, the worker's event
 * priority, and messages sent from other threads. FrameEnv gives each test isolated folders and a
 * written first-run mark; FrameCommands adds a started frame, and ShownFrame a shown frame with
 * readings for one user.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <cstdlib>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/main_frame.h"
#include "app/quorvane_app.h"
#include "controls/date_time_edit_ctrl.h"
#include "controls/image_button.h"
#include "controls/list_ctrl_ext.h"
#include "core/data_manager.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "platform/file_io.h"
#include "platform/profile_ini.h"
#include "platform/registry.h"
#include "platform/sync_event.h"
#include "res/res_init.h"
#include "tests/test_support.h"
#include "tests/ui/ui_test_support.h"
#include "testsupport/paint_counter.h"
#include "views/pane_view.h"
#include "views/process_dlg.h"
#include "views/tevrin_all_data_view.h"
#include "views/tevrin_down_data_view.h"
#include "views/tevrin_graph1_view.h"
#include "views/tevrin_graph2_view.h"
#include "views/tevrin_graph3_view.h"
#include "views/tevrin_main_view.h"
#include "views/tevrin_summary_view.h"
#include "views/user_settings_dlg.h"

namespace {

using qvtest::ModalAnswerer;

class FrameEnv : public ::testing::Test {
protected:
    // Writing the first-run mark as "0" beforehand keeps start-up from opening the user settings.
    // FirstStartWritesTheFirstRunMark deletes the value to get that path.
    void SetUp() override {
        qvtest::UseTestFolders(m_env);
        qvtest::WriteFirstRunMark("0");
        // A hand-over starts the real registration program: let it finish at once.
        setenv("KESTRIX_TEST_TICK_MS", "1", 1);
    }
    void TearDown() override {
        unsetenv("KESTRIX_TEST_TICK_MS");
        // XDG_RUNTIME_DIR may be set during a test, so it is cleared here along with the tick
        // variable.
        unsetenv("XDG_RUNTIME_DIR");
    }

    // Writes the install value with the given registry type and raw bytes under the local-machine
    // key that start-up reads. A failed create or set aborts the test through ASSERT.
    void setInstDll(DWORD type, const std::vector<BYTE>& data) {
        using namespace platform;
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\VelmoraSoft\\DuzaravSW\\", 0, nullptr, 0,
                                 KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueEx(key, "InstDll", 0, type, data.data(), static_cast<DWORD>(data.size())),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }

    qvtest::IsolatedEnvironment m_env;
};

struct InstDllCase {
    const char* name;
    DWORD type;
    // The handsOver flag is the expected result. Only a four-byte value of 1, as DWORD or binary,
    // hands over; zero, eight bytes or no value start the frame.
    std::vector<BYTE> data; // empty: no value at all
    bool handsOver;
};

// Prints just the case name, so a failing parameter shows as a readable label instead of raw
// bytes.
void PrintTo(const InstDllCase& c, std::ostream* os) {
    *os << c.name;
}

class StartupDecision : public FrameEnv, public ::testing::WithParamInterface<InstDllCase> {};

TEST_P(StartupDecision, InstDllDecidesTheHandOver) {
    const InstDllCase& c = GetParam();
    // An empty byte list means the value is not written at all, which covers the "Missing" case.
    if (!c.data.empty())
        setInstDll(c.type, c.data);
    // NoModalExpected makes any message box during start-up a failure, on both the hand-over path
    // and the frame path.
    ModalAnswerer answerer{qvtest::NoModalExpected{}};
    CQuorvaneApp app;
    BOOL started = app.InitInstance();
    EXPECT_EQ(app.m_bHandedOver, c.handsOver);
    // InitInstance returns TRUE only when no hand-over took place, and only then does a frame
    // exist.
    EXPECT_EQ(started == TRUE, !c.handsOver);
    EXPECT_EQ(app.Frame() != nullptr, !c.handsOver);
    // Both folders exist after start-up either way.
    EXPECT_TRUE(platform::IsDirectory(m_env.userDataDir()));
    if (started) {
        EXPECT_EQ(app.Frame()->ShownSlot(), 1);
        EXPECT_EQ(app.Frame()->windowTitle().toStdString(), "Velmora Glucose Management Software.");
    }
    EXPECT_TRUE(answerer.texts().empty());
    app.ExitInstance();
}

// Each case is named by its name field, so test names read like
// StartupDecision.InstDllDecidesTheHandOver/BinaryOne.
INSTANTIATE_TEST_SUITE_P(
    FrameStartup, StartupDecision,
    ::testing::Values(InstDllCase{"DwordOne", platform::REG_DWORD, {1, 0, 0, 0}, true},
                      InstDllCase{"BinaryOne", platform::REG_BINARY, {1, 0, 0, 0}, true},
                      InstDllCase{"Zero", platform::REG_BINARY, {0, 0, 0, 0}, false},
                      InstDllCase{"EightBytes", platform::REG_BINARY, {1, 0, 0, 0, 0, 0, 0, 0}, false},
                      InstDllCase{"Missing", platform::REG_BINARY, {}, false}),
    [](const ::testing::TestParamInfo<InstDllCase>& info) { return std::string(info.param.name); });

TEST_F(FrameEnv, SecondCopyShowsTheMessageAndEnds) {
    CQuorvaneApp first;
    // The first copy must be fully started, so the second sees a running instance.
    ASSERT_TRUE(first.InitInstance());
    ModalAnswerer answerer;
    CQuorvaneApp second;
    EXPECT_FALSE(second.InitInstance());
    EXPECT_TRUE(second.m_bAlreadyRunning);
    ASSERT_EQ(answerer.texts().size(), 1u);
    EXPECT_EQ(answerer.texts()[0],
              "Dayvella is already running..\n Will automatically terminate the program.");
    // The first copy is untouched.
    EXPECT_TRUE(first.Frame()->isVisible());
    first.ExitInstance();
}

TEST_F(FrameEnv, FirstStartWritesTheFirstRunMark) {
    {
        using namespace platform;
        HKEY key = nullptr;
        // Deleting the first-run value makes this look like a first start, even though FrameEnv
        // wrote it.
        ASSERT_EQ(
            RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\VelmoraSoft\\DuzaravSW", 0, KEY_ALL_ACCESS, &key),
            ERROR_SUCCESS);
        RegDeleteValue(key, "InstSW");
        RegCloseKey(key);
    }
    // The first-run check opens the user settings by themselves: close them.
    bool settingsOpened = false;
    // Rejects the user settings dialog and returns true to claim it. Returning false for any other
    // window leaves that window to the answerer's default handling.
    ModalAnswerer answerer([&](QWidget* w) {
        auto* dlg = qobject_cast<CUserSettingsDlg*>(w);
        if (!dlg)
            return false;
        settingsOpened = true;
        dlg->reject();
        return true;
    });
    CQuorvaneApp app;
    ASSERT_TRUE(app.InitInstance());
    // The settings dialog opens after InitInstance returns, so the test waits up to five seconds
    // for it before reading the registry.
    ASSERT_TRUE(qvtest::WaitUntil([&] { return settingsOpened; }, 5000));
    using namespace platform;
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\VelmoraSoft\\DuzaravSW", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    // Eight bytes are enough for the one-character value and its terminator.
    char buf[8] = {};
    DWORD size = sizeof buf;
    DWORD type = 0;
    ASSERT_EQ(RegQueryValueEx(key, "InstSW", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_STREQ(buf, "1");
    app.ExitInstance();
}

class FrameCommands : public FrameEnv {
protected:
    // The frame is built and started under NoModalExpected, so start-up showing any message fails
    // every test of this fixture.
    void SetUp() override {
        FrameEnv::SetUp();
        ModalAnswerer none{qvtest::NoModalExpected{}};
        m_frame = std::make_unique<CMainFrame>();
        m_frame->SendMessage(WM_FRAME_STARTUP, 0, 0);
    }
    void TearDown() override {
        // The frame is destroyed before the base class clears the environment variables it may
        // still use.
        m_frame.reset();
        FrameEnv::TearDown();
    }
    // Sends a frame command with its key; only FRAME_COMMAND_KEY as the key is acted on, as
    // SlotTable shows.
    void command(WPARAM key, LPARAM code) { m_frame->SendMessage(WM_FRAME_COMMAND, key, code); }

    std::unique_ptr<CMainFrame> m_frame;
};

TEST_F(FrameCommands, SlotTable) {
    ModalAnswerer none{qvtest::NoModalExpected{}};
    EXPECT_EQ(m_frame->ShownSlot(), 1);
    // The show codes double as slot numbers. After each command, exactly one slot from 1 to
    // kSlotCount-1 is visible: the one equal to the code.
    for (int code = FC_SHOW_MAIN; code <= FC_SHOW_SUMMARY; ++code) {
        command(FRAME_COMMAND_KEY, code);
        EXPECT_EQ(m_frame->ShownSlot(), code);
        for (int s = 1; s < CMainFrame::kSlotCount; ++s)
            EXPECT_EQ(m_frame->View(s)->isVisibleTo(m_frame.get()), s == code) << "slot " << s;
    }
    // A wrong key and unknown codes are ignored.
    command(1623, FC_SHOW_MAIN);
    EXPECT_EQ(m_frame->ShownSlot(), FC_SHOW_SUMMARY);
    command(FRAME_COMMAND_KEY, 0);
    command(FRAME_COMMAND_KEY, 12);
    EXPECT_EQ(m_frame->ShownSlot(), FC_SHOW_SUMMARY);
}

TEST_F(FrameCommands, DownloadCommandOnTheDownloadViewStartsAPortSearch) {
    ModalAnswerer none{qvtest::NoModalExpected{}};
    // Keep the worker from consuming the event: it is checked here directly.
    m_frame->QuitEvent().Set();
    command(FRAME_COMMAND_KEY, FC_SHOW_DOWNLOAD);
    EXPECT_EQ(m_frame->ShownSlot(), 2);
    // Showing the download view starts a search by itself.
    EXPECT_TRUE(m_frame->DetectEvent().IsSet());
    // After the reset, only the second command can set the event again, which shows that choosing
    // the download view while it is shown still starts a search.
    m_frame->DetectEvent().Reset();
    command(FRAME_COMMAND_KEY, FC_SHOW_DOWNLOAD);
    EXPECT_EQ(m_frame->ShownSlot(), 2);
    EXPECT_TRUE(m_frame->DetectEvent().IsSet());
}

TEST_F(FrameCommands, ShowingTheShownSlotDoesNothing) {
    // Counts true activations and refresh calls, so repeated shows and refreshes can be told
    // apart.
    struct CountingView : CPaneView {
        using CPaneView::CPaneView;
        int activations = 0, refreshes = 0;
        void OnActivateView(BOOL a, CPaneView*, CPaneView*) override { activations += a ? 1 : 0; }
        void Refresh() override { ++refreshes; }
    };
    ModalAnswerer none{qvtest::NoModalExpected{}};
    // A fresh frame with a counting view in slot 5.
    m_frame.reset();
    m_frame = std::make_unique<CMainFrame>();
    m_frame->SendMessage(WM_FRAME_STARTUP, 0, 0);
    // The frame has just been rebuilt, so slot 5 receives the counting view before any command
    // shows that slot.
    auto* counted = new CountingView(264);
    m_frame->SetView(5, counted);
    ASSERT_EQ(m_frame->View(5), counted);
    command(FRAME_COMMAND_KEY, FC_SHOW_GRAPH_BY_TIME);
    // The second show of the same slot must not activate it again; the count stays at 1.
    command(FRAME_COMMAND_KEY, FC_SHOW_GRAPH_BY_TIME);
    EXPECT_EQ(counted->activations, 1);
    command(FRAME_COMMAND_KEY, FC_REFRESH_VIEW);
    EXPECT_EQ(counted->refreshes, 1);
    command(FRAME_COMMAND_KEY, FC_SHOW_MAIN);
    command(FRAME_COMMAND_KEY, FC_REFRESH_VIEW); // the start page has no refresh
    EXPECT_EQ(counted->refreshes, 1);
}

// The Process window is the frame's own: the window manager keeps an owned
// dialog in front of its owner, after a click in the frame or a message box.
TEST_F(FrameCommands, ProcessWindowIsOwnedByTheFrame) {
    // The process window exists once the frame has started; it is reached through a global.
    ASSERT_NE(g_pProcessDlg, nullptr);
    EXPECT_EQ(g_pProcessDlg->parentWidget(), m_frame.get());
    EXPECT_TRUE(g_pProcessDlg->isWindow());
    EXPECT_EQ(g_pProcessDlg->windowType(), Qt::Dialog);
    EXPECT_FALSE(g_pProcessDlg->isVisible()); // created hidden
    m_frame->show();
    m_frame->SetProcessText("Searching the port");
    ASSERT_TRUE(g_pProcessDlg->isVisible());
    ASSERT_NE(g_pProcessDlg->windowHandle(), nullptr);
    // The transient parent is what keeps the dialog in front of the frame, as the comment above
    // describes.
    EXPECT_EQ(g_pProcessDlg->windowHandle()->transientParent(), m_frame->windowHandle());
    {
        ModalAnswerer answerer;
        m_frame->ShowMessage("Cannot open the port", "Quorvane");
        EXPECT_EQ(answerer.texts().size(), 1u);
    }
    // Still shown and still owned after the box; a new text keeps it so.
    EXPECT_TRUE(g_pProcessDlg->isVisible());
    m_frame->SetProcessText("Download complete");
    EXPECT_TRUE(g_pProcessDlg->isVisible());
    EXPECT_EQ(g_pProcessDlg->windowHandle()->transientParent(), m_frame->windowHandle());
    EXPECT_EQ(g_pProcessDlg->Message(), "Download complete");
}

TEST_F(FrameCommands, ManualInputWithoutUsersShowsTheMessage) {
    g_dataManager.m_vecUserIds.clear();
    bool opened = false;
    // The hook replaces the manual input window, so the test sees whether it would have opened
    // without showing it.
    m_frame->m_runManualInput = [&] { opened = true; };
    ModalAnswerer answerer;
    command(FRAME_COMMAND_KEY, FC_MANUAL_INPUT);
    EXPECT_FALSE(opened);
    ASSERT_EQ(answerer.texts().size(), 1u);
    EXPECT_EQ(answerer.texts()[0], "Please, make the user information.");

    // One user ID is enough for the command to reach the hook.
    g_dataManager.m_vecUserIds = {"USER"};
    command(FRAME_COMMAND_KEY, FC_MANUAL_INPUT);
    EXPECT_TRUE(opened);
}

TEST_F(FrameCommands, ClosingFromAGraphWritesTheCurrentUserAndShowsTheStartPage) {
    ModalAnswerer none{qvtest::NoModalExpected{}};
    command(FRAME_COMMAND_KEY, FC_SHOW_GRAPH_BY_MEALTIME);
    g_strCurrentUser = "anna";
    // A close from a graph view is accepted; it switches to the start page, clears g_bAppAlive and
    // writes the current user ID to user_info.ini.
    QCloseEvent ev;
    QApplication::sendEvent(m_frame.get(), &ev);
    EXPECT_TRUE(ev.isAccepted());
    EXPECT_EQ(m_frame->ShownSlot(), 1);
    EXPECT_EQ(g_bAppAlive.load(), 0);
    std::string ini = m_env.userDataDir() + "/user_info.ini";
    // "-1" is the default read back when the key is missing, so a missing write cannot match the
    // expected ID.
    EXPECT_EQ(platform::GetProfileText("User Count", "current_user", "-1", ini), "anna");
}

// Start-up makes the start page only; any other view is made when first shown,
// then activated as a view made at start-up would be.
TEST_F(FrameCommands, ViewsAreMadeWhenFirstShownAndActivatedThen) {
    // Both counts are zero straight after start-up, because only the start page is made then.
    EXPECT_EQ(m_frame->findChildren<CTevrinAllDataView*>().size(), 0);
    EXPECT_EQ(m_frame->findChildren<CTevrinSummaryView*>().size(), 0);
    command(FRAME_COMMAND_KEY, FC_SHOW_ALL_DATA);
    const auto made = m_frame->findChildren<CTevrinAllDataView*>();
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(m_frame->ShownSlot(), 3);
    EXPECT_TRUE(made[0]->isVisibleTo(m_frame.get()));
    // Its activation showed the default period: the period combo at its default entry.
    auto* period = made[0]->findChild<QComboBox*>(QStringLiteral("IDC_PERIOD"));
    ASSERT_NE(period, nullptr);
    // The new view's period combo has seven entries and shows index 1, the same entry a view made
    // ahead shows on its first visit.
    EXPECT_EQ(period->count(), 7);
    EXPECT_EQ(period->currentIndex(), 1);
    command(FRAME_COMMAND_KEY, FC_SHOW_MAIN);
    command(FRAME_COMMAND_KEY, FC_SHOW_ALL_DATA);
    // Leaving the view and coming back reuses the same object.
    EXPECT_EQ(m_frame->findChildren<CTevrinAllDataView*>().size(), 1); // made once
}

// A started frame on screen, anna current with three readings on the last two
// days of March 2011; her profile shows dates day-month-year.
class ShownFrame : public FrameEnv {
protected:
    void SetUp() override {
        FrameEnv::SetUp();
        g_strCurrentUser = "anna";
        // Date format 2 is saved with the profile before the frame starts, so every screen made
        // ahead is made with it.
        g_dataManager.m_profile.SetMissingFileDefaults();
        g_dataManager.m_profile.m_nDateFormat = 2;
        ASSERT_TRUE(g_dataManager.SaveUserInfo());
        const char* records[] = {
            "0101201103310630100000", // 31 March 06:30, the 05-07 slot
            "0101201103310640120000", // the same slot: mean 110
            "0101201103301300064000", // 30 March 13:00, the 12-15 slot
        };
        // The records are written before the frame is built, so the data is loaded at start-up.
        qvtest::WriteBobAndAnna(m_env, records);
        m_frame = std::make_unique<CMainFrame>();
        m_frame->SendMessage(WM_FRAME_STARTUP, 0, 0);
        m_frame->show();
        // The frame is waited on until exposed, since the idle creation of other screens starts
        // only after the start page is painted.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
    }
    void TearDown() override {
        // The frame goes first, then the loaded data, then the base environment.
        m_frame.reset();
        qvtest::ClearDataManager();
        FrameEnv::TearDown();
    }
    // Every screen but the start page, made or not.
    bool allScreensMade() const {
        // Each of the six other screens must exist exactly once: once all are made ahead, none is
        // made twice.
        return m_frame->findChildren<CTevrinDownDataView*>().size() == 1 &&
               m_frame->findChildren<CTevrinAllDataView*>().size() == 1 &&
               m_frame->findChildren<CTevrinGraph1View*>().size() == 1 &&
               m_frame->findChildren<CTevrinGraph2View*>().size() == 1 &&
               m_frame->findChildren<CTevrinGraph3View*>().size() == 1 &&
               m_frame->findChildren<CTevrinSummaryView*>().size() == 1;
    }

    std::unique_ptr<CMainFrame> m_frame;
};

// Once the start page is painted the other screens are made while the program
// waits for the user, left hidden; the first visit shows what a screen made on
// the click would.
TEST_F(ShownFrame, ScreensAreMadeWhileIdleAndTheFirstVisitShowsTheDefaultPeriod) {
    ModalAnswerer none{qvtest::NoModalExpected{}};
    ASSERT_TRUE(qvtest::WaitUntil([this] { return allScreensMade(); }, 5000));
    EXPECT_EQ(m_frame->ShownSlot(), 1);
    // Only the start page is visible; every screen made ahead stays hidden.
    for (CPaneView* view : m_frame->findChildren<CPaneView*>())
        EXPECT_EQ(view->isVisibleTo(m_frame.get()), view == m_frame->View(1))
            << view->objectName().toStdString();

    auto* start = qobject_cast<CTevrinMainView*>(m_frame->View(1));
    ASSERT_NE(start, nullptr);
    // The review button leads to the all-data table in slot 3.
    QTest::mouseClick(start->Button(CTevrinMainView::IDC_REVIEW), Qt::LeftButton);
    ASSERT_EQ(m_frame->ShownSlot(), 3);
    auto* table = m_frame->findChild<CTevrinAllDataView*>();
    ASSERT_EQ(table, m_frame->View(3)); // the one made ahead, not a second
    EXPECT_TRUE(table->isVisibleTo(m_frame.get()));
    EXPECT_EQ(table->PeriodCombo()->currentIndex(), 1);
    // The default period ends on the last reading's day and spans 29 days. From 3 to 31 March
    // inclusive is 31 - 3 + 1 = 29 rows.
    EXPECT_EQ(table->StartPicker()->GetWindowText(), "2011-3-3");
    EXPECT_EQ(table->EndPicker()->GetWindowText(), "2011-3-31");
    EXPECT_EQ(table->UserCombo()->currentText().toStdString(), "anna");
    // 3 to 31 March: 29 days; slot columns 2 to 9, the day's mean in 10.
    CListCtrlExt* list = table->List();
    ASSERT_EQ(list->GetItemCount(), 29);
    EXPECT_EQ(list->GetItemText(0, 1), "03-03-2011");
    EXPECT_EQ(list->GetItemText(28, 1), "31-03-2011");
    // 31 March has readings only in the 05-07 slot, so column 3 and the day's mean in column 10
    // agree. Row 27, 30 March, shows the same for the 12-15 slot in column 6. Values are padded to
    // three characters, giving " 64".
    EXPECT_EQ(list->GetItemText(28, 3), "110");
    EXPECT_EQ(list->GetItemText(28, 10), "110");
    EXPECT_EQ(list->GetItemText(27, 1), "30-03-2011");
    EXPECT_EQ(list->GetItemText(27, 6), " 64");
    EXPECT_EQ(list->GetItemText(27, 10), " 64");
    // Row 26, 29 March, has no readings, so its mean cell is empty.
    EXPECT_EQ(list->GetItemText(26, 10), "");
}

// A profile changed after the screens were made ahead (the user settings save
// one) is what the first visit shows.
TEST_F(ShownFrame, AScreenMadeAheadShowsTheProfileOfItsFirstVisit) {
    ModalAnswerer none{qvtest::NoModalExpected{}};
    ASSERT_TRUE(qvtest::WaitUntil([this] { return allScreensMade(); }, 5000));
    // The table was made with format 2. Switching to 0 and saving after it was made tests that its
    // first visit reads the profile anew.
    g_dataManager.m_profile.m_nDateFormat = 0; // year-month-day
    ASSERT_TRUE(g_dataManager.SaveUserInfo());
    auto* start = qobject_cast<CTevrinMainView*>(m_frame->View(1));
    ASSERT_NE(start, nullptr);
    QTest::mouseClick(start->Button(CTevrinMainView::IDC_REVIEW), Qt::LeftButton);
    CListCtrlExt* list = m_frame->findChild<CTevrinAllDataView*>()->List();
    ASSERT_EQ(list->GetItemCount(), 29);
    EXPECT_EQ(list->GetItemText(28, 1), "2011-03-31");
}

// The three lists write their layout when the program ends, also when their
// screen was never shown.
TEST_F(ShownFrame, ClosingWritesTheLayoutOfListsNeverShown) {
    ASSERT_TRUE(qvtest::WaitUntil([this] { return allScreensMade(); }, 5000));
    QCloseEvent ev;
    QApplication::sendEvent(m_frame.get(), &ev);
    // The three lists are the download list (1000), the summary (1084), and 1061. Each must have a
    // ColumnCount value after close, though none was shown.
    for (int list : {1061, 1084, 1000}) {
        platform::HKEY key = nullptr;
        const std::string path = std::string(LIST_STATE_REGISTRY_KEY) + "\\" + std::to_string(list);
        ASSERT_EQ(
            platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, path.c_str(), 0, platform::KEY_READ, &key),
            platform::ERROR_SUCCESS)
            << list;
        // The value's bytes are not checked here; a successful read into this buffer shows only
        // that it was written.
        BYTE buffer[64];
        DWORD size = sizeof buffer, type = 0;
        EXPECT_EQ(platform::RegQueryValueEx(key, "ColumnCount", nullptr, &type, buffer, &size),
                  platform::ERROR_SUCCESS)
            << list;
        platform::RegCloseKey(key);
    }
}

// The values of a saved column layout: type and bytes.
using SavedValues = std::map<std::string, std::pair<DWORD, std::vector<BYTE>>>;

// Encodes each int as four bytes, lowest byte first: Ints({2}) is {2, 0, 0, 0}, and Ints({5, 1})
// is {5, 0, 0, 0, 1, 0, 0, 0}.
std::vector<BYTE> Ints(std::initializer_list<int> values) {
    std::vector<BYTE> bytes;
    for (int v : values)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<BYTE>(static_cast<unsigned>(v) >> shift));
    return bytes;
}

// Builds the registry path for one list's layout, e.g. LIST_STATE_REGISTRY_KEY + "\\1000".
std::string LayoutKey(int list) {
    return std::string(LIST_STATE_REGISTRY_KEY) + "\\" + std::to_string(list);
}

// Creates the key if needed and writes each value with its own type. A failure aborts the calling
// test through ASSERT.
void WriteLayout(int list, const SavedValues& values) {
    platform::HKEY key = nullptr;
    ASSERT_EQ(platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, LayoutKey(list).c_str(), 0, nullptr,
                                       platform::REG_OPTION_NON_VOLATILE, platform::KEY_WRITE, nullptr, &key,
                                       nullptr),
              platform::ERROR_SUCCESS);
    for (const auto& [name, value] : values)
        ASSERT_EQ(platform::RegSetValueEx(key, name.c_str(), 0, value.first, value.second.data(),
                                          static_cast<DWORD>(value.second.size())),
                  platform::ERROR_SUCCESS);
    platform::RegCloseKey(key);
}

// Only the names of the given map are used, not their values. A value that is missing or fails to
// read is left out, so the caller's count check reports it. If the key cannot be opened, the
// result is empty.
SavedValues ReadLayout(int list, const SavedValues& names) {
    SavedValues found;
    platform::HKEY key = nullptr;
    if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, LayoutKey(list).c_str(), 0, platform::KEY_READ,
                               &key) != platform::ERROR_SUCCESS)
        return found;
    for (const auto& entry : names) {
        // 256 bytes hold a nine-column array of four-byte ints (36 bytes) with room to spare.
        BYTE buffer[256];
        DWORD size = sizeof buffer, type = 0;
        if (platform::RegQueryValueEx(key, entry.first.c_str(), nullptr, &type, buffer, &size) ==
            platform::ERROR_SUCCESS)
            found[entry.first] = {type, std::vector<BYTE>(buffer, buffer + size)};
    }
    platform::RegCloseKey(key);
    return found;
}

// A layout the user saved comes back unchanged from a session that made the
// screens ahead but never showed them: reordered, widened and sorted columns,
// and one hidden at width 0 at the end of the order.
TEST(FrameLayouts, AScreenMadeAheadButNeverShownKeepsTheSavedLayout) {
    // The test sets up its environment by hand instead of using FrameEnv, and clears the same
    // leftovers at its end.
    qvtest::IsolatedEnvironment env;
    qvtest::UseTestFolders(env);
    qvtest::WriteFirstRunMark("0");
    const std::vector<BYTE> dword2 = Ints({2}), dword1 = Ints({1}), dword0 = Ints({0});
    // These layouts differ from the defaults: columns are reordered, widths changed, a sort column
    // and direction chosen, and in the summary the last column is hidden at width 0. A default
    // layout written over them on close would show.
    const std::map<int, SavedValues> saved = {
        {1000, // the download list: five columns
         {{"ColumnCount", {platform::REG_DWORD, Ints({5})}},
          {"ColumnOrder", {platform::REG_BINARY, Ints({0, 2, 1, 4, 3})}},
          {"ColumnWidth", {platform::REG_BINARY, Ints({70, 170, 140, 130, 190})}},
          {"ColumnVisible", {platform::REG_BINARY, Ints({1, 1, 1, 1, 1})}},
          {"ColSortNum", {platform::REG_DWORD, dword2}},
          {"ColSortDir", {platform::REG_DWORD, dword1}}}},
        {1084, // the summary: nine columns, the last one hidden
         {{"ColumnCount", {platform::REG_DWORD, Ints({9})}},
          {"ColumnOrder", {platform::REG_BINARY, Ints({0, 2, 1, 3, 4, 5, 6, 7, 8})}},
          {"ColumnWidth", {platform::REG_BINARY, Ints({150, 120, 120, 120, 120, 120, 120, 120, 0})}},
          {"ColumnVisible", {platform::REG_BINARY, Ints({1, 1, 1, 1, 1, 1, 1, 1, 0})}},
          {"ColSortNum", {platform::REG_DWORD, dword1}},
          {"ColSortDir", {platform::REG_DWORD, dword0}}}},
    };
    for (const auto& [list, values] : saved)
        WriteLayout(list, values);
    {
        ModalAnswerer none{qvtest::NoModalExpected{}};
        CMainFrame frame;
        frame.SendMessage(WM_FRAME_STARTUP, 0, 0);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        // Waits only for the two screens whose layouts were saved. Neither is ever shown, so they
        // are made only by the idle creation.
        ASSERT_TRUE(qvtest::WaitUntil(
            [&] {
                return frame.findChildren<CTevrinDownDataView*>().size() == 1 &&
                       frame.findChildren<CTevrinSummaryView*>().size() == 1;
            },
            5000));
        QCloseEvent ev;
        QApplication::sendEvent(&frame, &ev);
    }
    for (const auto& [list, values] : saved) {
        const SavedValues after = ReadLayout(list, values);
        for (const auto& [name, value] : values) {
            // Each saved value must still be there, with the same type and the same bytes, after
            // the close wrote the layouts.
            ASSERT_EQ(after.count(name), 1u) << list << " " << name;
            EXPECT_EQ(after.at(name).first, value.first) << list << " " << name;
            EXPECT_EQ(after.at(name).second, value.second) << list << " " << name;
        }
    }
    qvtest::ClearDataManager();
    // This test does not use the fixture's TearDown, so it clears the data and the runtime
    // variable itself.
    unsetenv("XDG_RUNTIME_DIR");
}

// A close before any screen but the start page was made makes none of them.
TEST_F(FrameCommands, ClosingMakesNoScreenThatWasNeverMade) {
    // FrameCommands never shows or paints the frame, so no screen has been made ahead before this
    // close.
    QCloseEvent ev;
    QApplication::sendEvent(m_frame.get(), &ev);
    EXPECT_EQ(m_frame->findChildren<CTevrinAllDataView*>().size(), 0);
    EXPECT_EQ(m_frame->findChildren<CTevrinSummaryView*>().size(), 0);
    EXPECT_EQ(m_frame->findChildren<CTevrinDownDataView*>().size(), 0);
    platform::HKEY key = nullptr;
    // List 1061 was never made, so its layout key must not have been created by the close.
    const std::string path = std::string(LIST_STATE_REGISTRY_KEY) + "\\1061";
    EXPECT_NE(platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, path.c_str(), 0, platform::KEY_READ, &key),
              platform::ERROR_SUCCESS);
}

// A frame closed at once after its first paint makes no screen after the close,
// however long the event loop goes on.
TEST_F(FrameCommands, AfterACloseNoScreenIsMadeWhileIdle) {
    // Counts the other screens made so far. At most six can exist, one of each kind.
    const auto made = [this] {
        return m_frame->findChildren<CTevrinDownDataView*>().size() +
               m_frame->findChildren<CTevrinAllDataView*>().size() +
               m_frame->findChildren<CTevrinGraph1View*>().size() +
               m_frame->findChildren<CTevrinGraph2View*>().size() +
               m_frame->findChildren<CTevrinGraph3View*>().size() +
               m_frame->findChildren<CTevrinSummaryView*>().size();
    };
    // Counts the start page's paint events, so the test knows when idle creation may begin.
    qvpaint::PaintCounter startPage;
    m_frame->View(1)->installEventFilter(&startPage);
    m_frame->show();
    // The loop stops at the first paint, or after 1000 turns of the event loop; the ASSERT below
    // catches the second.
    for (int turn = 0; startPage.paints == 0 && turn < 1000; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    ASSERT_GT(startPage.paints, 0);
    m_frame->close();
    const std::size_t atClose = made();
    // Fewer than six made shows the close came before idle creation finished, so there is
    // something left that must not be made.
    ASSERT_LT(atClose, 6u);
    // A hundred more turns of the event loop give any queued idle work the chance to run after the
    // close.
    for (int turn = 0; turn < 100; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(made(), atClose);
}

// Screens whose background pictures hold the same bytes share one decoded copy,
// and paint it without a copy of their own.
TEST_F(FrameCommands, ScreensShareTheirDecodedBackgrounds) {
    std::vector<CPaneView*> views;
    // Each screen from download to summary is shown in turn. grab() renders it, so its background
    // picture is decoded before comparison.
    for (int code = FC_SHOW_DOWNLOAD; code <= FC_SHOW_SUMMARY; ++code) {
        command(FRAME_COMMAND_KEY, code);
        views.push_back(m_frame->View(code));
        views.back()->grab();
    }
    views.push_back(m_frame->View(1));
    int shared = 0;
    // Every ordered pair with a background is checked, so each pair with equal file bytes counts
    // twice in shared: (a, b) and (b, a).
    for (CPaneView* a : views)
        for (CPaneView* b : views) {
            if (a == b || a->BackgroundImage().isNull())
                continue;
            QFile fa(ResourcePath("BITMAP", a->BackgroundBitmapId()));
            QFile fb(ResourcePath("BITMAP", b->BackgroundBitmapId()));
            ASSERT_TRUE(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly));
            if (fa.readAll() != fb.readAll())
                continue;
            // Equal pixel data pointers show the two views hold the same decoded image, not two
            // copies.
            EXPECT_EQ(a->BackgroundImage().constBits(), b->BackgroundImage().constBits())
                << a->BackgroundBitmapId() << " and " << b->BackgroundBitmapId();
            ++shared;
        }
    EXPECT_GT(shared, 0); // the graph screens have one picture, the daily table the same bytes
}

TEST(FrameWorker, QuitWinsOverParseAndDetect) {
    // The three events mirror the worker's quit, parse and detect events, all set before any wait.
    platform::CSyncEvent quit(true, false), parse(false, false), detect(false, false);
    parse.Set();
    detect.Set();
    quit.Set();
    // With all three set, the lowest index, quit, is returned first.
    EXPECT_EQ(platform::CSyncEvent::WaitAny({&quit, &parse, &detect}), 0);
    quit.Reset();
    EXPECT_EQ(platform::CSyncEvent::WaitAny({&quit, &parse, &detect}), 1);
    // The second wait returns detect, not parse again, so parse was cleared when the first wait
    // returned it.
    EXPECT_EQ(platform::CSyncEvent::WaitAny({&quit, &parse, &detect}), 2);
    // With none left set, a 1 ms wait returns kTimeout instead of blocking.
    EXPECT_EQ(platform::CSyncEvent::WaitAny({&quit, &parse, &detect}, std::chrono::milliseconds(1)),
              platform::CSyncEvent::kTimeout);
}

// Commands sent from another thread reach the frame's hooks on the UI thread in the order sent: 8
// for user settings, then 9 for manual input.
TEST_F(FrameCommands, CrossThreadSendIsHandledOnTheUiThreadInOrder) {
    std::vector<LPARAM> seen;
    m_frame->m_runUserSettings = [&] { seen.push_back(8); };
    m_frame->m_runManualInput = [&] { seen.push_back(9); };
    // One user ID keeps the manual input command from showing its "no users" message in place of
    // calling the hook.
    g_dataManager.m_vecUserIds = {"USER"};
    std::thread sender([&] {
        SendFrameMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, FC_USER_SETTINGS);
        SendFrameMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, FC_MANUAL_INPUT);
    });
    QEventLoop loop;
    QTimer poll;
    // The UI thread must run an event loop for the sends to be handled. The loop quits once both
    // hooks have run, or after five seconds at most.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (seen.size() == 2)
            loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    // Joining after the loop ends means both sends have returned before the order is checked.
    sender.join();
    EXPECT_EQ(seen, (std::vector<LPARAM>{8, 9}));
}

TEST_F(FrameCommands, DestroyingTheFrameNeverWaitsForABlockedSender) {
    std::atomic<bool> returned{false};
    std::thread sender([&] {
        // The UI thread never runs its event loop here: the send must give up.
        SendFrameMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, FC_SHOW_SUMMARY);
        returned = true;
    });
    // The 50 ms sleep gives the sender time to block in its send before the frame goes away.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    m_frame.reset();
    sender.join();
    // The send gave up once the frame was destroyed, so the join returned and the thread's flag is
    // set.
    EXPECT_TRUE(returned);
}

} // namespace
