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

    // A change through the model leaves the chart to be drawn afresh at its next paint.
    CChartModel& Model();
    const CChartModel& Model() const { return m_model; }

    // The model is drawn as it now stands in a thread of its own while the UI
    // thread goes on (a screen has its background and controls to paint
    // meanwhile); the next paint waits for that picture and shows it, and later
    // paints show it again until the model or the size changes.
    void Redraw();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The picture of the model as it was when drawn, at the widget's size then.
    struct Picture {
        std::future<QImage> drawing;
        QImage image;
        QSize size;
        qreal ratio = 1;
    };
    QImage::Format PictureFormat() const;
    bool PictureFits(const Picture& picture) const;

    CChartModel m_model;
    Picture m_picture;
    bool m_bPictureCurrent = false;
};
