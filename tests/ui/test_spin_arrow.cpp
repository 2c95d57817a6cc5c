/*
 * Tests the spin arrow control in two ways: through stepping with OnDeltaPos and mouse presses,
 * and through what it paints. Stepping clamps to the range, reports a refused step, swaps
 * direction for a reversed range and passes accepted steps on through the deltaPos signal.
 * Painting greys the arrow of the limit reached, sinks a pressed arrow once and draws the frame
 * for a buddy. The helpers build a fixed-size control, render it over magenta, and cut out or
 * press the middle of either rectangle from ArrowRects. Comparisons therefore follow the control's
 * own layout rather than hard-coded coordinates. A last test covers the static registry of
 * controls by integer key and the hook that goes with it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "controls/spin_arrow_ctrl.h"

namespace {

using S = CSpinArrowCtrl;

QImage Render(QWidget& w) {
    QImage img(w.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::magenta);
    // Empty RenderFlags drop the window background, so only what the control paints itself covers
    // the magenta fill.
    w.render(&img, QPoint(), QRegion(), QWidget::RenderFlags());
    return img;
}

// A vertical control 16 x 30 with the given range and position.
std::unique_ptr<S> Spin(int lo, int hi, int pos, BOOL vertical = TRUE) {
    auto s = std::make_unique<S>(nullptr, vertical);
    s->resize(vertical ? QSize(16, 30) : QSize(30, 16));
    // SetPos comes after SetRange so the position is clamped against the new range; a position of
    // 20 in a 10..0 range ends at 10.
    s->SetRange(lo, hi);
    s->SetPos(pos);
    return s;
}

// QImage equality compares size and every pixel, so two cut-outs differ whenever one arrow is
// drawn differently in any way.
QImage Half(S& s, const QImage& img, bool first) {
    QRect a, b;
    s.ArrowRects(a, b);
    return img.copy(first ? a : b);
}

// Only a press is sent, with no release; a test that needs the release sends it itself.
void ClickHalf(S& s, bool first) {
    QRect a, b;
    s.ArrowRects(a, b);
    const QPoint at = (first ? a : b).center();
    QTest::mousePress(&s, Qt::LeftButton, Qt::NoModifier, at);
}

// A result of 0 means the step was taken and 1 means it was refused. For example 8 + 5 = 13 passes
// the maximum of 10, so it stops at 10 with result 0, LIMIT_MAX, and leaves the arrow unarmed
// because it lands on a limit.
TEST(SpinArrowSteps, ClampsAndRefusesAtTheLimits) {
    struct Case {
        int pos, delta;
        LRESULT result;
        int newPos, limit;
        bool armed;
    } cases[] = {
        {5, 1, 0, 6, S::LIMIT_NONE, true},   {5, -1, 0, 4, S::LIMIT_NONE, true},
        {8, 5, 0, 10, S::LIMIT_MAX, false},  // passes the maximum: stops there, not sunken
        {10, 1, 1, 10, S::LIMIT_MAX, false}, // refused at the maximum
        {2, -7, 0, 0, S::LIMIT_MIN, false},  {0, -1, 1, 0, S::LIMIT_MIN, false},
        {5, 0, 1, 5, S::LIMIT_NONE, false}, // no step at all
    };
    for (const Case& c : cases) {
        // Each case gets a new control, so no position or limit state carries from one row to the
        // next.
        auto s = Spin(0, 10, c.pos);
        QSignalSpy seen(s.get(), &S::deltaPos);
        EXPECT_EQ(s->OnDeltaPos(c.pos, c.delta), c.result) << c.pos << " + " << c.delta;
        EXPECT_EQ(s->GetPos(), c.newPos);
        EXPECT_EQ(s->GetLimitState(), c.limit);
        EXPECT_EQ(s->IsPressedArmed() != FALSE, c.armed);
        // The spy expects exactly one deltaPos per accepted step and none for a refused one,
        // including the zero step.
        EXPECT_EQ(seen.count(), c.result == 0 ? 1 : 0) << "a refused step is not passed on";
    }
    // Steps from the ends of int do not overflow.
    auto s = Spin(INT_MIN, INT_MAX, INT_MAX - 1);
    // INT_MAX - 1 + 5 would overflow an int; the expected result is a clamp to INT_MAX with the
    // step still accepted.
    EXPECT_EQ(s->OnDeltaPos(INT_MAX - 1, 5), 0);
    EXPECT_EQ(s->GetPos(), INT_MAX);
}

TEST(SpinArrowSteps, ReversedRangeIsNormalised) {
    // The bounds are stored in order (0..10) with the reversed flag set, and the starting position
    // 20 is clamped to the stored maximum.
    auto s = Spin(10, 0, 20);
    int lo = -1, hi = -1;
    s->GetRange(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 10);
    EXPECT_TRUE(s->IsReversed());
    EXPECT_EQ(s->GetPos(), 10) << "held within the range";
    EXPECT_EQ(s->GetLimitState(), S::LIMIT_MAX);
    s->SetPos(-3);
    EXPECT_EQ(s->GetPos(), 0);

    // The up arrow steps toward the first bound given, here down.
    s->SetPos(5);
    // On a reversed range the first arrow decrements (5 to 4) and the second increments (back to
    // 5).
    ClickHalf(*s, true);
    EXPECT_EQ(s->GetPos(), 4);
    ClickHalf(*s, false);
    EXPECT_EQ(s->GetPos(), 5);

    // Put right again, the up arrow steps up.
    s->SetRange(0, 10);
    // Giving the bounds in order again clears the flag, so the first arrow then goes from 5 to 6.
    EXPECT_FALSE(s->IsReversed());
    ClickHalf(*s, true);
    EXPECT_EQ(s->GetPos(), 6);
}

TEST(SpinArrowSteps, EqualBoundsRefuseEveryStep) {
    // Position 0 is clamped up to 4, which is both bounds at once, so every step in either
    // direction comes back 1.
    auto s = Spin(4, 4, 0);
    EXPECT_EQ(s->GetPos(), 4);
    EXPECT_EQ(s->GetLimitState(), S::LIMIT_BOTH);
    EXPECT_EQ(s->OnDeltaPos(4, 1), 1);
    EXPECT_EQ(s->OnDeltaPos(4, -1), 1);
}

// Each arrow is compared with the same arrow of a control resting at 5 in the same orientation,
// where neither arrow is greyed; any pixel difference counts as greyed. Equal bounds give
// LIMIT_BOTH, yet neither arrow is expected to change.
TEST(SpinArrowPaint, GreysTheArrowOfTheLimitReached) {
    auto middle = Spin(0, 10, 5);
    const QImage mid = Render(*middle);

    struct Case {
        int lo, hi, pos;
        BOOL vertical;
        bool firstGrey, secondGrey;
    } cases[] = {
        {0, 10, 10, TRUE, true, false},                                  // maximum: up
        {0, 10, 0, TRUE, false, true},                                   // minimum: down
        {10, 0, 10, TRUE, false, true},                                  // reversed: swapped
        {10, 0, 0, TRUE, true, false},  {0, 10, 10, FALSE, false, true}, // horizontal maximum: right
        {0, 10, 0, FALSE, true, false},                                  // horizontal minimum: left
        {3, 3, 3, TRUE, false, false},                                   // equal bounds: nothing greyed
    };
    auto hmiddle = Spin(0, 10, 5, FALSE);
    const QImage hmid = Render(*hmiddle);
    for (const Case& c : cases) {
        auto s = Spin(c.lo, c.hi, c.pos, c.vertical);
        const QImage img = Render(*s);
        const QImage& ref = c.vertical ? mid : hmid;
        // The reference is cut with the reference control's own rectangles, because those depend
        // on orientation.
        S& refCtrl = c.vertical ? *middle : *hmiddle;
        EXPECT_EQ(Half(*s, img, true) != Half(refCtrl, ref, true), c.firstGrey)
            << c.lo << ".." << c.hi << " at " << c.pos << (c.vertical ? " vertical" : " horizontal");
        EXPECT_EQ(Half(*s, img, false) != Half(refCtrl, ref, false), c.secondGrey)
            << c.lo << ".." << c.hi << " at " << c.pos << (c.vertical ? " vertical" : " horizontal");
    }
}

TEST(SpinArrowPaint, PressedArrowSunkenUnlessTheStepLandsOnALimit) {
    auto plain = Spin(0, 10, 6);
    // The reference control sits at 6 and is never pressed, so the only expected difference is the
    // sunken first arrow of a control pressed from 5 to 6.
    const QImage normal6 = Render(*plain);

    auto s = Spin(0, 10, 5);
    ClickHalf(*s, true);
    ASSERT_EQ(s->GetPos(), 6);
    ASSERT_TRUE(s->IsPressedArmed());
    const QImage pressed = Render(*s);
    EXPECT_NE(Half(*s, pressed, true), Half(*plain, normal6, true)) << "sunken";
    EXPECT_EQ(Half(*s, pressed, false), Half(*plain, normal6, false));
    // Rendering consumes the armed state, so a second render shows the arrow raised even though
    // the button is still down.
    EXPECT_FALSE(s->IsPressedArmed()) << "shown once";
    QTest::mouseRelease(s.get(), Qt::LeftButton);
    EXPECT_EQ(Render(*s), normal6);

    // Landing on the maximum: the arrow greys and is not drawn sunken.
    auto top = Spin(0, 10, 10);
    const QImage atMax = Render(*top);
    auto t = Spin(0, 10, 9);
    // A press from 9 to 10 lands on the maximum, so the whole image must equal that of a control
    // simply resting at 10: greyed and not sunken.
    ClickHalf(*t, true);
    EXPECT_EQ(t->GetPos(), 10);
    EXPECT_EQ(Render(*t), atMax);
}

TEST(SpinArrowPaint, BuddyBorderContinuesTheFrame) {
    auto s = Spin(0, 10, 5);
    // With a buddy on the left, the checked pixels show the top rows Dark then Shadow, and Light
    // for column 14 and row 28. The arrow area shrinks to top 2, right 13 and bottom 27 on the 16
    // x 30 control.
    s->SetBuddySide(S::BUDDY_LEFT);
    const QImage img = Render(*s);
    const QPalette pal = s->palette();
    EXPECT_EQ(img.pixel(5, 0), pal.color(QPalette::Dark).rgb());
    EXPECT_EQ(img.pixel(5, 1), pal.color(QPalette::Shadow).rgb());
    EXPECT_EQ(img.pixel(14, 10), pal.color(QPalette::Light).rgb());
    EXPECT_EQ(img.pixel(5, 28), pal.color(QPalette::Light).rgb());
    QRect a, b;
    s->ArrowRects(a, b);
    EXPECT_EQ(a.top(), 2);
    EXPECT_EQ(a.right(), 13);
    EXPECT_EQ(b.bottom(), 27);

    // On the same control, switching to a right buddy draws column 0 Dark and column 1 Shadow.
    s->SetBuddySide(S::BUDDY_RIGHT);
    const QImage r = Render(*s);
    EXPECT_EQ(r.pixel(0, 10), pal.color(QPalette::Dark).rgb());
    EXPECT_EQ(r.pixel(1, 10), pal.color(QPalette::Shadow).rgb());
}

// The loops assert nothing: pressing, rendering into a 16 x 30 image and releasing must simply
// finish, for every size, buddy side and orientation.
TEST(SpinArrowPaint, TinySizesDivideNothing) {
    const QSize sizes[] = {{0, 0}, {1, 1}, {3, 3}, {16, 1}, {1, 30}};
    for (const QSize& sz : sizes) {
        for (int side : {S::BUDDY_NONE, S::BUDDY_LEFT, S::BUDDY_RIGHT}) {
            for (BOOL vertical : {TRUE, FALSE}) {
                S s(nullptr, vertical);
                s.resize(sz);
                s.SetBuddySide(side);
                s.SetRange(0, 10);
                s.SetPos(5);
                QTest::mousePress(&s, Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
                QImage img(16, 30, QImage::Format_ARGB32_Premultiplied);
                s.render(&img);
                QTest::mouseRelease(&s, Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
            }
        }
    }
    // A default-constructed control resized to 0 x 0 must yield two empty arrow rectangles.
    S empty;
    empty.resize(0, 0);
    QRect a, b;
    empty.ArrowRects(a, b);
    EXPECT_TRUE(a.isEmpty());
    EXPECT_TRUE(b.isEmpty());
}

TEST(SpinArrowRegistry, LeavesTheMapAndReleasesTheHookWithTheLast) {
    // The registry is static and outlives each test, so the test first checks that it is empty.
    ASSERT_EQ(S::RegisteredCount(), 0u);
    auto a = std::make_unique<S>();
    auto b = std::make_unique<S>();
    auto c = std::make_unique<S>();
    a->Register(1);
    b->Register(2);
    EXPECT_TRUE(S::IsHookInstalled());
    EXPECT_EQ(S::Lookup(1), a.get());
    // Registering c under key 2 replaces b's entry rather than adding a second one.
    c->Register(2); // takes the key over
    EXPECT_EQ(S::Lookup(2), c.get());

    // Destroying b must not remove key 2, because the entry now points at c.
    b.reset(); // its key belongs to c now: the entry stays
    EXPECT_EQ(S::Lookup(2), c.get());
    a.reset();
    EXPECT_EQ(S::Lookup(1), nullptr);
    // The hook stays while any control remains registered; only destroying c, the last, removes it
    // and empties the map.
    EXPECT_TRUE(S::IsHookInstalled());
    c.reset();
    EXPECT_EQ(S::RegisteredCount(), 0u);
    EXPECT_FALSE(S::IsHookInstalled());
}

TEST(SpinArrowSteps, PlainControlClampsWithoutItsOwnLooks) {
    auto s = Spin(0, 3, 2);
    // With owner paint off, clamping and signalling still apply (2 + 4 stops at 3 and is emitted),
    // but the press is never armed.
    s->SetOwnerPaint(FALSE);
    QSignalSpy seen(s.get(), &S::deltaPos);
    EXPECT_EQ(s->OnDeltaPos(2, 4), 0);
    EXPECT_EQ(s->GetPos(), 3);
    EXPECT_FALSE(s->IsPressedArmed());
    // At the maximum the further step is refused, so the emission count stays at 1.
    EXPECT_EQ(s->OnDeltaPos(3, 1), 1);
    EXPECT_EQ(seen.count(), 1);
}

} // namespace
