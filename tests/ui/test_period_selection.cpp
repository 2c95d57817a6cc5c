#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <string>
#include <utility>
#include <vector>

#include "controls/date_mask_edit.h"
#include "controls/date_time_edit_ctrl.h"
#include "core/data_manager.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "core/newest_reading.h"
#include "core/statistics_tables.h"
#include "platform/ole_date_time.h"
#include "tests/test_support.h"
#include "tests/ui/ui_test_support.h"
#include "views/period_selection.h"

namespace {

class CommandRecorder : public CFrameLink {
public:
    LRESULT SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_FRAME_COMMAND && wParam == FRAME_COMMAND_KEY)
            m_commands.push_back(static_cast<int>(lParam));
        return 0;
    }
    void SetProcessText(const CString&) override {}
    std::vector<int> m_commands;
};

ReadingRecord Reading(const char* code, const char* dateTime, const char* value) {
    ReadingRecord r;
    r.m_strCode = code;
    r.m_strDateTime = dateTime;
    r.m_strValue = value;
    r.m_nMealCode = 1;
    return r;
}

std::string Shown(std::string s) {
    for (std::size_t at; (at = s.find("\r\n")) != std::string::npos;)
        s.replace(at, 2, "\n");
    return s;
}

std::string Ymd(const COleDateTime& d) {
    return d.Format("%Y-%m-%d");
}
// The pickers' text: year-month-day without leading zeros.
std::string Dmy(const COleDateTime& d) {
    return std::to_string(d.GetYear()) + "-" + std::to_string(d.GetMonth()) + "-" +
           std::to_string(d.GetDay());
}

class PeriodSelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        qvtest::UseTestFolders(m_env);
        g_langQuestionSet = CLangQuestionSet();
        g_langSystemEtc = CLangSystemEtc();
        g_dataManager.m_profile = UserProfile();
        g_dataManager.m_profile.m_nLimit[LIMIT_LOW] = 70;
        g_dataManager.m_profile.m_nLimit[LIMIT_HIGH] = 180;
        // A typed-in reading leads the list order although the meter's reading
        // of 31 March is the newest.
        g_dataManager.ReplaceReadings({Reading("121", "201103100900", "100"),
                                       Reading("010", "201103310800", "120"),
                                       Reading("010", "201103011200", "130")});
        g_dataManager.m_vecUserIds = {"anna", "bob"};
        g_strCurrentUser = "anna";
        PeriodState::m_bExplicit = 0;
        SetFrameLink(&m_link);

        m_period = new QComboBox(&m_host);
        m_user = new QComboBox(&m_host);
        m_start = new CDateTimeEditCtrl(&m_host, 1200);
        m_end = new CDateTimeEditCtrl(&m_host, 1201);
        m_search = new QPushButton(&m_host);
        CPeriodSelection::Options opt;
        opt.refill = [this] { ++m_refills; };
        m_sel = new CPeriodSelection(&m_host, m_period, m_start, m_end, m_search, m_user, opt);
        m_sel->FillPeriodCombo();
    }
    void TearDown() override {
        SetFrameLink(nullptr);
        qvtest::ClearDataManager();
    }

    // Sets the pickers and presses search; returns the texts of the message boxes.
    // Two picker texts and what the search makes of them.
    struct SearchCase {
        const char* start;
        const char* end;
        const std::string* message; // null: accepted
        const char* from;           // exclusive start of the computed period
        int days;
    };
    // After a search from the default period: a refusal shows its message and
    // leaves the period; an accepted pair computes its period and refills once.
    void ExpectSearchOutcome(const SearchCase& c, const std::vector<std::string>& texts) {
        if (c.message) {
            EXPECT_EQ(texts, std::vector<std::string>{*c.message});
            EXPECT_EQ(m_refills, 0);
            EXPECT_EQ(Ymd(PeriodState::m_dtStart), "2011-03-02");
            EXPECT_EQ(PeriodState::m_nDayCount, 29);
        } else {
            EXPECT_TRUE(texts.empty());
            EXPECT_EQ(m_refills, 1);
            EXPECT_EQ(Ymd(PeriodState::m_dtStart), c.from);
            EXPECT_EQ(PeriodState::m_nDayCount, c.days);
        }
    }

    std::vector<std::string> Search(const char* start, const char* end) {
        m_start->SetWindowText(start);
        m_end->SetWindowText(end);
        qvtest::ModalAnswerer answerer;
        qvtest::ClickLater(m_search);
        qvtest::WaitUntil([&] { return !answerer.texts().empty() || m_refills > 0; }, 3000);
        QApplication::processEvents();
        return answerer.texts();
    }

    qvtest::IsolatedEnvironment m_env;
    CommandRecorder m_link;
    QWidget m_host;
    QComboBox* m_period = nullptr;
    QComboBox* m_user = nullptr;
    CDateTimeEditCtrl* m_start = nullptr;
    CDateTimeEditCtrl* m_end = nullptr;
    QPushButton* m_search = nullptr;
    CPeriodSelection* m_sel = nullptr;
    int m_refills = 0;
};

TEST(PeriodDays, ByRuleForEveryIndex) {
    const struct {
        int index;
        int days;
    } cases[] = {{-1, 7}, {0, 7}, {1, 28}, {2, 84}, {3, 168}, {4, 365}, {5, 730}, {6, 1095}, {7, 1460}};
    for (const auto& c : cases)
        EXPECT_EQ(GetPeriodDays(c.index), c.days) << c.index;
}

TEST_F(PeriodSelectionTest, PeriodComboEndsOnTheNewestReadingByDateTime) {
    const struct {
        int index;
        const char* start; // exclusive
        int days;
    } cases[] = {{0, "2011-03-24", 7},   {1, "2011-03-03", 28},  {2, "2011-01-06", 84},
                 {3, "2010-10-14", 168}, {4, "2010-03-31", 365}, {5, "2009-03-31", 730},
                 {6, "2008-03-31", 1095}};
    m_start->SetWindowText("2010-5-6");
    m_end->SetWindowText("2010-6-7");
    for (const auto& c : cases) {
        int before = m_refills;
        m_period->setCurrentIndex(c.index);
        emit m_period->activated(c.index);
        EXPECT_EQ(m_refills, before + 1) << c.index;
        EXPECT_EQ(Ymd(PeriodState::m_dtStart), c.start) << c.index;
        EXPECT_EQ(Ymd(PeriodState::m_dtEnd), "2011-03-31") << c.index;
        EXPECT_EQ(PeriodState::m_nDayCount, c.days) << c.index;
        EXPECT_EQ(PeriodState::m_bExplicit, 0) << "consumed by the computation";
    }
    // The pickers keep what they showed.
    EXPECT_EQ(m_start->GetWindowText(), "2010-5-6");
    EXPECT_EQ(m_end->GetWindowText(), "2010-6-7");
    // The newest reading is counted on the last day; the typed-in one of 10 March in its day.
    EXPECT_EQ(g_dayStats[PeriodState::m_nDayCount - 1].m_nCount, 1);
}

TEST_F(PeriodSelectionTest, SearchAcceptsOrRefusesThePickers) {
    const std::string bad = Shown(QuestionText(1) + QuestionText(2));
    const std::string tooLong = Shown(QuestionText(3) + QuestionText(2));
    const SearchCase cases[] = {
        {"2011-3-1", "2011-3-1", nullptr, "2011-02-28", 1},
        {"2011-3-1", "2011-3-31", nullptr, "2011-02-28", 31},
        {"2008-1-1", "2011-1-1", nullptr, "2007-12-31", 1097}, // 1096 days apart
        {"2008-1-1", "2011-1-2", &tooLong, nullptr, 0},        // 1097 days apart
        {"2011-3-2", "2011-3-1", &bad, nullptr, 0},
        {"", "2011-3-1", &bad, nullptr, 0},
        {"2011-3-1", "", &bad, nullptr, 0},
        {"", "", &bad, nullptr, 0}, // two empty pickers are no period
        {"x", "y", &bad, nullptr, 0},
        {"2011-2-30", "2011-3-1", &bad, nullptr, 0},
    };
    for (const auto& c : cases) {
        // A known state the refusals must leave alone.
        m_sel->ComputeDefaultPeriod();
        ASSERT_EQ(Ymd(PeriodState::m_dtStart), "2011-03-02");
        m_refills = 0;
        std::vector<std::string> texts = Search(c.start, c.end);
        SCOPED_TRACE(std::string(c.start) + " / " + c.end);
        ExpectSearchOutcome(c, texts);
        if (c.message) {
            EXPECT_EQ(PeriodState::m_bExplicit, 0);
        }
    }
}

// Typed into the pickers: a picker holds a period's day only when it holds a
// calendar date; a time alone is no date, and a time after a date is left out of
// the day count.
TEST_F(PeriodSelectionTest, TypedTimesAreNoDayAndATimeAfterADateIsLeftOut) {
    const std::string bad = Shown(QuestionText(1) + QuestionText(2));
    const std::string tooLong = Shown(QuestionText(3) + QuestionText(2));
    const SearchCase cases[] = {
        {"12:30", "13:00", &bad, nullptr, 0},
        {"12:30", "2011-3-1", &bad, nullptr, 0},
        {"2011-3-1", "12:30", &bad, nullptr, 0},
        {"2011-3-1 23:00", "2011-3-31 01:00", nullptr, "2011-02-28", 31},
        {"2011-3-31 01:00", "2011-3-31 00:30", nullptr, "2011-03-30", 1},
        {"2008-1-1 23:00", "2011-1-2 00:00", &tooLong, nullptr, 0}, // 1097 days apart
    };
    ASSERT_TRUE(qvtest::ShowActive(&m_host));
    m_start->setGeometry(10, 10, 96, 30);
    m_end->setGeometry(120, 10, 96, 30);
    m_search->setGeometry(230, 10, 40, 30);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " / " + c.end);
        m_sel->ComputeDefaultPeriod();
        m_refills = 0;
        for (const auto& [picker, text] : {std::pair{m_start, c.start}, std::pair{m_end, c.end}}) {
            QTest::mouseClick(picker->GetEdit(), Qt::LeftButton);
            QTest::keyClick(picker->GetEdit(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(picker->GetEdit(), text);
            ASSERT_EQ(picker->GetWindowText(), text);
        }
        qvtest::ModalAnswerer answerer;
        QTest::mouseClick(m_search, Qt::LeftButton);
        ExpectSearchOutcome(c, answerer.texts());
    }
}

TEST_F(PeriodSelectionTest, LanguageTextsAreShownAsTheyStand) {
    g_langQuestionSet.m_strText[0] = "100%s bad %d";
    g_langQuestionSet.m_strText[1] = "\r\n%n again";
    std::vector<std::string> texts = Search("2011-3-2", "2011-3-1");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "100%s bad %d\n%n again");
}

TEST_F(PeriodSelectionTest, ResetRangeShowsTheDefaultsAndTheCurrentUser) {
    g_dataManager.m_vecUserIds = {"anna", "bob", "carl", "bob"};
    g_strCurrentUser = "bob";
    m_period->setCurrentIndex(5);
    m_sel->ResetRange();
    EXPECT_EQ(m_end->GetWindowText(), "2011-3-31");
    EXPECT_EQ(m_start->GetWindowText(), "2011-3-3");
    EXPECT_EQ(m_period->currentIndex(), 1);
    ASSERT_EQ(m_user->count(), 4);
    EXPECT_EQ(m_user->currentIndex(), 3) << "the last equal entry";
    g_strCurrentUser = "nobody";
    m_sel->FillUserCombo();
    EXPECT_EQ(m_user->currentIndex(), 0);
    EXPECT_TRUE(m_link.m_commands.empty()) << "a refill is no user choice";
    EXPECT_EQ(g_strCurrentUser, "nobody");
}

TEST_F(PeriodSelectionTest, WithoutReadingsThePickersShowTodayAndTheFlagIsCleared) {
    g_dataManager.ReplaceReadings({});
    PeriodState::m_bExplicit = 1;
    m_sel->ResetRange();
    EXPECT_EQ(m_sel->ComputeDefaultPeriod(), -1);
    EXPECT_EQ(PeriodState::m_bExplicit, 0);
    COleDateTime today = COleDateTime::GetCurrentTime();
    COleDateTime start = COleDateTime(today.GetYear(), today.GetMonth(), today.GetDay(), 0, 0, 0) -
                         COleDateTimeSpan(28, 0, 0, 0);
    EXPECT_EQ(m_end->GetWindowText(), Dmy(today));
    EXPECT_EQ(m_start->GetWindowText(), Dmy(start));
    // A period choice without readings leaves no flag behind either.
    emit m_period->activated(2);
    EXPECT_EQ(PeriodState::m_bExplicit, 0);
}

TEST_F(PeriodSelectionTest, UserComboActsOnlyOnAUserChoice) {
    qvtest::WriteWholeFile(g_strUserDataDir + "/bob.vxr", "0101201005050700123100");
    m_sel->FillUserCombo();
    ASSERT_EQ(m_user->currentIndex(), 0);
    // The program's own change of the selection does nothing.
    m_user->setCurrentIndex(1);
    EXPECT_EQ(g_strCurrentUser, "anna");
    // No selection: nothing, never the entry at -1.
    m_user->setCurrentIndex(-1);
    EXPECT_FALSE(m_sel->OnUserChanged());
    emit m_user->activated(-1);
    EXPECT_EQ(g_strCurrentUser, "anna");
    EXPECT_TRUE(m_link.m_commands.empty());
    // The user's choice loads that user and asks the frame for a refresh.
    PeriodState::m_bExplicit = 1;
    m_user->setCurrentIndex(1);
    emit m_user->activated(1);
    EXPECT_EQ(g_strCurrentUser, "bob");
    ASSERT_EQ(g_dataManager.Readings().size(), 1u);
    EXPECT_EQ(PeriodState::m_bExplicit, 0);
    EXPECT_EQ(Ymd(PeriodState::m_dtEnd), "2010-05-05");
    EXPECT_EQ(m_link.m_commands, std::vector<int>{FC_REFRESH_VIEW});
}

TEST_F(PeriodSelectionTest, RecomputeShowsTheScreensOwnPeriodAgain) {
    ASSERT_TRUE(Search("2011-3-1", "2011-3-10").empty());
    // Another screen (or dialog) computes a period of its own.
    PeriodState::m_bExplicit = 0;
    StoreNewestReadingDate();
    g_dataManager.CalcStatistics();
    ASSERT_EQ(PeriodState::m_nDayCount, 29);
    PeriodState::m_nFromYear = 1999;
    m_sel->RecomputeShownPeriod();
    EXPECT_EQ(Ymd(PeriodState::m_dtStart), "2011-02-28");
    EXPECT_EQ(PeriodState::m_nDayCount, 10);
    // After a return to the defaults, the default period.
    m_sel->ShowDefaultPeriod();
    PeriodState::m_bExplicit = 1;
    m_sel->RecomputeShownPeriod();
    EXPECT_EQ(PeriodState::m_nDayCount, 29);
    EXPECT_EQ(PeriodState::m_bExplicit, 0);
}

} // namespace

// Dates typed in the order the user reads them, with the year last: the
// profile's order, or the program language's where the profile puts the year
// first.
TEST_F(PeriodSelectionTest, SearchTakesDatesTypedInTheUsersOwnOrder) {
    const std::string bad = Shown(QuestionText(1) + QuestionText(2));
    const struct {
        int format;
        int lang;
        SearchCase c;
    } cases[] = {
        {1, 1, {"03-01-2011", "03-31-2011", nullptr, "2011-02-28", 31}},
        {1, 1, {"3/1/2011", "3/31/2011", nullptr, "2011-02-28", 31}},
        {2, 1, {"01-03-2011", "31-03-2011", nullptr, "2011-02-28", 31}},
        {2, 3, {"01.03.2011", "31.03.2011", nullptr, "2011-02-28", 31}},
        {0, 3, {"01.03.2011", "31.03.2011", nullptr, "2011-02-28", 31}},
        {0, 1, {"03/01/2011", "03/31/2011", nullptr, "2011-02-28", 31}},
        // Where the profile puts the year first, each language its own order:
        // English month first, Czech, German and French day first.
        {0, 1, {"03-01-2011", "03-31-2011", nullptr, "2011-02-28", 31}},
        {0, 2, {"01.03.2011", "31.03.2011", nullptr, "2011-02-28", 31}},
        {0, 3, {"01-03-2011", "31-03-2011", nullptr, "2011-02-28", 31}},
        {0, 4, {"01/03/2011", "31/03/2011", nullptr, "2011-02-28", 31}},
        {0, 1, {"01-03-2011", "31-03-2011", &bad, nullptr, 0}},
        {0, 2, {"03.01.2011", "03.31.2011", &bad, nullptr, 0}},
        {0, 3, {"03-01-2011", "03-31-2011", &bad, nullptr, 0}},
        {0, 4, {"03/01/2011", "03/31/2011", &bad, nullptr, 0}},
        // Year first is still read in every order.
        {2, 1, {"2011-3-1", "31-03-2011", nullptr, "2011-02-28", 31}},
        // The other order names no month 31; mixed separators are no date.
        {1, 1, {"01-03-2011", "31-03-2011", &bad, nullptr, 0}},
        {2, 1, {"01-03.2011", "31-03-2011", &bad, nullptr, 0}},
        {2, 1, {"31-02-2011", "31-03-2011", &bad, nullptr, 0}},
    };
    ASSERT_TRUE(qvtest::ShowActive(&m_host));
    m_start->setGeometry(10, 10, 96, 30);
    m_end->setGeometry(120, 10, 96, 30);
    m_search->setGeometry(230, 10, 40, 30);
    const int langBefore = g_nCurrentLang;
    for (const auto& t : cases) {
        SCOPED_TRACE(std::string(t.c.start) + " / " + t.c.end + " format " + std::to_string(t.format));
        g_dataManager.m_profile.m_nDateFormat = t.format;
        g_nCurrentLang = t.lang;
        m_sel->ComputeDefaultPeriod();
        m_refills = 0;
        for (const auto& [picker, text] : {std::pair{m_start, t.c.start}, std::pair{m_end, t.c.end}}) {
            QTest::mouseClick(picker->GetEdit(), Qt::LeftButton);
            QTest::keyClick(picker->GetEdit(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(picker->GetEdit(), text);
        }
        qvtest::ModalAnswerer answerer;
        QTest::mouseClick(m_search, Qt::LeftButton);
        ExpectSearchOutcome(t.c, answerer.texts());
    }
    g_nCurrentLang = langBefore;
}
