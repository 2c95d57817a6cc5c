#pragma once
// The chart on screen: a widget that holds a chart model and draws it.

#include <QWidget>

#include "charts/chart_model.h"

class CChartCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CChartCtrl(QWidget* parent = nullptr);

    // A change through the model is drawn at the next paint.
    CChartModel& Model() { return m_model; }
    const CChartModel& Model() const { return m_model; }

    // Shows the model as it now stands; its first title becomes the chart's
    // accessible name.
    void Redraw();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CChartModel m_model;
};
