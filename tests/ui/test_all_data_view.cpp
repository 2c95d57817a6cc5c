/*
 * Drives the main frame through its review screens with one fixed set of readings and checks what
 * the all-data table and the summary show. ReviewFrame's SetUp points the program at isolated
 * folders, resets the global language tables, saves anna's profile with day-month-year dates,
 * writes the readings for bob and anna, then sends the frame its startup message and shows it.
 * TearDown destroys the frame first, then clears the data manager. Tests reach a screen by sending
 * a frame command or clicking a button, then read the list controls' texts and model roles.
 * DailyTableFill skips the readings file and writes period state and day statistics directly, and
 * the free tests check the text-fitting helpers and the mean formatting on their own.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QColor>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "controls/date_time_edit_ctrl.h"
#include "controls/image_button.h"
#include "controls/list_ctrl_ext.h"
#include "core/data_manager.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "core/statistics_tables.h"
#include "platform/ole_date_time.h"
#include "platform/qt/platform_qt.h"
#include "tests/test_support.h"
#include "tests/ui/ui_test_support.h"
#include "views/data_list_dlg.h"
#include "views/mail_report.h"
#include "views/period_selection.h"
#include "views/tevrin_all_data_view.h"
#include "views/tevrin_main_view.h"
#include "views/tevrin_summary_view.h"
#include "views/text_fit.h"

namespace {

// Colours of the mean column, as the tests below expect them: orange-red at or above the high
// limit, blue at or below the low limit, forest green in between. Grey is the background of even
// rows.
const QColor kOrangeRed(255, 69, 0);
const QColor kBlue(0, 0, 255);
const QColor kForestGreen(34, 139, 34);
const QColor kGrey(192, 192, 192);

// The readings of the worked example, as the readings file holds them: code,
// meal code, date, time, value, trailing number. The profile keeps the limits
// 65 and 155 and the slot starts 00, 05, 07, 11, 12, 15, 19 and 21 o'clock.
const char* const kRecords[] = {
    "1210201103101930065100", // typed in: leads the list, yet 31 March is the newest
    "0101201103310630100000", // 31 March: slot 1 gets 100 and 101, mean 100
    "0101201103310650101000",
    "0101201103310800600000", // slot 2: "Hi"
    "0101201103312200095000", // slot 7: " 95"; the day's mean 896 / 4 = 224
    "0101201103300300010000", // 30 March: slot 0 "Lo", slot 4 " 64", mean 37
    "0101201103301300064000",
    "0101201103281230120000", // 28 March: slot 4 "120"
    "0105201103281240300000", // control solution: counted nowhere
    "0101201103031115155000", // 3 March, the first day: slot 3 "155"
    "0101201103020900200000", // 2 March: the day before the period
};

// Each test starts on a freshly built frame over anna's readings from kRecords, with the limits
// and slot starts named above.
class ReviewFrame : public ::testing::Test {
protected:
    void SetUp() override {
        qvtest::UseTestFolders(m_env);
        qvtest::WriteFirstRunMark("0");
        g_langTotalSet = CLangTotalSet();
        g_langSummarySet = CLangSummarySet();
        g_langQuestionSet = CLangQuestionSet();
        g_strCurrentUser = "anna";
        g_dataManager.m_profile.SetMissingFileDefaults();
        // 2 gives day-month-year. DailyTableFill sets 0, which writes the year first, and bob, who
        // has no profile file, gets the year first as well.
        g_dataManager.m_profile.m_nDateFormat = 2; // day-month-year
        // The profile goes to disk before the frame exists, because the frame picks it up only at
        // WM_FRAME_STARTUP.
        ASSERT_TRUE(g_dataManager.SaveUserInfo());
        qvtest::WriteBobAndAnna(m_env, kRecords);
        m_frame = std::make_unique<CMainFrame>();
        m_frame->SendMessage(WM_FRAME_STARTUP, 0, 0);
        m_frame->show();
    }
    void TearDown() override {
        m_frame.reset();
        qvtest::ClearDataManager();
        // Removed so that the variable does not carry into the next test's environment.
        unsetenv("XDG_RUNTIME_DIR");
    }

    // Slot 3 holds the all-data view and slot 7 the summary. qobject_cast yields null if the slot
    // holds another type, so callers assert before use.
    CTevrinAllDataView* allData() const { return qobject_cast<CTevrinAllDataView*>(m_frame->View(3)); }
    CTevrinSummaryView* summary() const { return qobject_cast<CTevrinSummaryView*>(m_frame->View(7)); }
    // An ASSERT in a void helper leaves only the helper, so a missing button fails the test but
    // the caller's later steps still run.
    void click(QAbstractButton* button) {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    qvtest::IsolatedEnvironment m_env;
    std::unique_ptr<CMainFrame> m_frame;
};

// Replaces each CRLF with LF, searching again from the start after each replacement; for example
// "a\r\nb\r\n" becomes "a\nb\n". This gives the text a message box compares equal to.
std::string Shown(std::string s) {
    for (std::size_t at; (at = s.find("\r\n")) != std::string::npos;)
        s.replace(at, 2, "\n");
    return s;
}

// The cell's ForegroundRole as a colour. It is an invalid QColor when the model sets none.
QColor TextColour(CListCtrlExt* list, int row, int col) {
    return list->model()->data(list->model()->index(row, col), Qt::ForegroundRole).value<QColor>();
}
// Returned as a QVariant so that a test can tell "no background set" (invalid) from a colour.
QVariant Background(CListCtrlExt* list, int row, int col) {
    return list->model()->data(list->model()->index(row, col), Qt::BackgroundRole);
}

TEST_F(ReviewFrame, ReviewButtonShowsTheDailyTableOfTheDefaultPeriod) {
    auto* start = qobject_cast<CTevrinMainView*>(m_frame->View(1));
    ASSERT_NE(start, nullptr);
    // The start view's review button alone must bring up slot 3 with the default period already
    // filled.
    click(start->Button(CTevrinMainView::IDC_REVIEW));
    ASSERT_EQ(m_frame->ShownSlot(), 3);
    CTevrinAllDataView* view = allData();
    ASSERT_NE(view, nullptr);
    CListCtrlExt* list = view->List();

    // 3 to 31 March: 29 rows, dated day-month-year.
    ASSERT_EQ(list->GetItemCount(), 29);
    // Column 0 numbers the days from 1, and row 0 is the oldest day, 3 March.
    EXPECT_EQ(list->GetItemText(0, 0), "1");
    EXPECT_EQ(list->GetItemText(0, 1), "03-03-2011");
    EXPECT_EQ(list->GetItemText(28, 0), "29");
    EXPECT_EQ(list->GetItemText(28, 1), "31-03-2011");
    EXPECT_EQ(view->StartPicker()->GetWindowText(), "2011-3-3");
    EXPECT_EQ(view->EndPicker()->GetWindowText(), "2011-3-31");
    // Index 1 is the default period: 29 days, 3 to 31 March. The 2 March reading falls outside it.
    EXPECT_EQ(view->PeriodCombo()->currentIndex(), 1);
    EXPECT_EQ(view->UserCombo()->currentText().toStdString(), "anna");

    // Columns 2 to 9 are the eight time slots in the order of their start hours, and column 10 is
    // the day's mean. Row 28 is 31 March, 27 is 30 March, 26 is 29 March (no readings), 25 is 28
    // March, and row 7 is 10 March, where the typed-in 65 at 19:30 lands in slot 6, column 8.
    const struct {
        int row;
        std::vector<std::string> cells; // columns 2 to 10
        QColor average;
    } rows[] = {
        {28, {"", "100", "Hi", "", "", "", "", " 95", "224"}, kOrangeRed},
        {27, {"Lo", "", "", "", " 64", "", "", "", " 37"}, kBlue},
        {26, {"", "", "", "", "", "", "", "", ""}, QColor()},
        {25, {"", "", "", "", "120", "", "", "", "120"}, kForestGreen},
        {7, {"", "", "", "", "", "", " 65", "", " 65"}, kBlue},
        {0, {"", "", "", "155", "", "", "", "", "155"}, kOrangeRed},
    };
    // Nine cells per row (2 + 8 = column 10). A row with an invalid colour is a day with no mean,
    // so only its empty texts are checked.
    for (const auto& r : rows) {
        for (int c = 0; c < 9; ++c)
            EXPECT_EQ(list->GetItemText(r.row, 2 + c), r.cells[c]) << "row " << r.row << " column " << 2 + c;
        if (r.average.isValid()) {
            EXPECT_EQ(TextColour(list, r.row, 10), r.average) << "row " << r.row;
        }
    }
    // Even rows grey, odd rows the default background, the average cell included.
    EXPECT_EQ(Background(list, 0, 1).value<QColor>(), kGrey);
    // Rows 0 and 28 are even, so they are grey in every column, including the mean whose text is
    // coloured. Rows 25 and 27 are odd and carry no BackgroundRole at all.
    EXPECT_EQ(Background(list, 28, 10).value<QColor>(), kGrey);
    EXPECT_FALSE(Background(list, 25, 10).isValid());
    EXPECT_FALSE(Background(list, 27, 3).isValid());
}

TEST_F(ReviewFrame, SummaryTabShowsTheMatchingCountsAndShares) {
    // FC_SHOW_ALL_DATA opens slot 3 directly. The summary tab then takes over the same 29-day
    // period.
    m_frame->SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, FC_SHOW_ALL_DATA);
    click(allData()->Button(CTevrinAllDataView::IDC_SUMMARY_TAB));
    ASSERT_EQ(m_frame->ShownSlot(), 7);
    CTevrinSummaryView* view = summary();
    auto text = [&](int id) { return view->Text(id)->text().toStdString(); };
    // Nine readings: 600 and 155 above, 100, 101, 95 and 120 within, 10, 64 and 65 below.
    EXPECT_EQ(text(CTevrinSummaryView::IDC_TOTAL), "9");
    // 9 / 29 = 0.310..., shown with two decimals.
    EXPECT_EQ(text(CTevrinSummaryView::IDC_PER_DAY), "0.31"); // 9 / 29
    EXPECT_EQ(text(CTevrinSummaryView::IDC_HIGHEST), "600 mg/dl");
    EXPECT_EQ(text(CTevrinSummaryView::IDC_LOWEST), "10 mg/dl");
    EXPECT_EQ(text(CTevrinSummaryView::IDC_COUNT_ABOVE), "2");
    EXPECT_EQ(text(CTevrinSummaryView::IDC_COUNT_WITHIN), "4");
    EXPECT_EQ(text(CTevrinSummaryView::IDC_COUNT_BELOW), "3");
    // Each share is taken on its own from 9 readings (2/9 = 22.2, 4/9 = 44.4, 3/9 = 33.3), so the
    // three add up to 99, not 100.
    EXPECT_EQ(text(CTevrinSummaryView::IDC_PERCENT_ABOVE), "22 %");
    EXPECT_EQ(text(CTevrinSummaryView::IDC_PERCENT_WITHIN), "44 %");
    EXPECT_EQ(text(CTevrinSummaryView::IDC_PERCENT_BELOW), "33 %");

    CListCtrlExt* list = view->List();
    ASSERT_EQ(list->GetItemCount(), 6);
    // Row 0 holds "( highest ~ lowest )", row 1 the mean, row 2 the count, and rows 3 to 5 the
    // counts above, within and below. For example slot 4 holds 120 and 64, so the mean is 184 / 2
    // = 92, with one reading within and one below. Slot 1's 100 and 101 give 100.
    const struct {
        int column; // 1 + slot
        std::vector<std::string> cells;
    } bySlot[] = {
        {1, {"( 10 ~ 10 )", "10", "1", "0", "0", "1"}},
        {2, {"( 101 ~ 100 )", "100", "2", "0", "2", "0"}},
        {3, {"( 600 ~ 600 )", "600", "1", "1", "0", "0"}},
        {5, {"( 120 ~ 64 )", "92", "2", "0", "1", "1"}},
        {6, {"", "", "", "", "", ""}}, // no readings from 15 to 19 o'clock
        {8, {"( 95 ~ 95 )", "95", "1", "0", "1", "0"}},
    };
    // Slots 3 and 6 (columns 4 and 7) are not checked here.
    for (const auto& s : bySlot)
        for (int row = 0; row < 6; ++row)
            EXPECT_EQ(list->GetItemText(row, s.column), s.cells[row])
                << "row " << row << " column " << s.column;
}

TEST_F(ReviewFrame, EveryNavigationButtonAndTabReachesItsScreen) {
    // slotFrom is both the command sent to the frame and the slot it must then show. IDC_ALL_DATA
    // on slot 3 must stay on slot 3.
    const struct {
        int slotFrom;
        int id;
        int slotTo;
    } cases[] = {
        {3, CTevrinAllDataView::IDC_BY_DATE_TAB, 4},
        {3, CTevrinAllDataView::IDC_BY_TIME_TAB, 5},
        {3, CTevrinAllDataView::IDC_BY_MEALTIME_TAB, 6},
        {3, CTevrinAllDataView::IDC_SUMMARY_TAB, 7},
        {3, CTevrinAllDataView::IDC_HOME, 1},
        {3, CTevrinAllDataView::IDC_ALL_DATA, 3},
        {7, CTevrinSummaryView::IDC_BY_DATE_TAB, 4},
        {7, CTevrinSummaryView::IDC_BY_TIME_TAB, 5},
        {7, CTevrinSummaryView::IDC_BY_MEALTIME_TAB, 6},
        {7, CTevrinSummaryView::IDC_ALL_DATA_TAB, 3},
        {7, CTevrinSummaryView::IDC_ALL_DATA, 3},
        {7, CTevrinSummaryView::IDC_HOME, 1},
    };
    for (const auto& c : cases) {
        m_frame->SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, c.slotFrom);
        ASSERT_EQ(m_frame->ShownSlot(), c.slotFrom);
        // The view is looked up again on every case, after the command has switched the screen.
        CImageButton* button = c.slotFrom == 3 ? allData()->Button(c.id) : summary()->Button(c.id);
        click(button);
        EXPECT_EQ(m_frame->ShownSlot(), c.slotTo) << "button " << c.id << " on slot " << c.slotFrom;
    }
    // The dialogs' and the download view's buttons send their commands.
    int settings = 0, manual = 0;
    // The hooks replace the settings and manual-input dialogs with counters, so each button's
    // command can be counted without a modal dialog opening.
    m_frame->m_runUserSettings = [&] { ++settings; };
    m_frame->m_runManualInput = [&] { ++manual; };
    m_frame->SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, FC_SHOW_ALL_DATA);
    click(allData()->Button(CTevrinAllDataView::IDC_SETUP));
    click(allData()->Button(CTevrinAllDataView::IDC_MANUAL));
    m_frame->SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, FC_SHOW_SUMMARY);
    click(summary()->Button(CTevrinSummaryView::IDC_SETUP));
    click(summary()->Button(CTevrinSummaryView::IDC_MANUAL));
    // One click from each of the two views, hence 2.
    EXPECT_EQ(settings, 2);
    EXPECT_EQ(manual, 2);
}

TEST_F(ReviewFrame, EnteringAgainAfterAYearShowsTheDefaultPeriod) {
    m_frame->SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, FC_SHOW_ALL_DATA);
    CTevrinAllDataView* view = allData();
    view->PeriodCombo()->setCurrentIndex(4);
    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the signal
    // is emitted by hand to make the view recompute.
    emit view->PeriodCombo()->activated(4);
    EXPECT_EQ(view->List()->GetItemCount(), 365);
    // Index 4 is 365 days that end on the newest reading, 31 March, at row 364.
    EXPECT_EQ(view->List()->GetItemText(364, 1), "31-03-2011");
    // The frame's refresh (command 11) and a new entry both go back to 29 days.
    m_frame->SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, FC_REFRESH_VIEW);
    EXPECT_EQ(view->List()->GetItemCount(), 29);
    EXPECT_EQ(view->PeriodCombo()->currentIndex(), 1);
    // Choose the long period again, then leave the screen and come back: entering it also restores
    // index 1.
    emit view->PeriodCombo()->activated(4);
    m_frame->SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, FC_SHOW_SUMMARY);
    m_frame->SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, FC_SHOW_ALL_DATA);
    EXPECT_EQ(view->List()->GetItemCount(), 29);
    EXPECT_EQ(view->PeriodCombo()->currentIndex(), 1);
}

TEST_F(ReviewFrame, ScreensRecomputeTheirOwnPeriodOnRequest) {
    m_frame->SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, FC_SHOW_ALL_DATA);
    CTevrinAllDataView* view = allData();
    // The pickers take text in year-month-day form without leading zeros, as the default period
    // showed them.
    view->StartPicker()->SetWindowText("2011-3-28");
    view->EndPicker()->SetWindowText("2011-3-31");
    click(view->Button(CTevrinAllDataView::IDC_SEARCH));
    ASSERT_EQ(view->List()->GetItemCount(), 4);
    // Someone else's period, as the Print & Export dialog computes it.
    PeriodState::m_bExplicit = 0;
    g_dataManager.CalcStatistics();
    ASSERT_EQ(PeriodState::m_nDayCount, 29);
    // RecomputePeriod recomputes from this view's own pickers, so the shared state goes back to 4
    // days and the table agrees.
    view->RecomputePeriod();
    EXPECT_EQ(PeriodState::m_nDayCount, 4);
    EXPECT_EQ(view->List()->GetItemCount(), 4);
    EXPECT_EQ(view->List()->GetItemText(0, 1), "28-03-2011");
}

TEST_F(ReviewFrame, UserComboSwitchesTheUserAndGoesBackToTheDefaultPeriod) {
    // A single reading gives bob's file a newest day, which ends his default period.
    qvtest::WriteWholeFile(m_env.userDataDir() + "/bob.vxr", "0101201005050700123000");
    m_frame->SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, FC_SHOW_ALL_DATA);
    CTevrinAllDataView* view = allData();
    ASSERT_EQ(view->UserCombo()->count(), 2);
    // bob sorts before anna, so anna, the current user, is index 1.
    EXPECT_EQ(view->UserCombo()->currentIndex(), 1);
    // The long period is chosen first, to show that switching user drops it.
    emit view->PeriodCombo()->activated(4);
    view->UserCombo()->setCurrentIndex(0);
    emit view->UserCombo()->activated(0);
    EXPECT_EQ(g_strCurrentUser, "bob");
    EXPECT_EQ(view->UserCombo()->currentText().toStdString(), "bob");
    EXPECT_EQ(view->PeriodCombo()->currentIndex(), 1);
    ASSERT_EQ(view->List()->GetItemCount(), 29);
    // Bob has no profile file yet: the defaults, year first.
    EXPECT_EQ(view->List()->GetItemText(28, 1), "2010-05-05");
}

TEST_F(ReviewFrame, ExportAndMailStartTheirReports) {
    m_frame->SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, FC_SHOW_ALL_DATA);
    // The mail goes to a stand-in xdg-email, first on PATH, that records it was started.
    const std::string bin = m_env.root() + "/bin";
    // The bin folder is put first on PATH below, so the mail button finds this script before any
    // system xdg-email.
    platform::EnsureFolder(bin);
    std::string script = bin + "/xdg-email";
    std::string mark = m_env.root() + "/mail-started";
    qvtest::WriteWholeFile(script, "#!/bin/sh\ntouch '" + mark + "'\nexit 0\n");
    ::chmod(script.c_str(), 0755);
    const char* oldPath = std::getenv("PATH");
    // An unset PATH is kept as empty, so the later restore sets PATH to "".
    const std::string savedPath = oldPath ? oldPath : "";
    setenv("PATH", (bin + ":" + savedPath).c_str(), 1);
    {
        // The answerer exists while the click runs, so any modal dialog the mail action opens is
        // answered and the wait can see the mark file appear within 5 seconds.
        qvtest::ModalAnswerer answerer;
        qvtest::ClickLater(allData()->Button(CTevrinAllDataView::IDC_MAIL));
        EXPECT_TRUE(qvtest::WaitUntil([&] { return qvtest::FileExists(mark); }, 5000));
    }
    // Mailing first writes the current user's readings to Mail/<user>.csv.
    EXPECT_TRUE(qvtest::FileExists(m_env.userDataDir() + "/Mail/anna.csv"));
    setenv("PATH", savedPath.c_str(), 1);

    // Export without readings: the "no data" message and nothing else.
    g_dataManager.ReplaceReadings({});
    m_frame->SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, FC_SHOW_SUMMARY);
    qvtest::ModalAnswerer answerer;
    qvtest::ClickLater(summary()->Button(CTevrinSummaryView::IDC_EXPORT));
    ASSERT_TRUE(qvtest::WaitUntil([&] { return !answerer.texts().empty(); }, 3000));
    EXPECT_EQ(answerer.texts()[0], Shown(QuestionText(54)));
}

TEST_F(ReviewFrame, DoubleClickOnADateListsThatDay) {
    m_frame->SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, FC_SHOW_ALL_DATA);
    CListCtrlExt* list = allData()->List();
    // Only a double-click on the date column (1) of a real row opens the day's list. Other
    // columns, row -1 and column -1 must open nothing.
    const struct {
        int row, column;
        bool opens;
    } cases[] = {{28, 1, true},  {0, 1, true},    {5, 1, true},   {28, 0, false},
                 {28, 2, false}, {28, 10, false}, {-1, 1, false}, {28, -1, false}};
    for (const auto& c : cases) {
        // -7 is a value no row and no "no row" (-1) can take, so an unchanged -7 proves that
        // nothing set the selected day.
        int opened = 0, dayRow = -7;
        qvtest::ModalAnswerer answerer([&](QWidget* w) {
            auto* dlg = qobject_cast<CDataListDlg*>(w);
            if (!dlg)
                return false;
            ++opened;
            // Read inside the handler, while the dialog is up, so it is the row the dialog was
            // opened for.
            dayRow = g_nSelectedDayRow;
            dlg->reject();
            return true;
        });
        g_nSelectedDayRow = -7;
        emit list->ItemDblClick(c.row, c.column);
        EXPECT_EQ(opened, c.opens ? 1 : 0) << c.row << ", " << c.column;
        EXPECT_EQ(dayRow, c.opens ? c.row : -7) << c.row << ", " << c.column;
    }
}

// On the 800 by 600 screen the frame's page scrolls, and the table of a long
// period scrolls in it. A row cut by the page's lower edge, or by the table's
// own, is double-clicked where it shows, after a first click on it: the click
// scrolls neither the page nor the table under the pointer, and the
// double-click lists the day that was under the pointer. Closing the list of
// data leaves the page where it was.
TEST_F(ReviewFrame, OnASmallScreenADoubleClickOnARowCutByAnEdgeListsThatDay) {
    QScreen* small = nullptr;
    for (QScreen* s : QGuiApplication::screens())
        if (s->name() == QLatin1String("small"))
            small = s;
    if (small == nullptr)
        GTEST_SKIP() << "the test screens need the offscreen platform of the test program";
    m_frame->hide();
    // Moved 20 pixels inside the small screen, so the frame is sized for 800 by 600 and its page
    // scrolls.
    m_frame->move(small->availableGeometry().topLeft() + QPoint(20, 20));
    ASSERT_TRUE(qvtest::ShowActive(m_frame.get()));
    m_frame->SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, FC_SHOW_ALL_DATA);
    // ScreenFitArea is the scroll area that holds the whole page when it does not fit the screen.
    auto* page = m_frame->findChild<QScrollArea*>(QStringLiteral("ScreenFitArea"));
    ASSERT_NE(page, nullptr);
    CListCtrlExt* list = allData()->List();
    QWidget* rows = list->viewport();
    ASSERT_GT(list->GetItemCount(), 20);
    QScrollBar* pageBar = page->verticalScrollBar();
    QScrollBar* tableBar = list->verticalScrollBar();
    // The middle of the date column, the only column whose double-click lists a day.
    const int dateX = list->columnViewportPosition(1) + list->columnWidth(1) / 2;

    // The lower edge that cuts the rows: the page's when it hides the table's
    // own, in the table's coordinates.
    auto lowerEdge = [&] {
        // Maps the bottom of the page's viewport into the table's viewport coordinates. Below the
        // table it exceeds the table's height, and the minimum then takes the table's own edge.
        // For example, a page bottom at 420 over a table 300 high gives 300.
        const int pageEdge = rows->mapFrom(page->viewport(), QPoint(0, page->viewport()->height())).y();
        return std::min(pageEdge, rows->height());
    };
    const struct {
        const char* edge;
        bool pageAtBottom;
    } cases[] = {{"the page's edge", false}, {"the table's edge", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edge);
        // The focus elsewhere, so that the click gives it to the table.
        allData()->Button(CTevrinAllDataView::IDC_SEARCH)->setFocus(Qt::OtherFocusReason);
        // The table is scrolled 3 pixels, so its first row is itself cut at the top.
        tableBar->setValue(3);
        pageBar->setValue(c.pageAtBottom ? pageBar->maximum() : 0);
        // Where the page's edge falls near a row's border, the page goes half a
        // row on; the table's own edge shows the top 3 pixels of a row.
        for (int tries = 0; tries < 2; ++tries) {
            const int edge = lowerEdge();
            const int top = list->rowViewportPosition(list->rowAt(edge - 1));
            // A usable cut shows at least 3 pixels of the row and hides at least 3. For example,
            // with 20-pixel rows and a row top at 100, an edge at 101 or 119 fails and one at 110
            // passes.
            if (edge - top >= 3 && top + list->rowHeight(0) - edge >= 3)
                break;
            // With the page at its bottom only the table's edge can cut. If that leaves no cut
            // row, the page cannot move to make one.
            ASSERT_FALSE(c.pageAtBottom) << "the table shows no row cut by its own edge";
            // Half a row moves the page's edge away from a row border.
            pageBar->setValue(pageBar->value() + list->rowHeight(0) / 2);
        }
        const int edge = lowerEdge();
        const int row = list->rowAt(edge - 1);
        const int top = list->rowViewportPosition(row);
        ASSERT_GE(row, 0);
        ASSERT_LT(edge, top + list->rowHeight(row)) << "the row is not cut";
        // The pointer on the part of the row that shows, where it stays.
        const QPoint pointer = rows->mapToGlobal(QPoint(dateX, (top + edge) / 2));
        const int pageBefore = pageBar->value();
        const int tableBefore = tableBar->value();

        std::vector<int> listed;
        qvtest::ModalAnswerer answerer([&](QWidget* w) {
            auto* dlg = qobject_cast<CDataListDlg*>(w);
            if (!dlg)
                return false;
            listed.push_back(g_nSelectedDayRow);
            dlg->reject();
            return true;
        });
        // A single click first, which must move neither scroll bar.
        QTest::mouseClick(rows, Qt::LeftButton, {}, rows->mapFromGlobal(pointer));
        EXPECT_EQ(pageBar->value(), pageBefore);
        EXPECT_EQ(tableBar->value(), tableBefore);
        // Press, release, double-click, release is the order in which Qt delivers a real
        // double-click.
        QTest::mousePress(rows, Qt::LeftButton, {}, rows->mapFromGlobal(pointer));
        QTest::mouseRelease(rows, Qt::LeftButton, {}, rows->mapFromGlobal(pointer));
        QTest::mouseDClick(rows, Qt::LeftButton, {}, rows->mapFromGlobal(pointer));
        QTest::mouseRelease(rows, Qt::LeftButton, {}, rows->mapFromGlobal(pointer));
        // The double-click itself may bring its row whole into view, once the
        // row under the pointer has been taken.
        EXPECT_EQ(listed, std::vector<int>{row});
        EXPECT_EQ(pageBar->value(), pageBefore);
    }
}

// The table from statistics set by hand: texts and colours of the means.
class DailyTableFill : public ReviewFrame {
protected:
    // Sets the limits, the unit and year-first dates, starts the period on 1 March with one day
    // per mean, gives each nonzero mean a count of 1 so that zero stays an empty day, and then
    // fills the table from those statistics alone.
    void fill(const std::vector<int>& dayMeans, int low, int high, int mmol) {
        g_dataManager.m_profile.m_nLimit[LIMIT_LOW] = low;
        g_dataManager.m_profile.m_nLimit[LIMIT_HIGH] = high;
        g_dataManager.m_profile.m_bMmol = mmol;
        g_dataManager.m_profile.m_nDateFormat = 0;
        PeriodState::m_dtStart = COleDateTime(2011, 3, 1, 0, 0, 0);
        PeriodState::m_nDayCount = static_cast<int>(dayMeans.size());
        for (std::size_t d = 0; d < dayMeans.size(); ++d) {
            g_dayStats[d] = SlotStats();
            g_dayStats[d].m_nMean = dayMeans[d];
            g_dayStats[d].m_nCount = dayMeans[d] ? 1 : 0;
        }
        allData()->FillDailyTable();
    }
};

TEST_F(DailyTableFill, AverageColoursAgainstTheLimitsInTheUnitShown) {
    const struct {
        int mean, low, high, mmol;
        const char* text;
        QColor colour;
    } cases[] = {
        {155, 65, 155, 0, "155", kOrangeRed}, // at the high limit
        {65, 65, 155, 0, " 65", kBlue},       // at the low limit
        {66, 65, 155, 0, " 66", kForestGreen},  {154, 65, 155, 0, "154", kForestGreen},
        {600, 65, 155, 0, "Hi", kOrangeRed},    {10, 65, 155, 0, "Lo", kBlue},
        {100, 70, 180, 1, "5.5", kForestGreen}, {600, 70, 180, 1, "Hi", kOrangeRed},
        {180, 70, 180, 1, "10.0", kOrangeRed}, // 9.98 shows as 10.0, as does the limit
        {179, 70, 180, 1, "9.9", kForestGreen}, {70, 70, 180, 1, "3.9", kBlue},
        {178, 70, 179, 1, "9.9", kOrangeRed}, // below the limit in mg/dL, both 9.9 as shown
    };
    for (const auto& c : cases) {
        // Both days get the same mean, so the text and colour are checked on a grey and a plain
        // row alike. Each fill overwrites the previous case.
        fill({c.mean, c.mean}, c.low, c.high, c.mmol);
        CListCtrlExt* list = allData()->List();
        for (int row = 0; row < 2; ++row) {
            EXPECT_EQ(list->GetItemText(row, 10), c.text) << c.mean << " mmol " << c.mmol;
            EXPECT_EQ(TextColour(list, row, 10), c.colour) << c.mean << " mmol " << c.mmol;
        }
    }
    EXPECT_EQ(allData()->List()->GetItemText(1, 1), "2011-03-03");
}

TEST(TextFit, HeadingsBreakAtLineBreaksBlanksAndParentheses) {
    // Width 1 forces a break at every point where the wrapper may break. Width 1000 shows that it
    // breaks only at CRLF, which becomes LF.
    const QFontMetrics metrics(MakeFont("SYSTEM", 14, 400));
    const struct {
        const char* text;
        int width;
        const char* wrapped;
    } cases[] = {
        {"before meal\r\n(morning)", 1000, "before meal\n(morning)"},
        {"dawn(early morning)", 1000, "dawn(early morning)"},
        {"dawn(early morning)", 1, "dawn\n(early\nmorning)"},
        {"before sleep", 1, "before\nsleep"},
        {"No", 1, "No"},
        {"(frühmorgens)", 1, "(frühmorgens)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WrapHeading(QString::fromUtf8(c.text), metrics, c.width).toStdString(), c.wrapped)
            << c.text;
    // A word longer than the column makes the column wider, never the word cut.
    QString word = QStringLiteral("(frühmorgens)");
    // Strictly greater: the column takes the unbroken word plus some margin.
    EXPECT_GT(WidthNeeded({word}, metrics), metrics.horizontalAdvance(word));
}

TEST(TextFit, FontShrinksOnlyUntilTheTextFits) {
    QFont font = MakeFont("SYSTEM", 21, 400);
    const QString text = QStringLiteral("24 semaines");
    const int full = QFontMetrics(font).horizontalAdvance(text);
    // At the text's own width the font keeps its size. At two thirds it shrinks until the text
    // fits.
    EXPECT_EQ(FontToFit(font, {text}, full).pixelSize(), font.pixelSize());
    QFont smaller = FontToFit(font, {text}, full * 2 / 3);
    EXPECT_LT(smaller.pixelSize(), font.pixelSize());
    EXPECT_LE(QFontMetrics(smaller).horizontalAdvance(text), full * 2 / 3);
    // The fourth argument is the smallest pixel size. Width 1 cannot be met, so the result stops
    // at 8.
    EXPECT_EQ(FontToFit(font, {text}, 1, 8).pixelSize(), 8) << "never below the smallest size";
}

TEST(AllDataMeanText, ValuesUnitsAndEmptyCells) {
    const struct {
        int value;
        BOOL mmol;
        const char* text;
    } cases[] = {{0, FALSE, ""},     {0, TRUE, ""},      {600, FALSE, "Hi"}, {600, TRUE, "Hi"},
                 {10, FALSE, "Lo"},  {10, TRUE, "Lo"},   {95, FALSE, " 95"}, {100, TRUE, "5.5"},
                 {11, FALSE, " 11"}, {599, TRUE, "33.2"}};
    for (const auto& c : cases)
        EXPECT_EQ(CTevrinAllDataView::MeanText(c.value, c.mmol), c.text) << c.value << " " << c.mmol;
}

} // namespace
