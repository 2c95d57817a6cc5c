#pragma once
// The graph by time of day: the lowest, mean and highest reading of the period in
// each of the eight time slots.

#include "views/tevrin_graph_view.h"

class CTevrinGraph2View : public CTevrinGraphView {
    Q_OBJECT
public:
    explicit CTevrinGraph2View(QWidget* parent = nullptr);

    // Builds the chart from the statistics tables as they stand; returns 1.
    int FillTimeSlotChart();

protected:
    void DrawChart() override { FillTimeSlotChart(); }
};
