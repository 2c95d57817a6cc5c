#pragma once
// When a window's repaints have ended, by the wall clock: shared by the screen
// goals and the bare window they compare the start with, so that both starts end
// at the same point.

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "bench/wall_clock.h"
#include "testsupport/paint_counter.h"

namespace qvbench {

// Handles events until no paint follows for a few rounds; the wall clock after
// the round that delivered the last paint.
inline double LastRepaintMs(const qvpaint::PaintCounter& counter) {
    double last = WallMs();
    qvpaint::HandleEventsUntilNoPaint(counter, [&last] { last = WallMs(); });
    return last;
}

// The same for a window just shown: an X server exposes it only once it has
// mapped it, so events are first awaited until a paint has come. Negative when
// none came within ten seconds.
inline double FirstCompletePaintMs(const qvpaint::PaintCounter& counter) {
    const double giveUp = WallMs() + 10000;
    QTimer wake; // wakes the wait below when nothing else comes
    wake.start(100);
    while (counter.paints == 0 && WallMs() < giveUp)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return counter.paints == 0 ? -1 : LastRepaintMs(counter);
}

} // namespace qvbench
