#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "controls/date_time_edit_ctrl.h"
#include "controls/image_button.h"
#include "controls/list_ctrl_ext.h"
#include "core/data_manager.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "core/newest_reading.h"
#include "core/reading_file_format.h"
#include "core/statistics_tables.h"
#include "platform/file_io.h"
#include "tests/test_support.h"
#include "tests/ui/ui_test_support.h"
#include "views/data_list_dlg.h"

namespace {

// Records the frame commands; on a refresh it recomputes the default period as
// the daily table does, which leaves other tables than the dialog's behind.
class RefreshingFrame : public CFrameLink {
public:
    LRESULT SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_FRAME_COMMAND && wParam == FRAME_COMMAND_KEY) {
            m_commands.push_back(static_cast<int>(lParam));
            if (lParam == FC_REFRESH_VIEW) {
                StoreNewestReadingDate();
                g_dataManager.CalcStatistics();
            }
        }
        return 0;
    }
    void SetProcessText(const CString&) override {}
    std::vector<int> m_commands;
};

// One 22-character record: code, meal digit, date-time, value, trailing number.
std::string Rec(const char* code, char meal, const char* dateTime, const char* value,
                const char* trailer = "000") {
    return std::string(code) + meal + dateTime + value + trailer;
}

std::string Join(const std::vector<std::string>& records) {
    std::string s;
    for (const std::string& r : records)
        s += r;
    return s;
}

class DataListDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        qvtest::UseTestFolders(m_env);
        g_strCurrentUser = "anna01";
        UserProfile& p = g_dataManager.m_profile;
        p.SetMissingFileDefaults();
        p.m_nDateFormat = 0;
        p.m_b24Hour = 1;
        p.m_bMmol = 0;
        p.m_nLimit[LIMIT_LOW] = 70;
        p.m_nLimit[LIMIT_HIGH] = 180;
        m_savedRow = g_nSelectedDayRow;
        SetFrameLink(&m_frame);
    }
    void TearDown() override {
        SetFrameLink(nullptr);
        g_nSelectedDayRow = m_savedRow;
        PeriodState::m_bExplicit = 0;
        ::chmod(m_env.userDataDir().c_str(), 0755);
    }

    std::string readingsFile() const { return m_env.userDataDir() + "/anna01.vxr"; }
    void load(const std::vector<std::string>& records) {
        qvtest::WriteWholeFile(readingsFile(), Join(records));
        g_dataManager.LoadReadings();
    }
    // The daily table's period: start excluded, end included.
    void showPeriod(int y0, int m0, int d0, int y1, int m1, int d1) {
        qvtest::ShowPeriod(y0, m0, d0, y1, m1, d1);
    }
    static std::vector<std::string> rowTexts(const CDataListDlg& dlg, int row) {
        std::vector<std::string> t;
        for (int c = 0; c < 5; ++c)
            t.push_back(dlg.List()->GetItemText(row, c));
        return t;
    }
    static std::vector<std::string> column(const CDataListDlg& dlg, int col) {
        std::vector<std::string> t;
        for (int r = 0; r < dlg.List()->GetItemCount(); ++r)
            t.push_back(dlg.List()->GetItemText(r, col));
        return t;
    }
    static void search(CDataListDlg& dlg, const char* start, const char* end) {
        dlg.StartPicker()->SetWindowText(start);
        dlg.EndPicker()->SetWindowText(end);
        dlg.OnSearch();
    }
    int refreshes() const {
        int n = 0;
        for (int c : m_frame.m_commands)
            n += c == FC_REFRESH_VIEW;
        return n;
    }

    qvtest::IsolatedEnvironment m_env;
    qvtest::ReportGlobals m_globals;
    RefreshingFrame m_frame;
    int m_savedRow = 0;
};

// Four readings of 5 March 2024 that look alike in pairs: a typed-in copy of a
// meter reading in the same minute, and 99 and 100 mg/dL (both 5.5 mmol/L).
const std::string kTyped = Rec("121", '1', "202403050730", "100", "100");
const std::string kMeter = Rec("001", '1', "202403050730", "100");
const std::string k99 = Rec("001", '1', "202403051200", "099");
const std::string k100 = Rec("001", '1', "202403051200", "100");

TEST_F(DataListDlgTest, DeleteRemovesExactlyTheRowsReading) {
    // Listed in reading order: typed-in first, then 12:00 100, 12:00 99, 07:30.
    const std::vector<std::string> mixed = {kMeter, k99, kTyped, k100};
    // Two meter readings of 07:30 and 100 that differ only in their trailing
    // number, in a file in reading order as a save leaves it: listed as they stand.
    const std::string kMeter7 = Rec("001", '1', "202403050730", "100", "007");
    const std::vector<std::string> twins = {kTyped, k100, k99, kMeter, kMeter7};
    struct Case {
        const std::vector<std::string>* file;
        int row;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {&mixed, 0, {k100, k99, kMeter}},          {&mixed, 1, {kTyped, k99, kMeter}},
        {&mixed, 2, {kTyped, k100, kMeter}}, // the 99 row, though the 100 row reads the same
        {&mixed, 3, {kTyped, k100, k99}},    // the meter's 07:30, though the typed-in copy reads the same
        {&twins, 4, {kTyped, k100, k99, kMeter}}, // the second of the two: trailing number 007
        {&twins, 3, {kTyped, k100, k99, kMeter7}},
    };
    for (const Case& c : cases) {
        g_dataManager.m_profile.m_bMmol = 1;
        load(*c.file);
        showPeriod(2024, 3, 1, 2024, 3, 10); // 5 March is day 3
        g_nSelectedDayRow = 3;
        CDataListDlg dlg;
        const int n = static_cast<int>(c.file->size());
        ASSERT_EQ(dlg.List()->GetItemCount(), n);
        // Rows that read the same: 12:00 100 and 99, and the two of 07:30.
        const std::pair<int, int> at0730 = c.file == &mixed ? std::pair{0, 3} : std::pair{3, 4};
        for (const auto& [r1, r2] : {std::pair{1, 2}, at0730}) {
            const std::vector<std::string> a = rowTexts(dlg, r1), b = rowTexts(dlg, r2);
            EXPECT_EQ(std::vector<std::string>(a.begin() + 1, a.end()),
                      std::vector<std::string>(b.begin() + 1, b.end()));
        }
        EXPECT_EQ(dlg.List()->GetItemText(1, 3), "5.5");

        qvtest::ModalAnswerer yes;
        const QPoint at = dlg.List()->visualRect(dlg.List()->GetListModel()->index(c.row, 2)).center();
        dlg.show();
        QTest::mouseDClick(dlg.List()->viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(yes.texts(), std::vector<std::string>{"Do you want to delete the selected data?"});
        EXPECT_EQ(qvtest::ReadWholeFile(readingsFile()), Join(c.left)) << "row " << c.row;
        EXPECT_EQ(dlg.List()->GetItemCount(), n - 1);
        std::vector<std::string> numbers;
        for (int r = 1; r < n; ++r)
            numbers.push_back(std::to_string(r));
        EXPECT_EQ(column(dlg, 0), numbers);
    }
}

TEST_F(DataListDlgTest, RowsKeepTheirReadingWhenSortedAndAnswerNoKeepsIt) {
    load({kMeter, k99, kTyped, k100});
    showPeriod(2024, 3, 1, 2024, 3, 10);
    g_nSelectedDayRow = 3;
    CDataListDlg dlg;
    { // "No": nothing changes.
        qvtest::ModalAnswerer no([](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box)
                return false;
            box->button(QMessageBox::No)->click();
            return true;
        });
        dlg.OnListDblClk(0, 0);
        EXPECT_EQ(qvtest::ReadWholeFile(readingsFile()), Join({kMeter, k99, kTyped, k100})); // untouched
        EXPECT_EQ(dlg.List()->GetItemCount(), 4);
    }
    // Twice by "No." turns the rows round whichever way the first click sorts;
    // the row numbered 4 is the meter's 07:30 reading.
    dlg.List()->SortByColumn(0, TRUE);
    dlg.List()->SortByColumn(0, TRUE);
    int row4 = -1;
    for (int r = 0; r < 4; ++r)
        if (dlg.List()->GetItemText(r, 0) == "4")
            row4 = r;
    ASSERT_GE(row4, 0);
    // Through the mouse, as the user does it.
    qvtest::ModalAnswerer yes;
    dlg.show();
    const QPoint at = dlg.List()->visualRect(dlg.List()->GetListModel()->index(row4, 1)).center();
    QTest::mouseDClick(dlg.List()->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(qvtest::ReadWholeFile(readingsFile()), Join({kTyped, k100, k99}));
}

// A click on a column heading sorts by that column, a second click turns the
// order round; the rows keep their readings.
TEST_F(DataListDlgTest, HeadingClicksSortAndTurnTheOrderRound) {
    const std::string early = Rec("001", '1', "202403050700", "102");
    const std::string noon = Rec("001", '2', "202403051200", "095");
    const std::string late = Rec("001", '4', "202403051900", "150");
    load({late, noon, early});
    showPeriod(2024, 3, 1, 2024, 3, 10);
    g_nSelectedDayRow = 3;
    CDataListDlg dlg;
    ASSERT_EQ(column(dlg, 3), (std::vector<std::string>{"150", "095", "102"})); // newest first
    struct Step {
        int heading;
        std::vector<std::string> values;
        std::vector<std::string> numbers;
    };
    const Step steps[] = {
        {3, {"095", "102", "150"}, {"2", "3", "1"}}, {3, {"150", "102", "095"}, {"1", "3", "2"}},
        {0, {"150", "095", "102"}, {"1", "2", "3"}}, {0, {"102", "095", "150"}, {"3", "2", "1"}},
        {2, {"102", "095", "150"}, {"3", "2", "1"}}, // 07:00, 12:00, 19:00
    };
    for (const Step& step : steps) {
        qvtest::ClickHeaderSection(dlg.List()->horizontalHeader(), step.heading);
        EXPECT_EQ(column(dlg, 3), step.values) << "heading " << step.heading;
        EXPECT_EQ(column(dlg, 0), step.numbers) << "heading " << step.heading;
    }
    // The middle row (12:00, 095) is deleted, and only it.
    qvtest::ModalAnswerer yes;
    const QPoint at = dlg.List()->visualRect(dlg.List()->GetListModel()->index(1, 1)).center();
    QTest::mouseDClick(dlg.List()->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(qvtest::ReadWholeFile(readingsFile()), Join({late, early}));
}

// A click on a heading orders the rows by what the column means, in every date
// format, clock, unit and language: dates by date and time, times by the time of
// day, results by value with "Lo" lowest and "Hi" highest (mmol/L by tenths), the
// meal column by its label's words. Six readings, each with its own value so that
// the results column tells the rows apart (mmol/L: 095 is 5.3, 099 5.5, 222 12.3,
// 231 12.8), listed by a query over the whole year they span.
TEST_F(DataListDlgTest, HeadingClicksOrderByWhatTheColumnMeans) {
    const std::vector<std::string> records = {
        Rec("001", '0', "202510010900", "010"), Rec("001", '1', "202609300700", "600"),
        Rec("001", '2', "202601151830", "222"), Rec("001", '3', "202601150645", "231"),
        Rec("001", '4', "202512241200", "099"), Rec("001", '5', "202603012310", "095"),
    };
    struct Case {
        int dateFormat, b24Hour, bMmol, lang; // lang 1 English, 3 German
        int heading;
        std::vector<std::string> sorted;  // the heading's column, ascending
        std::vector<std::string> results; // the results column in the same order
    };
    const std::vector<std::string> byDate = {"Lo", "099", "231", "222", "095", "Hi"};
    const Case cases[] = {
        {2,
         1,
         0,
         1,
         1,
         {"01-10-2025", "24-12-2025", "15-01-2026", "15-01-2026", "01-03-2026", "30-09-2026"},
         byDate},
        {1,
         1,
         0,
         1,
         1,
         {"10-01-2025", "12-24-2025", "01-15-2026", "01-15-2026", "03-01-2026", "09-30-2026"},
         byDate},
        {0,
         1,
         0,
         1,
         1,
         {"2025-10-01", "2025-12-24", "2026-01-15", "2026-01-15", "2026-03-01", "2026-09-30"},
         byDate},
        {0,
         0,
         0,
         1,
         2,
         {"06:45 AM", "07:00 AM", "09:00 AM", "12:00 PM", "06:30 PM", "11:10 PM"},
         {"231", "Hi", "Lo", "099", "222", "095"}},
        {0, 1, 0, 1, 3, {"Lo", "095", "099", "222", "231", "Hi"}, {"Lo", "095", "099", "222", "231", "Hi"}},
        {0,
         1,
         1,
         1,
         3,
         {"Lo", "5.3", "5.5", "12.3", "12.8", "Hi"},
         {"Lo", "5.3", "5.5", "12.3", "12.8", "Hi"}},
        {0,
         1,
         0,
         1,
         4,
         {"after exercise", "after meal", "after medicine", "before meal", "control solution", "not chosen"},
         {"099", "222", "231", "Hi", "095", "Lo"}},
        {0,
         1,
         0,
         3,
         4,
         {"Kontrolllösung", "nach dem Essen", "nach Medikament", "nach Sport", "nicht gewählt",
          "vor dem Essen"},
         {"095", "222", "231", "099", "Lo", "Hi"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("heading " + std::to_string(c.heading) + ", date format " +
                     std::to_string(c.dateFormat) + ", mmol " + std::to_string(c.bMmol) + ", language " +
                     std::to_string(c.lang));
        qvtest::LanguageTablesGuard guard;
        g_dataManager.LoadLanguageList();
        qvtest::LoadAllTexts(c.lang);
        UserProfile& p = g_dataManager.m_profile;
        p.m_nDateFormat = c.dateFormat;
        p.m_b24Hour = c.b24Hour;
        p.m_bMmol = c.bMmol;
        load(records);
        showPeriod(2026, 9, 1, 2026, 9, 30);
        g_nSelectedDayRow = 28;
        CDataListDlg dlg;
        dlg.show();
        dlg.StartPicker()->SetWindowText("2025-10-1");
        dlg.EndPicker()->SetWindowText("2026-9-30");
        QTest::mouseClick(dlg.SearchButton(), Qt::LeftButton);
        ASSERT_EQ(dlg.List()->GetItemCount(), 6);

        qvtest::ClickHeaderSection(dlg.List()->horizontalHeader(), c.heading);
        EXPECT_EQ(column(dlg, c.heading), c.sorted);
        EXPECT_EQ(column(dlg, 3), c.results);
        // The second click turns the order round.
        qvtest::ClickHeaderSection(dlg.List()->horizontalHeader(), c.heading);
        EXPECT_EQ(column(dlg, 3), std::vector<std::string>(c.results.rbegin(), c.results.rend()));
    }
}

// Readings that moved after the list was made are found again by their whole
// record: of two that differ only in their trailing number, deleting the row of
// either keeps exactly the other one.
TEST_F(DataListDlgTest, ReadingsMovedSinceTheListWasMadeAndTrailersTellApart) {
    const std::string meter7 = Rec("001", '1', "202403050730", "100", "007");
    const std::string later = Rec("121", '1', "202403090800", "130", "100");
    std::vector<std::string> kept; // the file after deleting row 1, then row 2
    for (int row : {1, 2}) {
        SCOPED_TRACE("row " + std::to_string(row));
        load({kMeter, meter7, k99});
        showPeriod(2024, 3, 1, 2024, 3, 10);
        g_nSelectedDayRow = 3;
        // A reading arrives in front after the statistics: every position moves.
        std::vector<ReadingRecord> readings = g_dataManager.Readings();
        readings.insert(readings.begin(), ParseReadingRecord(later.data()));
        g_dataManager.ReplaceReadings(std::move(readings));
        CDataListDlg dlg;
        ASSERT_EQ(dlg.List()->GetItemCount(), 3); // 12:00 99, then the two 07:30 rows
        const std::vector<std::string> a = rowTexts(dlg, 1), b = rowTexts(dlg, 2);
        EXPECT_EQ(std::vector<std::string>(a.begin() + 1, a.end()),
                  std::vector<std::string>(b.begin() + 1, b.end()));

        qvtest::ModalAnswerer yes;
        dlg.show();
        const QPoint at = dlg.List()->visualRect(dlg.List()->GetListModel()->index(row, 2)).center();
        QTest::mouseDClick(dlg.List()->viewport(), Qt::LeftButton, {}, at);
        kept.push_back(qvtest::ReadWholeFile(readingsFile()));
        EXPECT_TRUE(kept.back() == Join({later, k99, kMeter}) || kept.back() == Join({later, k99, meter7}))
            << kept.back();

        const QPoint first = dlg.List()->visualRect(dlg.List()->GetListModel()->index(0, 2)).center();
        QTest::mouseDClick(dlg.List()->viewport(), Qt::LeftButton, {}, first); // 99, found again too
        EXPECT_EQ(qvtest::ReadWholeFile(readingsFile()), kept.back().substr(0, 22) + kept.back().substr(44));
    }
    EXPECT_NE(kept[0], kept[1]) << "both rows deleted the same twin";
}

TEST_F(DataListDlgTest, FailedSaveKeepsTheReadingAndSaysSo) {
    enum Fault { FolderInTheWay, UnwritableReading, ReadOnlyFolder };
    for (Fault fault : {FolderInTheWay, UnwritableReading, ReadOnlyFolder}) {
        if (fault == ReadOnlyFolder && ::geteuid() == 0)
            continue; // permissions do not hold for root
        SCOPED_TRACE(fault);
        load({k99, kMeter});
        if (fault == FolderInTheWay) {
            // The rewrite cannot replace a folder: the old file must not be gone first.
            platform::RemoveFile(readingsFile());
            platform::EnsureFolder(readingsFile());
            qvtest::WriteWholeFile(readingsFile() + "/keep", "x");
        } else if (fault == UnwritableReading) {
            ReadingRecord bad = g_dataManager.Readings()[0];
            bad.m_strDateTime = "2024030112"; // too short for its field: nothing is written
            std::vector<ReadingRecord> readings = g_dataManager.Readings();
            readings.push_back(bad);
            g_dataManager.ReplaceReadings(std::move(readings));
        } else {
            ::chmod(m_env.userDataDir().c_str(), 0555);
        }
        const std::vector<ReadingRecord> before = g_dataManager.Readings();
        showPeriod(2024, 3, 1, 2024, 3, 10);
        g_nSelectedDayRow = 3;
        m_frame.m_commands.clear();
        CDataListDlg dlg;
        ASSERT_EQ(dlg.List()->GetItemCount(), 2);

        qvtest::ModalAnswerer answers;
        dlg.OnListDblClk(1, 1);
        EXPECT_EQ(answers.texts(), (std::vector<std::string>{"Do you want to delete the selected data?",
                                                             "The blood glucose data could not be saved."}));
        ASSERT_EQ(g_dataManager.Readings().size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(g_dataManager.Readings()[i].m_strDateTime, before[i].m_strDateTime);
        EXPECT_EQ(dlg.List()->GetItemCount(), 2);
        EXPECT_EQ(refreshes(), 0);
        if (fault == FolderInTheWay)
            EXPECT_TRUE(qvtest::FileExists(readingsFile() + "/keep"));
        else
            EXPECT_EQ(qvtest::ReadWholeFile(readingsFile()), Join({k99, kMeter}));

        // The reading is still there to delete once the fault is gone.
        ::chmod(m_env.userDataDir().c_str(), 0755);
        if (fault == FolderInTheWay) {
            platform::RemoveFile(readingsFile() + "/keep");
            ::rmdir(readingsFile().c_str());
        }
        g_dataManager.ReplaceReadings(
            {g_dataManager.Readings().begin(), g_dataManager.Readings().begin() + 2});
        qvtest::ModalAnswerer again;
        dlg.OnListDblClk(1, 1);
        EXPECT_EQ(qvtest::ReadWholeFile(readingsFile()), k99);
        EXPECT_EQ(refreshes(), 1);
    }
}

TEST_F(DataListDlgTest, SearchListsTheDaysFromStartThroughEnd) {
    load({Rec("001", '1', "202403040700", "101"), Rec("001", '1', "202403050700", "102"),
          Rec("001", '1', "202403060700", "103"), Rec("001", '1', "202403070700", "104"),
          Rec("001", '1', "202312310700", "105"), Rec("001", '1', "202401010700", "106")});
    showPeriod(2024, 3, 1, 2024, 3, 10);
    g_nSelectedDayRow = 3;
    struct Case {
        const char* start;
        const char* end;
        std::vector<std::string> values; // in the readings' order
        std::size_t days;
    };
    const Case cases[] = {
        {"2024-3-5", "2024-3-6", {"103", "102"}, 2},
        {"2024-3-5", "2024-3-5", {"102"}, 1},
        {"2024-3-1", "2024-3-4", {"101"}, 4},
        {"2023-12-31", "2024-1-1", {"106", "105"}, 2},
        {"2024-3-5 23:00", "2024-3-6 01:00", {"103", "102"}, 2},                   // the times are left out
        {"2023-3-7", "2024-3-7", {"104", "103", "102", "101", "106", "105"}, 367}, // 366 days apart
    };
    CDataListDlg dlg;
    for (const Case& c : cases) {
        qvtest::ModalAnswerer none;
        search(dlg, c.start, c.end);
        EXPECT_TRUE(none.texts().empty());
        EXPECT_EQ(dlg.m_nListMode, 1);
        EXPECT_EQ(column(dlg, 3), c.values) << c.start << " ~ " << c.end;
        ASSERT_EQ(g_dataManager.m_vecPeriodDates.size(), c.days);
        EXPECT_EQ(g_dataManager.m_vecPeriodReadings.size(), c.values.size());
    }
    EXPECT_EQ(g_dataManager.m_vecPeriodDates.front(), "20230307");
    EXPECT_EQ(g_dataManager.m_vecPeriodDates.back(), "20240307");
}

TEST_F(DataListDlgTest, DeletionsFromAQueryTakeTheirRowsReadings) {
    const std::string a = Rec("001", '1', "202403070700", "104");
    const std::string b = Rec("001", '1', "202403060700", "103");
    const std::string c = Rec("001", '1', "202403050700", "102");
    const std::string d = Rec("001", '1', "202403040700", "101");
    load({a, b, c, d});
    showPeriod(2024, 3, 1, 2024, 3, 10);
    g_nSelectedDayRow = 3;
    CDataListDlg dlg;
    search(dlg, "2024-3-5", "2024-3-7");
    ASSERT_EQ(column(dlg, 3), (std::vector<std::string>{"104", "103", "102"}));
    qvtest::ModalAnswerer yes;
    dlg.OnListDblClk(0, 1); // 104: every later reading moves up one place
    EXPECT_EQ(qvtest::ReadWholeFile(readingsFile()), Join({b, c, d}));
    EXPECT_EQ(column(dlg, 3), (std::vector<std::string>{"103", "102"}));
    dlg.OnListDblClk(1, 1); // 102
    EXPECT_EQ(qvtest::ReadWholeFile(readingsFile()), Join({b, d}));
    EXPECT_EQ(column(dlg, 3), std::vector<std::string>{"103"});
    EXPECT_EQ(g_dataManager.m_vecPeriodReadings.size(), 1u);
    EXPECT_EQ(refreshes(), 2);
}

TEST_F(DataListDlgTest, RefusedDatesLeaveTheListAsItWas) {
    load({Rec("001", '1', "202403050700", "102"), Rec("001", '2', "202403050900", "150")});
    showPeriod(2024, 3, 1, 2024, 3, 10);
    g_nSelectedDayRow = 3;
    const std::string bad = qvtest::ShownQuestionTexts({1, 2});
    const std::string tooLong = qvtest::ShownQuestionTexts({3, 2});
    struct Case {
        const char* start;
        const char* end;
        std::string message;
    };
    const Case cases[] = {
        {"", "2024-3-6", bad},
        {"2024-3-5", "x", bad},
        {"2024-2-30", "2024-3-6", bad},
        {"2024-3-6", "2024-3-5", bad},
        {"12:30", "2024-3-6", bad},        // a time alone is no day
        {"2023-3-6", "2024-3-7", tooLong}, // 367 days apart
    };
    CDataListDlg dlg;
    for (const Case& c : cases) {
        qvtest::ModalAnswerer answers;
        search(dlg, c.start, c.end);
        EXPECT_EQ(answers.texts(), std::vector<std::string>{c.message}) << c.start << " ~ " << c.end;
        EXPECT_EQ(dlg.m_nListMode, 0);
        EXPECT_EQ(dlg.List()->GetItemCount(), 2);
        EXPECT_TRUE(g_dataManager.m_vecPeriodDates.empty());
    }
    // After a query a refused one keeps that query's rows too.
    search(dlg, "2024-3-5", "2024-3-5");
    qvtest::ModalAnswerer answers;
    search(dlg, "2024-3-6", "2024-3-5");
    EXPECT_EQ(dlg.List()->GetItemCount(), 2);
    EXPECT_EQ(g_dataManager.m_vecPeriodReadings.size(), 2u);
}

TEST_F(DataListDlgTest, DeletionRecomputesTheDialogsOwnPeriodAndFindsTheDayByDate) {
    const std::string newest = Rec("001", '1', "202403100800", "120");
    const std::string early = Rec("001", '1', "202403050700", "102");
    const std::string late = Rec("001", '2', "202403051900", "150");
    const std::string old = Rec("001", '1', "202402200700", "090");
    load({newest, early, late, old});
    // "1 week": 4 to 10 March; 5 March is day 1.
    showPeriod(2024, 3, 3, 2024, 3, 10);
    g_nSelectedDayRow = 1;
    CDataListDlg dlg;
    ASSERT_EQ(column(dlg, 3), (std::vector<std::string>{"150", "102"}));

    qvtest::ModalAnswerer yes;
    dlg.OnListDblClk(0, 1); // 19:00, 150
    EXPECT_EQ(qvtest::ReadWholeFile(readingsFile()), Join({newest, early, old}));
    EXPECT_EQ(column(dlg, 3), std::vector<std::string>{"102"});
    EXPECT_EQ(refreshes(), 1);
    EXPECT_EQ(PeriodState::m_bExplicit, 0);

    // The frame's refresh has left the daily table's default period (29 days to
    // 10 March, 5 March is day 23); the dialog still deletes from its own day.
    ASSERT_EQ(PeriodState::m_nDayCount, 29);
    dlg.OnListDblClk(0, 1);
    EXPECT_EQ(qvtest::ReadWholeFile(readingsFile()), Join({newest, old}));
    EXPECT_EQ(dlg.List()->GetItemCount(), 0);
    EXPECT_TRUE(dlg.DayReadings().empty());
    EXPECT_EQ(refreshes(), 2);
}

// Deleting the newest reading moves the daily table's default period back to
// the day of the next one, here one typed in that leads the list's order; a
// deletion that did not reach the file moves nothing.
TEST_F(DataListDlgTest, OnlyASavedDeletionMovesTheNewestAndTheStatistics) {
    const std::string typed = Rec("121", '1', "202403060800", "110", "100");
    const std::string newest = Rec("001", '1', "202403100800", "120");
    const std::string early = Rec("001", '1', "202403050700", "102");
    const std::string old = Rec("001", '1', "202402200700", "090");
    load({typed, newest, early, old});
    auto shown = [] {
        const PeriodAll& all = PeriodTotals::m_all;
        return std::vector<int>{PeriodState::m_nNewestMonth, PeriodState::m_nNewestDay, all.m_nCount,
                                all.m_nSum, all.m_nMin};
    };
    // "1 week": 4 to 10 March; 10 March is day 6.
    showPeriod(2024, 3, 3, 2024, 3, 10);
    g_nSelectedDayRow = 6;
    CDataListDlg dlg;
    ASSERT_EQ(column(dlg, 3), std::vector<std::string>{"120"});
    dlg.show();
    const QPoint at = dlg.List()->visualRect(dlg.List()->GetListModel()->index(0, 2)).center();

    // A folder where the file should be: the new file cannot be put in its place.
    platform::RemoveFile(readingsFile());
    platform::EnsureFolder(readingsFile());
    {
        qvtest::ModalAnswerer answers;
        QTest::mouseDClick(dlg.List()->viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(answers.texts(), (std::vector<std::string>{"Do you want to delete the selected data?",
                                                             "The blood glucose data could not be saved."}));
    }
    EXPECT_EQ(refreshes(), 0);
    // The daily table's default period, as it stands after the dialog.
    PeriodState::m_bExplicit = 0;
    StoreNewestReadingDate();
    g_dataManager.CalcStatistics();
    EXPECT_EQ(shown(), (std::vector<int>{3, 10, 4, 422, 90}));

    ::rmdir(readingsFile().c_str());
    qvtest::WriteWholeFile(readingsFile(), Join({typed, newest, early, old}));
    {
        qvtest::ModalAnswerer yes;
        QTest::mouseDClick(dlg.List()->viewport(), Qt::LeftButton, {}, at);
    }
    EXPECT_EQ(qvtest::ReadWholeFile(readingsFile()), Join({typed, early, old}));
    // The frame's refresh computed the default period, now 29 days to 6 March.
    ASSERT_EQ(refreshes(), 1);
    EXPECT_EQ(shown(), (std::vector<int>{3, 6, 3, 302, 90}));
}

TEST_F(DataListDlgTest, RowTextsAndColours) {
    struct Case {
        int dateFormat, b24Hour, bMmol;
        const char* value;
        std::vector<std::string> texts;
        COLORREF valueColour;
    };
    const COLORREF high = RGB(255, 69, 0), low = RGB(0, 0, 255), target = RGB(34, 139, 34);
    const Case cases[] = {
        {0, 1, 0, "095", {"1", "2024-03-05", "14:07", "095", "after exercise"}, target},
        {1, 0, 0, "180", {"1", "03-05-2024", "02:07 PM", "180", "after exercise"}, high},
        {2, 1, 1, "600", {"1", "05-03-2024", "14:07", "Hi", "after exercise"}, high},
        {0, 0, 1, "070", {"1", "2024-03-05", "02:07 PM", "3.9", "after exercise"}, low},
        {0, 1, 1, "010", {"1", "2024-03-05", "14:07", "Lo", "after exercise"}, low},
        {0, 1, 0, "179", {"1", "2024-03-05", "14:07", "179", "after exercise"}, target},
    };
    for (const Case& c : cases) {
        UserProfile& p = g_dataManager.m_profile;
        p.m_nDateFormat = c.dateFormat;
        p.m_b24Hour = c.b24Hour;
        p.m_bMmol = c.bMmol;
        load({Rec("001", '4', "202403051407", c.value), Rec("001", '3', "202403050600", "100")});
        showPeriod(2024, 3, 1, 2024, 3, 10);
        g_nSelectedDayRow = 3;
        CDataListDlg dlg;
        EXPECT_EQ(rowTexts(dlg, 0), c.texts) << c.value;
        const ListSubItemData* cell = dlg.List()->FindSubItemData(0, 3);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->m_clrText, c.valueColour) << c.value;
        EXPECT_EQ(cell->m_clrBk, RGB(192, 192, 192));
        EXPECT_EQ(dlg.List()->GetItemRecord(0)->m_clrBk, RGB(192, 192, 192));
        // The odd row: default background, "after medicine" for code 3.
        EXPECT_EQ(dlg.List()->GetItemRecord(1)->m_clrBk, LCE_NO_COLOR);
        EXPECT_EQ(dlg.List()->FindSubItemData(1, 3)->m_clrBk, LCE_NO_COLOR);
        EXPECT_EQ(dlg.List()->GetItemText(1, 4), "after medicine");
    }
}

TEST_F(DataListDlgTest, TypeBoxFiltersInItsOwnFormat) {
    UserProfile& p = g_dataManager.m_profile;
    p.m_nDateFormat = 1;
    p.m_b24Hour = 0;
    const std::string exercise = Rec("001", '4', "202403051407", "130");
    const std::string medicine = Rec("001", '3', "202403050930", "140");
    const std::string before = Rec("001", '1', "202403050700", "110");
    load({exercise, medicine, before, Rec("001", '4', "202403061407", "131")});
    showPeriod(2024, 3, 1, 2024, 3, 10);
    g_nSelectedDayRow = 3;
    CDataListDlg dlg;
    ASSERT_EQ(dlg.List()->GetItemCount(), 3);

    struct Case {
        int index;
        std::vector<std::string> row0; // empty: no rows
    };
    const Case cases[] = {
        {4, {"1", "2024.03.05", "14:07", "130", "after exercise"}},
        {5, {"1", "2024.03.05", "09:30", "140", "after medicine"}},
        {6, {}},
        {0, {"1", "03-05-2024", "02:07 PM", "130", "after exercise"}},
    };
    for (const Case& c : cases) {
        dlg.TypeBox()->setCurrentIndex(c.index);
        dlg.OnTypeChanged(c.index);
        if (c.row0.empty()) {
            EXPECT_EQ(dlg.List()->GetItemCount(), 0);
            continue;
        }
        EXPECT_EQ(rowTexts(dlg, 0), c.row0) << "index " << c.index;
        EXPECT_EQ(dlg.List()->GetItemCount(), c.index == 0 ? 3 : 1);
    }

    // A deletion from the filtered list takes that reading and keeps the filter.
    dlg.TypeBox()->setCurrentIndex(5);
    dlg.OnTypeChanged(5);
    {
        qvtest::ModalAnswerer yes;
        dlg.OnListDblClk(0, 4);
    }
    EXPECT_EQ(qvtest::ReadWholeFile(readingsFile()),
              Join({Rec("001", '4', "202403061407", "131"), exercise, before}));
    EXPECT_EQ(dlg.List()->GetItemCount(), 0);

    // Two queries: the filter lists the second one's readings only.
    search(dlg, "2024-3-5", "2024-3-5");
    search(dlg, "2024-3-6", "2024-3-6");
    dlg.TypeBox()->setCurrentIndex(4);
    dlg.OnTypeChanged(4);
    EXPECT_EQ(column(dlg, 1), std::vector<std::string>{"2024.03.06"});
}

TEST_F(DataListDlgTest, DayWithoutReadingsSaysNoDataAndClosingEmptiesThePeriodLists) {
    load({Rec("001", '1', "202403050700", "102")});
    showPeriod(2024, 3, 1, 2024, 3, 10);
    for (int row : {4, -1, 9, 2000}) { // a day without readings, and rows outside the period
        g_nSelectedDayRow = row;
        qvtest::ModalAnswerer answers;
        CDataListDlg dlg;
        dlg.show();
        EXPECT_TRUE(qvtest::WaitUntil([&] { return !answers.texts().empty(); }, 2000));
        EXPECT_EQ(answers.texts(), std::vector<std::string>{"No data"}) << "row " << row;
        EXPECT_EQ(dlg.List()->GetItemCount(), 0);
    }
    {
        g_nSelectedDayRow = 3;
        CDataListDlg dlg;
        EXPECT_EQ(dlg.size(), QSize(630, 670));
        EXPECT_EQ(dlg.pos(), QPoint(192, 34));
        QWidget frame;
        frame.move(100, 50);
        EXPECT_EQ(CDataListDlg(&frame).pos(), frame.frameGeometry().topLeft() + QPoint(192, 34));
        search(dlg, "2024-3-5", "2024-3-6");
        EXPECT_EQ(g_dataManager.m_vecPeriodReadings.size(), 1u);
    }
    EXPECT_TRUE(g_dataManager.m_vecPeriodDates.empty());
    EXPECT_TRUE(g_dataManager.m_vecPeriodReadings.empty());
}

} // namespace
