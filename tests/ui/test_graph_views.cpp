// The three graph screens inside the frame: reached from the tabs, charting the
// current user's period, redrawn by the period combo, the date search, the user
// combo and the mealtime filter.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "charts/chart_ctrl.h"
#include "controls/date_mask_edit.h"
#include "controls/date_time_edit_ctrl.h"
#include "controls/image_button.h"
#include "core/data_manager.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "core/statistics_tables.h"
#include "tests/test_support.h"
#include "tests/ui/ui_test_support.h"
#include "views/graph_chart_builders.h"
#include "views/period_selection.h"
#include "views/print_export_dlg.h"
#include "views/tevrin_all_data_view.h"
#include "views/tevrin_graph1_view.h"
#include "views/tevrin_graph2_view.h"
#include "views/tevrin_graph3_view.h"

namespace {

// Slot starts 00, 05, 07, 11, 12, 15, 19, 21 o'clock; limits 65 and 155.
// 31 March 2011: before breakfast 80, after breakfast 120, after dinner 150, bedtime 200.
// 30 March: early morning 60. 2 March lies before the default period (3 to 31 March).
const char* const kRecords[] = {
    "0101201103310600080000", "0102201103310800120000", "0102201103312000150000",
    "0101201103312200200000", "0101201103300300060000", "0101201103020900090000",
};

class GraphFrame : public ::testing::Test {
protected:
    void SetUp() override {
        qvtest::UseTestFolders(m_env);
        qvtest::WriteFirstRunMark("0");
        g_langByDateSet = CLangByDateSet();
        g_langByTimeSet = CLangByTimeSet();
        g_langByMealtimeSet = CLangByMealtimeSet();
        g_langSystemEtc = CLangSystemEtc();
        g_strCurrentUser = "bob";
        g_dataManager.m_profile.SetMissingFileDefaults();
        ASSERT_TRUE(g_dataManager.SaveUserInfo());
        g_strCurrentUser = "anna";
        g_dataManager.m_profile.m_bMmol = m_annaInMmol ? 1 : 0;
        ASSERT_TRUE(g_dataManager.SaveUserInfo());
        qvtest::WriteBobAndAnna(m_env, m_records);
        m_frame = std::make_unique<CMainFrame>();
        m_frame->SendMessage(WM_FRAME_STARTUP, 0, 0);
        m_frame->show();
    }
    void TearDown() override {
        m_frame.reset();
        qvtest::ClearDataManager();
        unsetenv("XDG_RUNTIME_DIR");
    }
    CTevrinGraphView* graph(int slot) const { return qobject_cast<CTevrinGraphView*>(m_frame->View(slot)); }
    CTevrinGraph3View* meal() const { return qobject_cast<CTevrinGraph3View*>(m_frame->View(6)); }
    const CChartModel& chart(int slot) const { return graph(slot)->Chart()->Model(); }
    void show(int slot) { m_frame->SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, slot); }
    static void choose(QComboBox* combo, int index) {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    qvtest::IsolatedEnvironment m_env;
    std::unique_ptr<CMainFrame> m_frame;
    // What anna's files hold when the frame starts.
    std::vector<const char*> m_records{std::begin(kRecords), std::end(kRecords)};
    bool m_annaInMmol = false;
};

// The same, with a Lo reading (10 mg/dL, 0.5 mmol/L) at 03:00 on 29 March, in
// the early morning, and anna's profile in mmol/L.
class LoReadingFrame : public GraphFrame {
protected:
    LoReadingFrame() {
        m_records.push_back("0101201103290300010000");
        m_annaInMmol = true;
    }
};

bool HasColour(const QImage& img, QRgb c) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == c)
                return true;
    return false;
}

int PixelsOfColour(const QImage& img, QRgb c) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixel(x, y) == c;
    return n;
}

// Pixels of a series' colour that one point of the chart adds: the chart as shown
// against the same chart without that point.
int PixelsOfPoint(CChartCtrl* shown, int series, int point, QRgb colour) {
    const CChartModel& m = shown->Model();
    CChartCtrl without;
    without.resize(shown->size());
    without.Model() = m;
    without.Model().OpenData(m.SeriesCount());
    for (int i = 0; i < m.PointCount(); ++i) {
        for (int s = 0; s < m.SeriesCount(); ++s)
            without.Model().SetValue(s, i, s == series && i == point ? 0 : m.Value(s, i));
        without.Model().SetLabel(i, m.Label(i));
    }
    without.Model().CloseData();
    return PixelsOfColour(shown->grab().toImage(), colour) - PixelsOfColour(without.grab().toImage(), colour);
}

} // namespace

TEST_F(LoReadingFrame, ALoReadingIsDrawnInEveryGraphOnScreenAndInPrintAndExport) {
    // Series 0 is blue in all three charts: the low values by date, the slot
    // minimum by time of day, fasting by mealtime. 29 March is point 26 of the
    // period from 3 to 31 March; the early morning is slot 0.
    const QRgb blue = qRgb(0, 0, 255);
    const struct {
        int slot;
        int point;
        CPrintExportDlg::ChartIndex copy;
    } charts[] = {{FC_SHOW_GRAPH_BY_DATE, 26, CPrintExportDlg::CHART_BY_DATE},
                  {FC_SHOW_GRAPH_BY_TIME, 0, CPrintExportDlg::CHART_BY_TIME},
                  {FC_SHOW_GRAPH_BY_MEALTIME, 26, CPrintExportDlg::CHART_BY_MEAL}};
    for (const auto& c : charts) {
        SCOPED_TRACE(c.slot);
        show(c.slot);
        ASSERT_DOUBLE_EQ(chart(c.slot).Value(0, c.point), 0.5);
        ASSERT_DOUBLE_EQ(chart(c.slot).AxisOf(CChartModel::AXIS_Y).min, 1);
        EXPECT_GT(PixelsOfPoint(graph(c.slot)->Chart(), 0, c.point, blue), 10);
    }
    CPrintExportDlg dlg;
    for (const auto& c : charts) {
        SCOPED_TRACE(c.copy);
        ASSERT_DOUBLE_EQ(dlg.Chart(c.copy)->Model().Value(0, c.point), 0.5);
        EXPECT_GT(PixelsOfPoint(dlg.Chart(c.copy), 0, c.point, blue), 10);
    }
}

TEST_F(GraphFrame, ByDateTabShowsTheDrawnChartOfTheDefaultPeriod) {
    show(FC_SHOW_ALL_DATA);
    auto* allData = qobject_cast<CTevrinAllDataView*>(m_frame->View(3));
    ASSERT_NE(allData, nullptr);
    QTest::mouseClick(allData->Button(CTevrinAllDataView::IDC_BY_DATE_TAB), Qt::LeftButton);
    ASSERT_EQ(m_frame->ShownSlot(), 4);
    CTevrinGraphView* view = graph(4);
    EXPECT_EQ(view->PeriodCombo()->currentIndex(), 1);
    EXPECT_EQ(view->StartPicker()->GetWindowText(), "2011-3-3");
    EXPECT_EQ(view->EndPicker()->GetWindowText(), "2011-3-31");
    EXPECT_EQ(view->UserCombo()->currentText(), "anna");

    const CChartModel& c = chart(4);
    ASSERT_EQ(c.PointCount(), 29);
    EXPECT_EQ(c.Label(0), "2011-03-03");
    EXPECT_EQ(c.Label(28), "2011-03-31");
    EXPECT_EQ(c.Value(0, 27), 60);  // 30 March, low
    EXPECT_EQ(c.Value(1, 28), 116); // 31 March, (80 + 120 + 150) / 3
    EXPECT_EQ(c.Value(2, 28), 200);
    EXPECT_EQ(c.Value(2, 27), 0);
    EXPECT_EQ(c.AxisOf(CChartModel::AXIS_Y).max, 350);

    // What the user sees: the three series, the band and both border colours.
    const QImage img = view->Chart()->grab().toImage();
    EXPECT_EQ(img.size(), QSize(776, 495));
    for (QRgb colour : {qRgb(0, 0, 255), qRgb(34, 139, 34), qRgb(255, 69, 0), qRgb(210, 210, 255),
                        qRgb(169, 169, 169), qRgb(47, 79, 79)})
        EXPECT_TRUE(HasColour(img, colour)) << std::hex << colour;

    // The other graph tabs reach their screens, each with its chart drawn.
    QTest::mouseClick(view->Button(1148), Qt::LeftButton);
    ASSERT_EQ(m_frame->ShownSlot(), 5);
    EXPECT_EQ(chart(5).PointCount(), 8);
    EXPECT_EQ(chart(5).Value(1, 2), 120);
    EXPECT_EQ(chart(5).Value(2, 7), 200);
    QTest::mouseClick(graph(5)->Button(1156), Qt::LeftButton);
    ASSERT_EQ(m_frame->ShownSlot(), 6);
    EXPECT_EQ(chart(6).SeriesCount(), 4);
    EXPECT_EQ(chart(6).Value(1, 28), 80);
    EXPECT_EQ(chart(6).Value(2, 28), 135); // after meal: (120 + 150) / 2, the empty slot left out
    EXPECT_EQ(chart(6).Value(3, 28), 200);
    QTest::mouseClick(graph(6)->Button(1159), Qt::LeftButton);
    EXPECT_EQ(m_frame->ShownSlot(), 4);
    QTest::mouseClick(graph(4)->Button(1147), Qt::LeftButton);
    EXPECT_EQ(m_frame->ShownSlot(), 7);
}

TEST_F(GraphFrame, PeriodComboAndSearchRedrawWithoutTouchingThePickers) {
    show(FC_SHOW_GRAPH_BY_DATE);
    CTevrinGraphView* view = graph(4);
    choose(view->PeriodCombo(), 0); // 1 week: 25 to 31 March
    EXPECT_EQ(chart(4).PointCount(), 7);
    EXPECT_EQ(chart(4).Label(0), "2011-03-25");
    EXPECT_EQ(view->StartPicker()->GetWindowText(), "2011-3-3");
    choose(view->PeriodCombo(), 6); // 3 years
    EXPECT_EQ(chart(4).PointCount(), 1095);

    view->StartPicker()->SetWindowText("2011-3-2");
    view->EndPicker()->SetWindowText("2011-3-2");
    QTest::mouseClick(view->Button(CTevrinGraphView::IDC_SEARCH), Qt::LeftButton);
    ASSERT_EQ(chart(4).PointCount(), 1);
    EXPECT_EQ(chart(4).Value(1, 0), 90);
    EXPECT_EQ(chart(4).AxisOf(CChartModel::AXIS_X).title, "Date ( 2011-03-02 ~  )");

    // A refresh goes back to "4 weeks" and the default period; the pickers stay.
    m_frame->SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, FC_REFRESH_VIEW);
    EXPECT_EQ(view->PeriodCombo()->currentIndex(), 1);
    EXPECT_EQ(chart(4).PointCount(), 29);
    EXPECT_EQ(view->StartPicker()->GetWindowText(), "2011-3-2");
    EXPECT_EQ(view->EndPicker()->GetWindowText(), "2011-3-2");
}

TEST_F(GraphFrame, MealtimeFilterSwitchesChartsAndAPeriodChangeKeepsIt) {
    show(FC_SHOW_GRAPH_BY_MEALTIME);
    CTevrinGraph3View* view = meal();
    ASSERT_EQ(view->FilterCombo()->count(), 5);
    EXPECT_EQ(view->FilterCombo()->currentIndex(), 0);
    choose(view->FilterCombo(), GROUP_AFTER_MEAL);
    ASSERT_EQ(chart(6).SeriesCount(), 1);
    EXPECT_EQ(chart(6).Legend(0), "after meal");
    EXPECT_EQ(chart(6).Value(0, 28), 135);
    // A new period draws the chosen group's chart for it.
    choose(view->PeriodCombo(), 0);
    ASSERT_EQ(chart(6).SeriesCount(), 1);
    EXPECT_EQ(chart(6).PointCount(), 7);
    EXPECT_EQ(chart(6).Value(0, 6), 135);
    choose(view->FilterCombo(), GROUP_TOTAL);
    EXPECT_EQ(chart(6).SeriesCount(), 4);
    EXPECT_EQ(chart(6).PointCount(), 7); // the period in force, not computed again
    // Refresh and activation put the filter back to "total".
    choose(view->FilterCombo(), GROUP_BEDTIME);
    m_frame->SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, FC_REFRESH_VIEW);
    EXPECT_EQ(view->FilterCombo()->currentIndex(), 0);
    EXPECT_EQ(chart(6).SeriesCount(), 4);
    EXPECT_EQ(chart(6).PointCount(), 29);
}

TEST_F(GraphFrame, TypedFilterTextChoosesTheEntryItNamesOrGoesBack) {
    show(FC_SHOW_GRAPH_BY_MEALTIME);
    QComboBox* filter = meal()->FilterCombo();
    ASSERT_TRUE(filter->isEditable());
    // Typed in turn over the whole field, each ended with Return: text and chart
    // always name the same group.
    const struct {
        const char* typed;
        int index;
        const char* shown;
        int series; // 4: the total chart
    } steps[] = {
        {"bedtime", GROUP_BEDTIME, "bedtime", 1},
        {"lunch", GROUP_BEDTIME, "bedtime", 1},   // names no entry: back to the chosen one
        {"FASTING", GROUP_FASTING, "fasting", 1}, // an entry's name in other letters
        {"fasting!", GROUP_FASTING, "fasting", 1},
        {"total", GROUP_TOTAL, "total", 4},
        {"", GROUP_TOTAL, "total", 4},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.typed);
        QTest::keyClick(filter, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(filter, Qt::Key_Delete);
        QTest::keyClicks(filter, QString::fromUtf8(step.typed));
        QTest::keyClick(filter, Qt::Key_Return);
        EXPECT_EQ(filter->currentIndex(), step.index);
        EXPECT_EQ(filter->currentText().toStdString(), step.shown);
        ASSERT_EQ(chart(6).SeriesCount(), step.series);
        if (step.series == 1) {
            EXPECT_EQ(chart(6).Legend(0).toStdString(), step.shown);
        }
    }
}

// Whichever way the field is left, a typed text takes the entry it names or goes
// back to the chosen one: Return, Tab, a click in another field, or a click on the
// chart or the screen's background, which take no keys but end the typing.
TEST_F(GraphFrame, TypedFilterTextIsSettledHoweverTheFieldIsLeft) {
    ASSERT_TRUE(qvtest::ShowActive(m_frame.get()));
    show(FC_SHOW_GRAPH_BY_MEALTIME);
    QComboBox* filter = meal()->FilterCombo();
    enum Leave { Return, Tab, ClickField, ClickChart, ClickBackground };
    const char* const how[] = {"Return", "Tab", "a click in a field", "a click on the chart",
                               "a click on the background"};
    const auto leave = [&](Leave way) {
        switch (way) {
        case Return:
            QTest::keyClick(filter, Qt::Key_Return);
            break;
        case Tab:
            QTest::keyClick(filter, Qt::Key_Tab);
            break;
        case ClickField: {
            QWidget* edit = meal()->StartPicker()->GetEdit();
            QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(10, edit->height() / 2));
            break;
        }
        case ClickChart:
            QTest::mouseClick(meal()->Chart(), Qt::LeftButton, {}, meal()->Chart()->rect().center());
            break;
        case ClickBackground:
            ASSERT_EQ(meal()->childAt(20, meal()->height() - 20), nullptr);
            QTest::mouseClick(meal(), Qt::LeftButton, {}, QPoint(20, meal()->height() - 20));
            break;
        }
    };
    const struct {
        Leave way;
        const char* typed;
        int index;
        const char* shown;
    } steps[] = {
        {ClickChart, "bedtime", GROUP_BEDTIME, "bedtime"},
        {ClickChart, "lunch", GROUP_BEDTIME, "bedtime"}, // names no entry: back to the chosen one
        {ClickBackground, "Before Meal", GROUP_BEFORE_MEAL, "before meal"},
        {ClickBackground, "snack", GROUP_BEFORE_MEAL, "before meal"},
        {ClickField, "tea", GROUP_BEFORE_MEAL, "before meal"},
        {Tab, "fasting", GROUP_FASTING, "fasting"},
        {Tab, "brunch", GROUP_FASTING, "fasting"},
        {Return, "supper", GROUP_FASTING, "fasting"},
        {ClickChart, "", GROUP_FASTING, "fasting"},
        {ClickField, "total", GROUP_TOTAL, "total"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string("\"") + step.typed + "\" left by " + how[step.way]);
        QTest::mouseClick(filter->lineEdit(), Qt::LeftButton);
        ASSERT_TRUE(filter->hasFocus());
        QTest::keyClick(filter, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(filter, Qt::Key_Delete);
        QTest::keyClicks(filter, QString::fromUtf8(step.typed));
        leave(step.way);
        EXPECT_EQ(filter->currentIndex(), step.index);
        EXPECT_EQ(filter->currentText().toStdString(), step.shown);
        if (step.way != Return) {
            EXPECT_FALSE(filter->hasFocus());
        }
        const int series = step.index == GROUP_TOTAL ? 4 : 1;
        ASSERT_EQ(chart(6).SeriesCount(), series);
        if (series == 1) {
            EXPECT_EQ(chart(6).Legend(0).toStdString(), step.shown);
        }
    }
}

TEST_F(GraphFrame, UserComboSwitchesUserAndRedrawsTheDefaultPeriod) {
    show(FC_SHOW_GRAPH_BY_TIME);
    CTevrinGraphView* view = graph(5);
    ASSERT_EQ(view->UserCombo()->count(), 2);
    choose(view->PeriodCombo(), 0);
    choose(view->UserCombo(), 0); // bob, who has no readings
    EXPECT_EQ(g_strCurrentUser, "bob");
    EXPECT_EQ(view->UserCombo()->currentText(), "bob");
    EXPECT_EQ(view->PeriodCombo()->currentIndex(), 1);
    EXPECT_EQ(chart(5).PointCount(), 8);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(chart(5).Value(1, k), 0) << k;
    EXPECT_EQ(chart(5).AxisOf(CChartModel::AXIS_Y).max, 350);
}
