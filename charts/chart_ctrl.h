#pragma once
// The chart on screen: a widget that holds a chart model and draws it.

#include <QImage>
#include <QWidget>

#include <future>

#include "charts/chart_model.h"

class CChartCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CChartCtrl(QWidget* parent = nullptr);
    ~CChartCtrl() override;

    // A change through the model is drawn at the next paint.
    CChartModel& Model();
    const CChartModel& Model() const { return m_model; }

    // The model is drawn as it now stands in a thread of its own while the UI
    // thread goes on (a screen has its background and controls to paint
    // meanwhile); the next paint waits for that picture and shows it. Later
    // paints draw the model themselves, as does a paint after a change of the
    // model or of the size. The chart's first title becomes its accessible name.
    void Redraw();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage::Format PictureFormat() const;

    CChartModel m_model;
    // The picture being drawn, and the size and model it was asked for.
    std::future<QImage> m_ahead;
    QSize m_aheadSize;
    qreal m_aheadRatio = 1;
    bool m_bAheadCurrent = false;
};
