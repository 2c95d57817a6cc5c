#pragma once
// Counting paints, shared by the widget tests and the screen benchmarks: how
// many paints a change of a screen costs, and when its last one came.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace qvpaint {

// Counts the paints delivered to the objects it filters: one widget, or every
// widget when installed on the application.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// Handles events, due timers too, until five rounds in a row bring no paint;
// afterPaint runs after each round that brought one.
template <typename AfterPaint>
void HandleEventsUntilNoPaint(const PaintCounter& counter, AfterPaint afterPaint) {
    for (int quiet = 0; quiet < 5;) {
        const int before = counter.paints;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (counter.paints != before) {
            afterPaint();
            quiet = 0;
        } else {
            ++quiet;
        }
    }
}

} // namespace qvpaint
