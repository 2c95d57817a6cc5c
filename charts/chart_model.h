#pragma once
// What a chart shows, set call by call the way the graph builders make their chart
// steps: titles with their fonts, series legends, values by series and point with
// the x labels, the two axes, one band of the y axis, the border object, and the
// settings that are given by value only (kept in call order, for reading back).
// Render draws it into any painter: the screen widget, an image, a printer page.

#include <QFont>
#include <QString>

#include <cstdint>
#include <vector>

class QPainter;
class QRectF;

class CChartModel {
public:
    enum Axis { AXIS_X = 0, AXIS_Y = 1 };

    struct Setting {
        QString
            target; // "chart", "sub1", "sub2", "title0", "series2", "yaxis", "yaxis.sub", "xaxis", "border"
        long value;
    };
    struct TitleFont {
        QString face;
        int points = 0;
        int weight = 0;
    };
    struct AxisSpec {
        QString title;
        bool hasMin = false, hasMax = false, hasStep = false;
        double min = 0, max = 0, step = 0;
    };

    // A chart with nothing set; every build starts here.
    void Clear();

    void AddSetting(const QString& target, long value);
    const std::vector<Setting>& Settings() const { return m_settings; }
    // The values given to one target, in call order.
    std::vector<long> SettingsOf(const QString& target) const;

    void SetTitle(int index, const QString& text);
    void SetTitleFont(int index, const QString& face, int points, int weight);
    int TitleCount() const { return static_cast<int>(m_titles.size()); }
    QString Title(int index) const;
    TitleFont Font(int index) const;

    void SetLegend(int series, const QString& text);
    QString Legend(int series) const;

    // Values: opened for a number of series with an open number of points, filled
    // by series and point, closed after the last value and label.
    void OpenData(int seriesCount);
    void SetValue(int series, int point, double value);
    void SetLabel(int point, const QString& text);
    void CloseData();
    int SeriesCount() const { return m_nSeries; }
    int PointCount() const { return m_nPoints; }
    // A value never written reads as 0 (no reading).
    double Value(int series, int point) const;
    QString Label(int point) const;
    bool DataOpen() const { return m_bDataOpen; }

    void SetSeriesDisplay(int series, long value);
    long SeriesDisplay(int series) const;

    void SetAxisTitle(Axis axis, const QString& text);
    void SetAxisMin(Axis axis, double value);
    void SetAxisMax(Axis axis, double value);
    void SetAxisStep(Axis axis, double value);
    const AxisSpec& AxisOf(Axis axis) const { return m_axes[axis]; }

    // The y axis band; colours in the 0x00BBGGRR layout.
    void SetBand(double from, double to);
    void SetBandColors(std::uint32_t first, std::uint32_t second);
    bool HasBand() const { return m_bBand; }
    double BandFrom() const { return m_bandFrom; }
    double BandTo() const { return m_bandTo; }
    std::uint32_t BandColor(int which) const { return which == 0 ? m_bandColor[0] : m_bandColor[1]; }

    // The border object; colours in the 0xAARRGGBB layout.
    void SetBorder(long setting, std::uint32_t first, std::uint32_t second);
    bool HasBorder() const { return m_bBorder; }
    std::uint32_t BorderColor(int which) const { return which == 0 ? m_borderColor[0] : m_borderColor[1]; }

    // Draws the chart into target; font sizes in points and line widths follow dpi
    // (96 is the screen's pixel layout).
    void Render(QPainter& painter, const QRectF& target, double dpi) const;

private:
    // One call of Render: the painter, the scale and the layout worked out so far,
    // with each step of the drawing as a function of its own.
    struct Painting;

    struct TitleSpec {
        QString text;
        TitleFont font;
    };
    TitleSpec& TitleAt(int index);

    std::vector<Setting> m_settings;
    std::vector<TitleSpec> m_titles;
    std::vector<QString> m_legends;
    int m_nSeries = 0;
    int m_nPoints = 0;
    bool m_bDataOpen = false;
    std::vector<std::vector<double>> m_values; // [series][point]
    std::vector<QString> m_labels;
    std::vector<long> m_seriesDisplay;
    AxisSpec m_axes[2];
    bool m_bBand = false;
    double m_bandFrom = 0, m_bandTo = 0;
    std::uint32_t m_bandColor[2] = {0, 0};
    bool m_bBorder = false;
    std::uint32_t m_borderColor[2] = {0, 0};
};

// The font of x labels wrapped under their points: the tick font, made smaller
// where a label's longest word is wider than the room a point has, so that no
// word is cut or runs into its neighbour.
QFont WrappedLabelFont(const QFont& tickFont, const std::vector<QString>& labels, double room,
                       class QPaintDevice* device);
