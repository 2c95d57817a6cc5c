// The start goal's reference: a bare Qt window showing one full-window picture,
// the start page's background, at the frame's size. Started by
// bench_screen_goals as the program is, it hands over the wall clock
// (wall_clock.h) at the end of its first complete paint and ends.

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include "bench/repaint_probe.h"
#include "res/res_init.h"
#include "res/resource_ids.h"
#include "testsupport/paint_counter.h"

namespace {

class CPictureWindow : public QWidget {
public:
    CPictureWindow() : m_picture(ResourcePath("BITMAP", IDB_START_PAGE_BG)) {
        setFixedSize(m_picture.size());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, m_picture);
    }

private:
    QImage m_picture;
};

} // namespace

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    QvInitResources();
    qvpaint::PaintCounter counter;
    qapp.installEventFilter(&counter);
    CPictureWindow window;
    if (window.width() == 0)
        return 1;
    window.show();
    const double painted = qvbench::FirstCompletePaintMs(counter);
    if (painted < 0)
        return 1;
    qvbench::PutFigure(painted);
    return 0;
}
