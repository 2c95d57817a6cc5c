// The chart layer drawn into images: colours in the byte orders the builders give
// them, the band where its values are, no drawing for missing readings and low
// readings on the axis floor.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>

#include "charts/chart_ctrl.h"
#include "charts/chart_model.h"

namespace {

const QRgb kBlue = qRgb(0, 0, 255);

QImage Draw(const CChartModel& model, int w = 400, int h = 300, double dpi = 96) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    model.Render(p, QRectF(0, 0, w, h), dpi);
    return img;
}

// One series of values on a y axis from 1 to 200 without ticks.
CChartModel SeriesChart(std::initializer_list<double> values) {
    CChartModel m;
    m.OpenData(1);
    int i = 0;
    for (double v : values)
        m.SetValue(0, i++, v);
    m.CloseData();
    m.SetAxisMin(CChartModel::AXIS_Y, 1);
    m.SetAxisMax(CChartModel::AXIS_Y, 200);
    return m;
}

int BluePixelsInColumn(const QImage& img, int x) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        n += img.pixel(x, y) == kBlue;
    return n;
}

// Leftmost and rightmost columns holding the series colour.
std::pair<int, int> BlueExtent(const QImage& img) {
    int lo = img.width(), hi = -1;
    for (int x = 0; x < img.width(); ++x)
        if (BluePixelsInColumn(img, x) > 0) {
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
    return {lo, hi};
}

// Rows of column x that hold colour c: first and count.
std::pair<int, int> RowsOf(const QImage& img, int x, QRgb c) {
    int first = -1, n = 0;
    for (int y = 0; y < img.height(); ++y)
        if (img.pixel(x, y) == c) {
            if (first < 0)
                first = y;
            ++n;
        }
    return {first, n};
}

} // namespace

TEST(ChartRender, ZeroValueDrawsNoMarkerAndBreaksTheLine) {
    // Three points; the middle one is missing (0, below the minimum of 1) or present.
    const QImage gap = Draw(SeriesChart({100, 0, 100}));
    const QImage full = Draw(SeriesChart({100, 100, 100}));
    auto [lo, hi] = BlueExtent(gap);
    ASSERT_LT(lo, hi);
    const int middle = (lo + hi) / 2;
    EXPECT_EQ(BluePixelsInColumn(gap, middle), 0);
    EXPECT_GT(BluePixelsInColumn(full, middle), 0);
    // Both outer markers are still there: same extent as the full line.
    EXPECT_EQ(BlueExtent(full), BlueExtent(gap));
}

TEST(ChartRender, AReadingBelowTheMinimumLiesOnTheAxisFloor) {
    // Lo in mmol/L is 0.5 on an axis from 1: it is drawn, joined to its neighbours,
    // exactly where a reading of 1 would be. Only 0 (no reading) leaves a gap.
    const QImage floor = Draw(SeriesChart({100, 1, 100}));
    auto [lo, hi] = BlueExtent(floor);
    ASSERT_LT(lo, hi);
    const int middle = (lo + hi) / 2;
    const struct {
        double value;
        bool drawn;
    } cases[] = {{0.5, true}, {0.1, true}, {0.99, true}, {0, false}};
    for (const auto& c : cases) {
        const QImage img = Draw(SeriesChart({100, c.value, 100}));
        EXPECT_EQ(BluePixelsInColumn(img, middle) > 0, c.drawn) << c.value;
        EXPECT_EQ(img == floor, c.drawn) << c.value;
    }
    // A lone low reading keeps its marker.
    EXPECT_EQ(Draw(SeriesChart({0, 0.5, 0})), Draw(SeriesChart({0, 1, 0})));
    EXPECT_GT(BluePixelsInColumn(Draw(SeriesChart({0, 0.5, 0})), middle), 0);
}

TEST(ChartRender, AllMissingDrawsNoSeriesAtAll) {
    const QImage img = Draw(SeriesChart({0, 0, 0, 0}));
    EXPECT_EQ(BlueExtent(img).second, -1);
}

TEST(ChartRender, BandFilledWithFirstColourAndEdgedWithSecond) {
    // 0x00BBGGRR: 0xFFD2D2 is red 210, green 210, blue 255; 0xFF6464 is 100, 100, 255.
    const QRgb fill = qRgb(210, 210, 255), edge = qRgb(100, 100, 255);
    auto band = [](double from, double to) {
        CChartModel m = SeriesChart({});
        m.SetAxisMax(CChartModel::AXIS_Y, 400);
        m.SetBand(from, to);
        m.SetBandColors(0xFFD2D2, 0xFF6464);
        return Draw(m, 400, 500);
    };
    const QImage low = band(65, 155), wide = band(65, 245), high = band(155, 245);
    const int x = 200;
    auto [lowTop, lowRows] = RowsOf(low, x, fill);
    auto [wideTop, wideRows] = RowsOf(wide, x, fill);
    auto [highTop, highRows] = RowsOf(high, x, fill);
    ASSERT_GT(lowRows, 20);
    // 90 units against 180 units of the same scale; the higher band lies above.
    EXPECT_NEAR(wideRows, 2 * lowRows, 3);
    EXPECT_NEAR(highRows, lowRows, 2);
    EXPECT_LT(highTop, lowTop);
    EXPECT_NEAR(highTop + highRows, wideTop + wideRows - lowRows, 2);
    // The fill is one contiguous run between two edge lines.
    EXPECT_EQ(low.pixel(x, lowTop + lowRows / 2), fill);
    EXPECT_EQ(RowsOf(low, x, edge).second, 2);
    // Nothing of the band colours with no band set.
    CChartModel none = SeriesChart({});
    EXPECT_EQ(RowsOf(Draw(none), x, fill).second, 0);
}

TEST(ChartRender, BorderColoursInTheirByteOrder) {
    CChartModel m = SeriesChart({100});
    // 0xAARRGGBB: 169, 169, 169 outside and 47, 79, 79 inside it.
    m.SetBorder(1, 0xFFA9A9A9, 0xFF2F4F4F);
    const QImage img = Draw(m, 300, 200);
    EXPECT_EQ(img.pixel(0, 100), qRgb(169, 169, 169));
    EXPECT_EQ(img.pixel(150, 1), qRgb(169, 169, 169));
    EXPECT_EQ(img.pixel(2, 100), qRgb(47, 79, 79));
    EXPECT_EQ(img.pixel(297, 100), qRgb(47, 79, 79));
    EXPECT_EQ(img.pixel(150, 197), qRgb(47, 79, 79));
    // At print resolution the frame is as thick in inches: 2 + 1 screen pixels at 300 dpi.
    const QImage print = Draw(m, 900, 600, 300);
    EXPECT_EQ(print.pixel(5, 300), qRgb(169, 169, 169));
    EXPECT_EQ(print.pixel(7, 300), qRgb(47, 79, 79));
    EXPECT_EQ(print.pixel(10, 300), qRgb(255, 255, 255));
}

TEST(ChartRender, RendersOnlyInsideItsTarget) {
    CChartModel m = SeriesChart({100, 150});
    m.SetBorder(1, 0xFFA9A9A9, 0xFF2F4F4F);
    QImage img(300, 200, QImage::Format_RGB32);
    img.fill(Qt::black);
    {
        QPainter p(&img);
        m.Render(p, QRectF(100, 50, 150, 100), 96);
    }
    EXPECT_EQ(img.pixel(99, 100), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(100, 100), qRgb(169, 169, 169));
    EXPECT_EQ(img.pixel(250, 100), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(175, 150), qRgb(0, 0, 0));
}

TEST(ChartRender, ThreeYearsOfPointsDrawnAcrossTheWidget) {
    CChartModel m;
    m.OpenData(3);
    for (int i = 0; i < 1097; ++i) {
        for (int s = 0; s < 3; ++s)
            m.SetValue(s, i, 60 + 40 * s + (i % 7));
        m.SetLabel(i, QStringLiteral("2024-03-%1").arg(i % 28 + 1, 2, 10, QChar('0')));
    }
    m.CloseData();
    EXPECT_EQ(m.PointCount(), 1097);
    CChartCtrl ctrl;
    ctrl.resize(776, 495);
    ctrl.Model() = m;
    const QImage img = ctrl.grab().toImage();
    EXPECT_EQ(img.size(), QSize(776, 495));
    EXPECT_GT(BlueExtent(img).second - BlueExtent(img).first, 600);
}

TEST(ChartRender, WrappedLabelFontFitsTheLongestWord) {
    QImage img(10, 10, QImage::Format_RGB32);
    QFont tick;
    tick.setPixelSize(11);
    const std::vector<QString> labels = {QStringLiteral("Vor Mittagessen"), QStringLiteral("Früh")};
    const double wordAtTick = QFontMetricsF(tick, &img).horizontalAdvance(QStringLiteral("Mittagessen"));
    struct Case {
        double room;
        bool smaller;
    } cases[] = {{wordAtTick + 1, false}, {wordAtTick * 0.75, true}, {wordAtTick * 0.5, true}};
    for (const Case& c : cases) {
        const QFont f = WrappedLabelFont(tick, labels, c.room, &img);
        EXPECT_EQ(f.pixelSize() < 11, c.smaller) << c.room;
        EXPECT_LE(QFontMetricsF(f, &img).horizontalAdvance(QStringLiteral("Mittagessen")), c.room) << c.room;
    }
}

// A chart with every kind of drawing: titles, legend, band, border, axis titles,
// ticks, labels and antialiased lines with markers and a gap.
CChartModel FullChart(double lastValue) {
    CChartModel m;
    m.SetTitle(0, QStringLiteral("Blood glucose by time of day"));
    m.SetTitleFont(0, QStringLiteral("Arial"), 12, 700);
    m.OpenData(3);
    const double values[3][8] = {{70, 80, 0, 75, 90, 60, 72, 81},
                                 {110, 120, 130, 0, 125, 118, 121, 115},
                                 {190, 210, 230, 250, 0, 205, 199, lastValue}};
    for (int s = 0; s < 3; ++s)
        for (int i = 0; i < 8; ++i)
            m.SetValue(s, i, values[s][i]);
    for (int i = 0; i < 8; ++i)
        m.SetLabel(i, QStringLiteral("Slot %1").arg(i + 1));
    m.CloseData();
    m.SetLegend(0, QStringLiteral("Minimum"));
    m.SetLegend(1, QStringLiteral("Average"));
    m.SetLegend(2, QStringLiteral("Maximum"));
    m.SetAxisTitle(CChartModel::AXIS_X, QStringLiteral("Time of day"));
    m.SetAxisTitle(CChartModel::AXIS_Y, QStringLiteral("mg/dL"));
    m.SetAxisMin(CChartModel::AXIS_Y, 0);
    m.SetAxisMax(CChartModel::AXIS_Y, 300);
    m.SetAxisStep(CChartModel::AXIS_Y, 50);
    m.SetBand(70, 180);
    m.SetBandColors(0x00E0FFE0, 0x0000A000);
    m.SetBorder(1, 0xFF404040, 0xFFC0C0C0);
    return m;
}

// What the widget shows, as the window's pixels hold it.
QImage Shown(CChartCtrl& ctrl) {
    return ctrl.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The widget shows what the model draws as it stands at each paint: a change of
// the model or of the size after Redraw is shown, never a stale picture.
TEST(ChartCtrl, ShowsTheModelAsItStandsAtEachPaint) {
    CChartCtrl ctrl;
    ctrl.resize(776, 495);
    // Shown, it is painted into the window's own pixels.
    ctrl.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ctrl));
    // Redrawn one model after another: the last is shown.
    for (double v : {100.0, 150.0, 240.0}) {
        ctrl.Model() = FullChart(v);
        ctrl.Redraw();
    }
    const QImage first = Shown(ctrl);
    EXPECT_EQ(first, Draw(FullChart(240), 776, 495));
    // Painted again (an expose), it is drawn the same.
    EXPECT_EQ(Shown(ctrl), first);

    // Changed through the model without a Redraw: the change is shown.
    ctrl.Model() = FullChart(120);
    EXPECT_EQ(Shown(ctrl), Draw(FullChart(120), 776, 495));

    ctrl.Redraw();
    ctrl.resize(500, 300);
    EXPECT_EQ(Shown(ctrl), Draw(FullChart(120), 500, 300));
}
