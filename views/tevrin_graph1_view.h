#pragma once
// The graph by date: for every day of the period the mean of the readings below,
// within and above the target range.

#include "views/tevrin_graph_view.h"

class CTevrinGraph1View : public CTevrinGraphView {
    Q_OBJECT
public:
    explicit CTevrinGraph1View(QWidget* parent = nullptr);

    void OnInitialUpdate() override;
    // Builds the chart from the statistics tables as they stand; returns 1.
    int FillDateChart();

protected:
    void DrawChart() override { FillDateChart(); }
};
