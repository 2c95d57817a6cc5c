// The chart renderer: one QPainter drawing for the screen, images and printer pages.
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QRectF>
#include <QTextOption>

#include <algorithm>
#include <cmath>

#include "charts/chart_model.h"
#include "platform/qt/platform_qt.h"

namespace {

// Series colours by index: low/minimum, normal/average, high/maximum, the fourth (bedtime).
const QColor kSeriesColors[4] = {QColor(0, 0, 255), QColor(34, 139, 34), QColor(255, 69, 0),
                                 QColor(139, 0, 139)};
const QColor kAxisColor(112, 112, 112);
const QColor kGridColor(215, 215, 215);
const QColor kTextColor(32, 32, 32);

QColor SeriesColor(int series) {
    return series >= 0 && series < 4 ? kSeriesColors[series] : QColor(96, 96, 96);
}

// 0x00BBGGRR, as the band colours are given.
QColor FromBgr(std::uint32_t c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// 0xAARRGGBB, as the border colours are given.
QColor FromArgb(std::uint32_t c) {
    return QColor::fromRgba(c);
}

QFont PixelFont(const QString& face, double points, double dpi, bool bold) {
    QFont font(FontFamilyForFace(face.toUtf8().constData()));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(points * dpi / 72.0))));
    font.setBold(bold);
    return font;
}

QString TickText(double v) {
    return QString::number(v, 'g', 6);
}

struct Scale {
    double s; // pixels per screen pixel
    double px(double v) const { return v * s; }
};

} // namespace

QFont WrappedLabelFont(const QFont& tickFont, const std::vector<QString>& labels, double room,
                       QPaintDevice* device) {
    QFont font = tickFont;
    if (room <= 0 || font.pixelSize() <= 1)
        return font;
    const QFontMetricsF fm(font, device);
    double widest = 0;
    for (const QString& l : labels)
        for (const QString& word : l.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            widest = std::max(widest, fm.horizontalAdvance(word));
    // Glyph widths do not scale exactly with the size: step down until it fits.
    for (int size = font.pixelSize(); widest > room && size > 1;) {
        size = std::max(1, std::min(size - 1, static_cast<int>(size * room / widest)));
        font.setPixelSize(size);
        const QFontMetricsF smaller(font, device);
        widest = 0;
        for (const QString& l : labels)
            for (const QString& word : l.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                widest = std::max(widest, smaller.horizontalAdvance(word));
    }
    return font;
}

struct CChartModel::Painting {
    Painting(const CChartModel& chart, QPainter& painter, double dpi);

    void DrawBorder(const QRectF& target);
    void DrawTitles();
    void LayOutLegend();
    void LayOutXTitle();
    void LayOutYScale();
    void LayOutXLabels();
    void PlacePlot();
    void FillBand();
    void DrawGridAndYTicks();
    void DrawBandEdges();
    void DrawPlotFrame();
    void DrawXTicksAndLabels();
    void DrawAxisTitles();
    void DrawSeries();
    void DrawLegend();

    double yOf(double v) const { return plot.bottom() - (v - yMin) / (yMax - yMin) * plot.height(); }
    double xOf(int i) const { return plot.left() + (i + 0.5) * spacing; }

    const CChartModel& m;
    QPainter& p;
    const double dpi;
    const Scale sc;
    const AxisSpec& ax;
    const AxisSpec& ay;
    const int nSeries;

    QRectF inner;
    QFont tickFont;
    QFont axisFont;
    QFontMetricsF tickFm;
    QFontMetricsF axisFm;
    QRectF area;
    double top = 0;
    // The legend's line and the gap after each entry.
    double legendLine = 0;
    double legendGap = 0;
    double legendWidth = 0;
    double legendH = 0;
    double legendTop = 0;
    double bottom = 0;
    double xTitleH = 0;
    double xTitleTop = 0;
    double yMin = 0;
    double yMax = 0;
    std::vector<double> ticks;
    double tickW = 0;
    double yTitleW = 0;
    double plotLeft = 0;
    double plotW = 0;
    int nPoints = 0;
    double spacing = 0;
    int every = 1;
    bool wrap = false;
    double labelsH = 0;
    QFont labelFont;
    double labelGap = 0;
    double tickLen = 0;
    QRectF plot;
};

CChartModel::Painting::Painting(const CChartModel& chart, QPainter& painter, double dpiIn)
    : m(chart), p(painter), dpi(dpiIn), sc{dpiIn / 96.0}, ax(chart.m_axes[AXIS_X]), ay(chart.m_axes[AXIS_Y]),
      nSeries(chart.m_nSeries), tickFont(PixelFont(QStringLiteral("SYSTEM"), 8, dpiIn, false)),
      axisFont(PixelFont(QStringLiteral("SYSTEM"), 9, dpiIn, true)), tickFm(tickFont, painter.device()),
      axisFm(axisFont, painter.device()) {}

// Border object: its first colour is the outer frame, its second the line inside it.
void CChartModel::Painting::DrawBorder(const QRectF& target) {
    inner = target;
    p.fillRect(target, Qt::white);
    if (m.m_bBorder) {
        const double w1 = std::max(1.0, std::round(sc.px(2)));
        const double w2 = std::max(1.0, std::round(sc.px(1)));
        const QColor c1 = FromArgb(m.m_borderColor[0]);
        const QColor c2 = FromArgb(m.m_borderColor[1]);
        auto frame = [this](const QRectF& r, double w, const QColor& c) {
            p.fillRect(QRectF(r.left(), r.top(), r.width(), w), c);
            p.fillRect(QRectF(r.left(), r.bottom() - w, r.width(), w), c);
            p.fillRect(QRectF(r.left(), r.top(), w, r.height()), c);
            p.fillRect(QRectF(r.right() - w, r.top(), w, r.height()), c);
        };
        frame(inner, w1, c1);
        inner.adjust(w1, w1, -w1, -w1);
        frame(inner, w2, c2);
        inner.adjust(w2, w2, -w2, -w2);
    }
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const double pad = sc.px(6);
    area = inner.adjusted(pad, pad, -pad, -pad);
}

// Titles, centred at the top; a title too wide for the chart is set smaller.
void CChartModel::Painting::DrawTitles() {
    p.setPen(kTextColor);
    top = area.top();
    for (const TitleSpec& t : m.m_titles) {
        if (t.text.isEmpty())
            continue;
        const double points = t.font.points > 0 ? t.font.points : 10;
        QFont f = PixelFont(t.font.face, points, dpi, t.font.weight >= 600);
        QFontMetricsF fm(f, p.device());
        const double width = fm.horizontalAdvance(t.text);
        if (width > area.width() && width > 0) {
            f.setPixelSize(std::max(1, static_cast<int>(f.pixelSize() * area.width() / width)));
            fm = QFontMetricsF(f, p.device());
        }
        p.setFont(f);
        const QRectF line(area.left(), top, area.width(), fm.height());
        p.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter, t.text);
        top += fm.height() + sc.px(2);
    }
    top += sc.px(6);
}

// Legend below everything, centred.
void CChartModel::Painting::LayOutLegend() {
    legendLine = sc.px(20);
    legendGap = sc.px(14);
    // Only series with a legend text have an entry.
    legendWidth = 0;
    for (int s = 0; s < nSeries; ++s)
        if (!m.Legend(s).isEmpty())
            legendWidth += legendLine + sc.px(4) + tickFm.horizontalAdvance(m.Legend(s)) + legendGap;
    legendWidth = std::max(0.0, legendWidth - legendGap);
    legendH = legendWidth > 0 ? tickFm.height() : 0;
    bottom = area.bottom() - legendH;
    legendTop = bottom;
    bottom -= sc.px(6);
}

// X axis title above the legend.
void CChartModel::Painting::LayOutXTitle() {
    xTitleH = ax.title.isEmpty() ? 0 : axisFm.height();
    xTitleTop = bottom - xTitleH;
    bottom = xTitleTop - sc.px(4);
}

// Y scale and its tick labels.
void CChartModel::Painting::LayOutYScale() {
    yMin = ay.hasMin ? ay.min : 0;
    yMax = ay.hasMax ? ay.max : 0;
    if (!ay.hasMax) {
        for (const auto& row : m.m_values)
            for (double v : row)
                yMax = std::max(yMax, v);
    }
    if (yMax <= yMin)
        yMax = yMin + 1;
    if (ay.hasStep && ay.step > 0) {
        const long first = static_cast<long>(std::ceil(yMin / ay.step - 1e-9));
        for (long k = first; k * ay.step <= yMax + 1e-9 && ticks.size() < 200; ++k)
            ticks.push_back(k * ay.step);
    }
    tickW = 0;
    for (double v : ticks)
        tickW = std::max(tickW, tickFm.horizontalAdvance(TickText(v)));
    yTitleW = ay.title.isEmpty() ? 0 : axisFm.height();
    plotLeft = area.left() + yTitleW + sc.px(6) + tickW + sc.px(5);
    const double plotRight = area.right() - sc.px(12);
    plotW = plotRight - plotLeft;
}

// X labels: wrapped under their point when few, otherwise thinned so none overlap.
void CChartModel::Painting::LayOutXLabels() {
    nPoints = std::max(m.m_nPoints, ax.hasMax && ax.hasMin ? static_cast<int>(ax.max - ax.min) : 0);
    spacing = nPoints > 0 ? plotW / nPoints : plotW;
    // Widest label: all of them when few; when many (dates of one format), the
    // longest by characters and an even sample, since shaping a thousand is slow.
    const std::vector<QString>& labels = m.m_labels;
    double widest = 0;
    const int nLabels = static_cast<int>(labels.size());
    const int stride = nLabels > 64 ? nLabels / 32 : 1;
    int longest = 0;
    for (int i = 0; i < nLabels; ++i)
        if (labels[i].size() > labels[longest].size())
            longest = i;
    for (int i = 0; i < nLabels; i += stride)
        widest = std::max(widest, tickFm.horizontalAdvance(labels[i]));
    if (nLabels > 0)
        widest = std::max(widest, tickFm.horizontalAdvance(labels[longest]));
    every = 1;
    wrap = false;
    labelsH = tickFm.height();
    labelFont = tickFont;
    // Neighbouring labels keep a gap of at least a few characters.
    labelGap = sc.px(12);
    if (widest + labelGap > spacing) {
        if (nPoints <= 16) {
            wrap = true;
            const double room = spacing - labelGap;
            labelFont = WrappedLabelFont(tickFont, labels, room, p.device());
            const QFontMetricsF labelFm(labelFont, p.device());
            double h = 0;
            for (const QString& l : labels) {
                const QRectF r =
                    labelFm.boundingRect(QRectF(0, 0, room, 1e6), Qt::TextWordWrap | Qt::AlignHCenter, l);
                h = std::max(h, r.height());
            }
            labelsH = std::max(labelsH, h);
        } else {
            every = static_cast<int>(std::ceil((widest + labelGap) / spacing));
        }
    }
}

// The plot between the titles and the x labels.
void CChartModel::Painting::PlacePlot() {
    tickLen = sc.px(4);
    const double plotBottom = bottom - labelsH - tickLen - sc.px(2);
    const double plotTop = top;
    plot = QRectF(plotLeft, plotTop, plotW, std::max(1.0, plotBottom - plotTop));
}

// The band: filled with its first colour, edged with its second (DrawBandEdges).
void CChartModel::Painting::FillBand() {
    if (!m.m_bBand)
        return;
    const double y1 = std::clamp(yOf(std::max(m.m_bandFrom, m.m_bandTo)), plot.top(), plot.bottom());
    const double y2 = std::clamp(yOf(std::min(m.m_bandFrom, m.m_bandTo)), plot.top(), plot.bottom());
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRectF(plot.left(), y1, plot.width(), y2 - y1), FromBgr(m.m_bandColor[0]));
    p.setRenderHint(QPainter::Antialiasing, true);
}

// Grid and y ticks at multiples of the step.
void CChartModel::Painting::DrawGridAndYTicks() {
    p.setFont(tickFont);
    for (double v : ticks) {
        const double y = yOf(v);
        p.setPen(QPen(kGridColor, sc.px(1), Qt::DotLine));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(QPen(kAxisColor, sc.px(1)));
        p.drawLine(QPointF(plot.left() - tickLen, y), QPointF(plot.left(), y));
        p.setPen(kTextColor);
        p.drawText(QRectF(plot.left() - tickLen - sc.px(2) - tickW - sc.px(4), y - tickFm.height() / 2,
                          tickW + sc.px(4), tickFm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, TickText(v));
    }
}

void CChartModel::Painting::DrawBandEdges() {
    if (!m.m_bBand)
        return;
    // Edges as solid rows of device pixels, crisp at any resolution.
    p.setRenderHint(QPainter::Antialiasing, false);
    const double w = std::max(1.0, std::round(sc.px(1)));
    for (double v : {m.m_bandFrom, m.m_bandTo}) {
        const double y = std::round(yOf(v) - w / 2);
        if (y >= plot.top() && y <= plot.bottom())
            p.fillRect(QRectF(plot.left(), y, plot.width(), w), FromBgr(m.m_bandColor[1]));
    }
    p.setRenderHint(QPainter::Antialiasing, true);
}

void CChartModel::Painting::DrawPlotFrame() {
    p.setPen(QPen(kAxisColor, sc.px(1)));
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot);
}

// X ticks and labels.
void CChartModel::Painting::DrawXTicksAndLabels() {
    p.setFont(tickFont);
    for (int i = 0; i < nPoints; i += every) {
        const double x = xOf(i);
        p.setPen(QPen(kAxisColor, sc.px(1)));
        p.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + tickLen));
        const QString text = m.Label(i);
        if (text.isEmpty())
            continue;
        p.setPen(kTextColor);
        const double labelTop = plot.bottom() + tickLen + sc.px(1);
        if (wrap) {
            p.setFont(labelFont);
            p.drawText(QRectF(x - (spacing - labelGap) / 2, labelTop, spacing - labelGap, labelsH),
                       Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignTop, text);
            p.setFont(tickFont);
        } else {
            // Kept inside the chart at both ends.
            const double w = tickFm.horizontalAdvance(text) + sc.px(2);
            const double left = std::clamp(x - w / 2, area.left(), std::max(area.left(), area.right() - w));
            p.drawText(QRectF(left, labelTop, w, tickFm.height()), Qt::AlignCenter, text);
        }
    }
}

void CChartModel::Painting::DrawAxisTitles() {
    p.setFont(axisFont);
    p.setPen(kTextColor);
    if (!ax.title.isEmpty())
        p.drawText(QRectF(plot.left(), xTitleTop, plot.width(), xTitleH), Qt::AlignCenter, ax.title);
    if (!ay.title.isEmpty()) {
        p.save();
        p.translate(area.left() + yTitleW / 2, plot.center().y());
        p.rotate(-90);
        p.drawText(QRectF(-plot.height() / 2 - sc.px(40), -yTitleW / 2, plot.height() + sc.px(80), yTitleW),
                   Qt::AlignCenter, ay.title);
        p.restore();
    }
}

// Series: lines with markers; 0 (no reading) draws nothing and breaks the line. A
// reading below the y minimum (Lo in mmol/L is 0.5 on an axis from 1) lies on the
// axis floor: the lowest readings must never vanish.
void CChartModel::Painting::DrawSeries() {
    auto isReading = [](double v) { return v > 0; };
    auto yOfReading = [&](double v) { return yOf(std::max(v, yMin)); };
    const double marker = std::clamp(spacing * 0.3, sc.px(1.2), sc.px(3));
    const bool dense = spacing < sc.px(3);
    const double lineW = dense ? sc.px(1) : sc.px(1.5);
    p.save();
    p.setClipRect(plot.adjusted(-marker, -marker, marker, marker));
    QPolygonF run;
    run.reserve(nPoints);
    for (int s = 0; s < nSeries; ++s) {
        const QColor color = SeriesColor(s);
        QPen pen(color, lineW, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        // Dense lines (a zigzag closer than a pixel or two) take the rasteriser's thin
        // aliased path: several times faster, and no different to the eye.
        pen.setCosmetic(dense);
        p.setPen(pen);
        p.setRenderHint(QPainter::Antialiasing, !dense);
        p.setBrush(Qt::NoBrush);
        run.clear();
        auto flush = [&] {
            if (run.size() > 1)
                p.drawPolyline(run);
            run.clear();
        };
        for (int i = 0; i < nPoints; ++i) {
            const double v = m.Value(s, i);
            if (!isReading(v)) {
                flush();
                continue;
            }
            run.append(QPointF(xOf(i), yOfReading(v)));
        }
        flush();
        // One marker drawn once, then stamped at every point.
        const int side = static_cast<int>(std::ceil(marker * 2)) + 2;
        QImage stamp(side, side, QImage::Format_ARGB32_Premultiplied);
        stamp.fill(Qt::transparent);
        {
            QPainter sp(&stamp);
            sp.setRenderHint(QPainter::Antialiasing, true);
            sp.setPen(Qt::NoPen);
            sp.setBrush(color);
            sp.drawEllipse(QPointF(side / 2.0, side / 2.0), marker, marker);
        }
        for (int i = 0; i < nPoints; ++i) {
            const double v = m.Value(s, i);
            if (!isReading(v))
                continue;
            // Points closer than a marker are shown by their line; a lone point keeps its marker.
            if (dense && ((i > 0 && isReading(m.Value(s, i - 1))) ||
                          (i + 1 < nPoints && isReading(m.Value(s, i + 1)))))
                continue;
            p.drawImage(QPointF(std::round(xOf(i) - side / 2.0), std::round(yOfReading(v) - side / 2.0)),
                        stamp);
        }
    }
    p.restore();
}

// Legend entries: a line with its marker, then the text.
void CChartModel::Painting::DrawLegend() {
    p.setFont(tickFont);
    double x = inner.center().x() - legendWidth / 2;
    const double cy = legendTop + legendH / 2;
    for (int s = 0; s < nSeries; ++s) {
        const QString text = m.Legend(s);
        if (text.isEmpty())
            continue;
        const QColor color = SeriesColor(s);
        p.setPen(QPen(color, sc.px(1.5)));
        p.drawLine(QPointF(x, cy), QPointF(x + legendLine, cy));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(x + legendLine / 2, cy), sc.px(3), sc.px(3));
        x += legendLine + sc.px(4);
        const double w = tickFm.horizontalAdvance(text);
        p.setPen(kTextColor);
        p.drawText(QRectF(x, legendTop, w + sc.px(2), legendH), Qt::AlignLeft | Qt::AlignVCenter, text);
        x += w + legendGap;
    }
}

void CChartModel::Render(QPainter& p, const QRectF& target, double dpi) const {
    if (target.width() < 4 || target.height() < 4)
        return;
    if (dpi <= 0)
        dpi = 96;
    p.save();
    p.setClipRect(target);
    p.setRenderHint(QPainter::Antialiasing, false);

    // The layout runs from the frame inwards: titles down from the top, legend and
    // x axis title up from the bottom, then the y scale and the x labels fix the plot.
    Painting d(*this, p, dpi);
    d.DrawBorder(target);
    d.DrawTitles();
    d.LayOutLegend();
    d.LayOutXTitle();
    d.LayOutYScale();
    d.LayOutXLabels();
    d.PlacePlot();
    // Then the drawing, back to front.
    d.FillBand();
    d.DrawGridAndYTicks();
    d.DrawBandEdges();
    d.DrawPlotFrame();
    d.DrawXTicksAndLabels();
    d.DrawAxisTitles();
    d.DrawSeries();
    d.DrawLegend();
    p.restore();
}
