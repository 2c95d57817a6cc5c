#pragma once
// The graph by mealtime: for every day of the period the fasting, before-meal,
// after-meal and bedtime values, all four or, through the filter combo, one.

#include "views/tevrin_graph_view.h"

class QComboBox;

class CTevrinGraph3View : public CTevrinGraphView {
    Q_OBJECT
public:
    static constexpr int IDC_FILTER = 1096;

    explicit CTevrinGraph3View(QWidget* parent = nullptr);

    void OnInitialUpdate() override;
    // The four-series chart from the statistics tables as they stand; returns 1.
    int FillMealtimeChart();
    // Draws the chart of the filter's choice without computing again; no selection does nothing.
    void OnMealtimeFilterChanged();

    QComboBox* FilterCombo() const { return m_pFilter; }

protected:
    // A new period keeps the filter's choice and draws its chart.
    void DrawChart() override;
    void ResetSelectors() override;

private:
    void OnFilterTextEntered();

    QComboBox* m_pFilter;
};
