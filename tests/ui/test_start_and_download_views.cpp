/*
 * Tests the start page and the download view of the main frame. Each test builds a frame over test
 * folders, with the language texts loaded, the default profile set and the global downloaded
 * readings emptied. startFrame may write a first-run mark, builds the frame with a counter
 * standing in for the user settings dialog, and sends the startup message. The tests then drive
 * the frame with WM_FRAME_COMMAND messages and inspect view 2's list, while ModalAnswerer collects
 * the texts of any dialogs. g_dataManager is global, so SetUp and TearDown both empty its
 * readings, and TearDown destroys the frame first.
 */
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QColor>
#include <QLabel>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "controls/list_ctrl_ext.h"
#include "controls/list_ctrl_model.h"
#include "core/data_manager.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "platform/file_io.h"
#include "platform/registry.h"
#include "res/res_init.h"
#include "res/resource_ids.h"
#include "tests/test_support.h"
#include "tests/ui/ui_test_support.h"
#include "views/about_dlg.h"
#include "views/tevrin_down_data_view.h"
#include "views/tevrin_main_view.h"

namespace {

// Only the date-time, value and meal code vary; code and trailer are fixed, so rows differ only in
// what the view shows and filters.
ReadingRecord reading(const char* dateTime, const char* value, int meal) {
    ReadingRecord r;
    r.m_strCode = "001";
    r.m_strDateTime = dateTime;
    r.m_strValue = value;
    r.m_nMealCode = meal;
    r.m_nTrailer = 100;
    return r;
}

class PaneViews : public ::testing::Test {
protected:
    void SetUp() override {
        qvtest::UseTestFolders(m_env);
        // The language list loads before the texts, which are read for g_nCurrentLang.
        g_dataManager.LoadLanguageList();
        g_dataManager.LoadTotalSetTexts(g_nCurrentLang);
        g_dataManager.LoadQuestionTexts(g_nCurrentLang);
        // The limits of 65 and 155 set here decide the colours checked in ValuesColoursAndUnits.
        g_dataManager.m_profile.SetMissingFileDefaults(); // mg/dL, limits 65 and 155
        g_dataManager.m_vecDownloaded.clear();
    }
    void TearDown() override {
        m_frame.reset();
        g_dataManager.m_vecDownloaded.clear();
        // XDG_RUNTIME_DIR is cleared so the next test does not inherit a runtime folder.
        unsetenv("XDG_RUNTIME_DIR");
    }
    void startFrame(const char* firstRunMark) {
        if (firstRunMark)
            qvtest::WriteFirstRunMark(firstRunMark);
        m_frame = std::make_unique<CMainFrame>();
        // The counter replaces the settings dialog, so tests count openings without a modal window
        // appearing.
        m_frame->m_runUserSettings = [this] { ++m_settingsOpened; };
        // SendMessage handles the startup message before returning, so the first-run check has run
        // once startFrame returns.
        m_frame->SendMessage(WM_FRAME_STARTUP, 0, 0);
    }
    // qobject_cast returns null if view 2 is not the download view.
    CTevrinDownDataView* downloadView() const { return qobject_cast<CTevrinDownDataView*>(m_frame->View(2)); }

    qvtest::IsolatedEnvironment m_env;
    std::unique_ptr<CMainFrame> m_frame;
    int m_settingsOpened = 0;
};

TEST_F(PaneViews, FirstRunMarkOpensTheSettingsOnEveryActivation) {
    qvtest::ModalAnswerer answerer;
    // A mark of "1" opens the settings at startup and again each time the main view is shown after
    // the summary view.
    startFrame("1");
    EXPECT_EQ(m_settingsOpened, 1);
    m_frame->SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, FC_SHOW_SUMMARY);
    m_frame->SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, FC_SHOW_MAIN);
    EXPECT_EQ(m_settingsOpened, 2);
    // Once the settings are saved the mark reads "0" and nothing opens.
    qvtest::WriteFirstRunMark("0");
    m_frame->SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, FC_SHOW_SUMMARY);
    m_frame->SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, FC_SHOW_MAIN);
    EXPECT_EQ(m_settingsOpened, 2);
    EXPECT_TRUE(answerer.texts().empty());
}

TEST_F(PaneViews, MissingFirstRunKeyOrValueIsReported) {
    qvtest::ModalAnswerer answerer;
    // With no mark written, startup shows exactly one message, the open error.
    startFrame(nullptr);
    ASSERT_EQ(answerer.texts().size(), 1u);
    EXPECT_EQ(answerer.texts()[0], "Register Open Error = 2");
    // The key without the value.
    using namespace platform;
    HKEY key = nullptr;
    // Only an empty key is created, with no value, so the next activation reaches the read error
    // instead of the open error.
    RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\VelmoraSoft\\DuzaravSW\\", 0, nullptr, 0, KEY_ALL_ACCESS,
                   nullptr, &key, nullptr);
    RegCloseKey(key);
    m_frame->SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, FC_SHOW_SUMMARY);
    m_frame->SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, FC_SHOW_MAIN);
    ASSERT_EQ(answerer.texts().size(), 2u);
    EXPECT_EQ(answerer.texts()[1], "Register Read Error");
    // Neither error opens the settings.
    EXPECT_EQ(m_settingsOpened, 0);
}

TEST_F(PaneViews, LogoShowsTheHandAndOpensTheAboutBox) {
    startFrame("0");
    auto* start = qobject_cast<CTevrinMainView*>(m_frame->View(1));
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->Logo()->cursor().shape(), Qt::PointingHandCursor);
    // The logo must sit at 128, 136 with size 100 x 40 and show a pointing hand.
    EXPECT_EQ(start->Logo()->geometry(), QRect(128, 136, 100, 40));
    // The start page's pictures are decoded ahead of it: the logo and the home
    // picture are still their resources' pixels.
    EXPECT_EQ(start->Logo()->pixmap().toImage(), QPixmap(ResourcePath("BITMAP", IDB_LOGO)).toImage());
    auto* home = start->findChild<QLabel*>(QStringLiteral("IDC_HOME_PICTURE"));
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->pixmap().toImage(), QPixmap(ResourcePath("BITMAP", IDB_HOME_HIGHLIGHTED)).toImage());
    bool sawAbout = false;
    // The answerer closes the about box and records whether its title is "info"; returning false
    // leaves any other window unhandled.
    qvtest::ModalAnswerer answerer([&](QWidget* w) {
        if (auto* about = qobject_cast<CAboutDlg*>(w)) {
            sawAbout = about->windowTitle() == "info";
            about->accept();
            return true;
        }
        return false;
    });
    // The click opens the modal box, and the callback accepts it so that mouseClick returns.
    QTest::mouseClick(start->Logo(), Qt::LeftButton);
    EXPECT_TRUE(sawAbout);
}

TEST_F(PaneViews, ShowingTheDownloadViewStartsAPortSearch) {
    startFrame("0");
    // The quit event is set first so the port worker leaves the detect event alone; the detect
    // event is then reset, so only showing the download view can set it.
    m_frame->QuitEvent().Set(); // keep the worker away from the event
    m_frame->DetectEvent().Reset();
    m_frame->SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, FC_SHOW_DOWNLOAD);
    EXPECT_TRUE(m_frame->DetectEvent().IsSet());
}

TEST_F(PaneViews, FilterRowsAreNumberedWithoutGaps) {
    startFrame("0");
    g_dataManager.m_vecDownloaded = {reading("201103050700", "101", 1), reading("201103050800", "102", 3),
                                     reading("201103050900", "103", 1), reading("201103051000", "104", 5),
                                     reading("201103051100", "105", 4)};
    CTevrinDownDataView* view = downloadView();
    CListCtrlExt* list = view->List();
    // FillList returns 1 when there are readings, and column 0 numbers the rows from 1.
    EXPECT_EQ(view->FillList(), 1);
    ASSERT_EQ(list->GetItemCount(), 5);
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(list->GetItemText(r, 0), std::to_string(r + 1));

    // Filter indices map to meal codes as the table shows: 2 to meal 1, 3 to meal 2, 4 to meal 4,
    // 5 to meal 3 and 6 to meal 5. Indices 1 and 3 match none of these readings.
    struct Case {
        int index;
        std::vector<std::string> values;
    } cases[] = {{2, {"101", "103"}}, {5, {"102"}}, {4, {"105"}}, {6, {"104"}}, {1, {}}, {3, {}}};
    for (const Case& c : cases) {
        EXPECT_EQ(view->FilterList(c.index), 1);
        ASSERT_EQ(list->GetItemCount(), static_cast<int>(c.values.size())) << "filter " << c.index;
        for (int r = 0; r < list->GetItemCount(); ++r) {
            // After every filter the numbering starts again at 1 with no gaps, even when the kept
            // readings were not next to each other.
            EXPECT_EQ(list->GetItemText(r, 0), std::to_string(r + 1));
            EXPECT_EQ(list->GetItemText(r, 3), c.values[static_cast<std::size_t>(r)]);
        }
    }
    // Filter 0 brings back all five rows, and column 4 shows the meal as text.
    EXPECT_EQ(view->FilterList(0), 1);
    EXPECT_EQ(list->GetItemCount(), 5);
    EXPECT_EQ(list->GetItemText(1, 4), "after medicine");
    EXPECT_EQ(list->GetItemText(4, 4), "after exercise");

    g_dataManager.m_vecDownloaded.clear();
    // With no readings, both FillList and FilterList return -1 and leave the list empty.
    EXPECT_EQ(view->FillList(), -1);
    EXPECT_EQ(view->FilterList(2), -1);
    EXPECT_EQ(list->GetItemCount(), 0);
}

TEST_F(PaneViews, ValuesColoursAndUnits) {
    startFrame("0");
    // "600" and "010" are shown as "Hi" and "Lo". With limits 65 and 155, 95 lies between them,
    // while 155 and 65 fall exactly on them.
    g_dataManager.m_vecDownloaded = {reading("201103050700", "600", 1), reading("201103050800", "010", 2),
                                     reading("201103050900", "095", 0), reading("201103051000", "155", 0),
                                     reading("201103051100", "065", 0)};
    CTevrinDownDataView* view = downloadView();
    CListCtrlExt* list = view->List();
    view->FillList();
    QAbstractItemModel* model = list->model();
    // text(r) reads the foreground colour of the value column, 3.
    auto text = [&](int r) { return model->data(model->index(r, 3), Qt::ForegroundRole).value<QColor>(); };
    auto back = [&](int r, int c) {
        return model->data(model->index(r, c), Qt::BackgroundRole).value<QColor>();
    };
    EXPECT_EQ(list->GetItemText(0, 3), "Hi");
    EXPECT_EQ(text(0), QColor(0xFF, 0x45, 0x00)); // at or above the high limit
    EXPECT_EQ(list->GetItemText(1, 3), "Lo");
    EXPECT_EQ(text(1), QColor(0x00, 0x00, 0xFF)); // at or below the low limit
    EXPECT_EQ(list->GetItemText(2, 3), "095");
    EXPECT_EQ(text(2), QColor(0x22, 0x8B, 0x22));
    EXPECT_EQ(text(3), QColor(0xFF, 0x45, 0x00)); // exactly the high limit
    EXPECT_EQ(text(4), QColor(0x00, 0x00, 0xFF)); // exactly the low limit
    // Even rows grey, odd rows the default.
    EXPECT_EQ(back(0, 1), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(back(2, 3), QColor(0xC0, 0xC0, 0xC0));
    // Odd rows have no background role at all rather than a colour.
    EXPECT_FALSE(model->data(model->index(1, 1), Qt::BackgroundRole).isValid());
    EXPECT_EQ(list->GetItemText(0, 1), "2011-03-05");
    EXPECT_EQ(list->GetItemText(0, 2), "07:00 AM");

    // Switching to mmol/L, date format 2 and a 24-hour clock takes effect only at the next
    // FillList.
    g_dataManager.m_profile.m_bMmol = 1;
    g_dataManager.m_profile.m_nDateFormat = 2;
    g_dataManager.m_profile.m_b24Hour = 1;
    view->FillList();
    // The value "095" is shown in mmol/L with one decimal as 5.3, while "Hi" stays "Hi".
    EXPECT_EQ(list->GetItemText(2, 3), "5.3"); // 95 mg/dL: 527 x 0.01, one decimal
    EXPECT_EQ(list->GetItemText(0, 3), "Hi");
    EXPECT_EQ(list->GetItemText(1, 1), "05-03-2011");
    EXPECT_EQ(list->GetItemText(1, 2), "08:00");
    // A filtered list keeps the colours of its values.
    view->FilterList(3);
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetItemText(0, 3), "Lo");
    EXPECT_EQ(text(0), QColor(0x00, 0x00, 0xFF));
}

TEST_F(PaneViews, DownloadButtonWhileTheProcessDialogShows) {
    startFrame("0");
    m_frame->QuitEvent().Set();
    m_frame->SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, FC_SHOW_DOWNLOAD);
    // The detect event is reset after the view is shown, so any later set could only come from the
    // button.
    m_frame->DetectEvent().Reset();
    m_frame->SetProcessText("Receiving the data");
    downloadView()->OnDownloadButton();
    // While a process text is showing, the button must neither replace that text nor start a port
    // search.
    EXPECT_EQ(m_frame->ProcessText(), "Receiving the data"); // the frame's copy is unchanged
    EXPECT_FALSE(m_frame->DetectEvent().IsSet());
}

TEST_F(PaneViews, ClosingTheFrameSavesTheDownloadListsLayout) {
    startFrame("0");
    CListCtrlExt* list = downloadView()->List();
    list->SetColumnWidth(2, 171);
    QCloseEvent ev;
    // sendEvent delivers the close event synchronously, so the layout is saved when it returns.
    QApplication::sendEvent(m_frame.get(), &ev);
    using namespace platform;
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER,
                           "Software\\Velmora Glucose Management Applications\\Quorvane\\1000", 0, KEY_READ,
                           &key),
              ERROR_SUCCESS);
    DWORD size = 0;
    // A query with a null buffer only asks for the value's size; success shows that a ColumnWidth
    // value exists.
    EXPECT_EQ(RegQueryValueEx(key, "ColumnWidth", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    RegCloseKey(key);
    // A new frame lays the list out as it was left.
    m_frame.reset();
    startFrame("0");
    // A new frame reads the saved layout back, giving column 2 its width of 171 again.
    EXPECT_EQ(downloadView()->List()->GetColumnWidth(2), 171);
}

} // namespace
