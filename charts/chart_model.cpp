/*
 * Holds a chart's content as plain data that setter calls fill and that getters and Render read
 * back. Titles, legends, labels and series display settings sit in vectors that grow to the
 * highest index written, with default entries in the gaps. Setters ignore negative indices, and
 * getters return an empty string or zero for any index out of range. Values and labels are
 * accepted only between OpenData and CloseData, and OpenData discards earlier ones.
 * SetSeriesDisplay and SetBorder also append to the settings log in call order, which SettingsOf
 * filters by target.
 */
#include "charts/chart_model.h"

// Assigning a fresh model puts every member back to its in-class initialiser, including the
// settings log and the open-data flag.
void CChartModel::Clear() {
    *this = CChartModel();
}

void CChartModel::AddSetting(const QString& target, long value) {
    m_settings.push_back({target, value});
}

std::vector<long> CChartModel::SettingsOf(const QString& target) const {
    std::vector<long> values;
    for (const Setting& s : m_settings)
        if (s.target == target)
            values.push_back(s.value);
    return values;
}

CChartModel::TitleSpec& CChartModel::TitleAt(int index) {
    // Grows the list to fit the index, for example index 2 on an empty list gives three titles,
    // the first two with empty text and a font of 0 points; both callers pass only non-negative
    // indices.
    if (index >= static_cast<int>(m_titles.size()))
        m_titles.resize(index + 1);
    return m_titles[index];
}

void CChartModel::SetTitle(int index, const QString& text) {
    if (index >= 0)
        TitleAt(index).text = text;
}

void CChartModel::SetTitleFont(int index, const QString& face, int points, int weight) {
    if (index >= 0)
        TitleAt(index).font = {face, points, weight};
}

QString CChartModel::Title(int index) const {
    return index >= 0 && index < TitleCount() ? m_titles[index].text : QString();
}

CChartModel::TitleFont CChartModel::Font(int index) const {
    return index >= 0 && index < TitleCount() ? m_titles[index].font : TitleFont();
}

void CChartModel::SetLegend(int series, const QString& text) {
    if (series < 0)
        return;
    if (series >= static_cast<int>(m_legends.size()))
        m_legends.resize(series + 1);
    m_legends[series] = text;
}

QString CChartModel::Legend(int series) const {
    return series >= 0 && series < static_cast<int>(m_legends.size()) ? m_legends[series] : QString();
}

void CChartModel::OpenData(int seriesCount) {
    // A count of zero or less leaves no series, so SetValue then rejects every call.
    m_nSeries = seriesCount > 0 ? seriesCount : 0;
    m_nPoints = 0;
    // Replaces all rows with empty ones, so no value from an earlier build survives.
    m_values.assign(m_nSeries, {});
    m_labels.clear();
    m_bDataOpen = true;
}

void CChartModel::SetValue(int series, int point, double value) {
    if (!m_bDataOpen || series < 0 || series >= m_nSeries || point < 0)
        return;
    // The point count is one past the highest point that SetValue or SetLabel touched in any
    // series, e.g. SetValue(0, 5, x) then SetLabel(9, s) gives 10.
    if (point >= m_nPoints)
        m_nPoints = point + 1;
    std::vector<double>& row = m_values[series];
    if (point >= static_cast<int>(row.size()))
        row.resize(point + 1, 0.0);
    row[point] = value;
}

void CChartModel::SetLabel(int point, const QString& text) {
    if (!m_bDataOpen || point < 0)
        return;
    if (point >= m_nPoints)
        m_nPoints = point + 1;
    if (point >= static_cast<int>(m_labels.size()))
        m_labels.resize(point + 1);
    m_labels[point] = text;
}

void CChartModel::CloseData() {
    m_bDataOpen = false;
}

double CChartModel::Value(int series, int point) const {
    // The row-length check makes points past a shorter row read as 0 even when they are below
    // PointCount.
    if (series < 0 || series >= m_nSeries || point < 0 || point >= static_cast<int>(m_values[series].size()))
        return 0.0;
    return m_values[series][point];
}

QString CChartModel::Label(int point) const {
    return point >= 0 && point < static_cast<int>(m_labels.size()) ? m_labels[point] : QString();
}

void CChartModel::SetSeriesDisplay(int series, long value) {
    if (series < 0)
        return;
    if (series >= static_cast<int>(m_seriesDisplay.size()))
        m_seriesDisplay.resize(series + 1, 0);
    m_seriesDisplay[series] = value;
    // Logged on every call under "series" plus the index, e.g. "series2", so repeated calls all
    // appear in SettingsOf.
    AddSetting(QStringLiteral("series%1").arg(series), value);
}

long CChartModel::SeriesDisplay(int series) const {
    return series >= 0 && series < static_cast<int>(m_seriesDisplay.size()) ? m_seriesDisplay[series] : 0;
}

void CChartModel::SetAxisTitle(Axis axis, const QString& text) {
    m_axes[axis].title = text;
}

void CChartModel::SetAxisMin(Axis axis, double value) {
    // The has-flags tell an unset bound from a bound of 0; Render takes the y maximum from the
    // data only when no maximum was set.
    m_axes[axis].hasMin = true;
    m_axes[axis].min = value;
}

void CChartModel::SetAxisMax(Axis axis, double value) {
    m_axes[axis].hasMax = true;
    m_axes[axis].max = value;
}

void CChartModel::SetAxisStep(Axis axis, double value) {
    m_axes[axis].hasStep = true;
    m_axes[axis].step = value;
}

void CChartModel::SetBand(double from, double to) {
    // The ends are kept as given, and Render orders them with min and max, so from may exceed to.
    m_bBand = true;
    m_bandFrom = from;
    m_bandTo = to;
}

void CChartModel::SetBandColors(std::uint32_t first, std::uint32_t second) {
    // Render fills the band with the first colour and draws its two edge lines with the second.
    m_bandColor[0] = first;
    m_bandColor[1] = second;
}

void CChartModel::SetBorder(long setting, std::uint32_t first, std::uint32_t second) {
    // The setting value goes only to the log; the model keeps no other copy of it.
    AddSetting(QStringLiteral("border"), setting);
    m_bBorder = true;
    m_borderColor[0] = first;
    m_borderColor[1] = second;
}
