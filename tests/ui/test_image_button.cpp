#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <vector>

#include "controls/background_painter.h"
#include "controls/image_button.h"
#include "testsupport/paint_counter.h"

namespace {

constexpr QRgb kMagenta = 0xFFFF00FF;
const QPoint kButtonPos(10, 20);
const QSize kButtonSize(8, 6);
const QRgb kOpaque = qRgb(100, 150, 200);
const QPoint kClearPixel(2, 2); // fully transparent in the picture
const QPoint kHalfPixel(4, 1);  // alpha 128
const QRgb kHalf = qRgba(250, 0, 0, 128);

// A host background where every pixel differs, so a shifted copy shows.
QImage HostBackground(int w = 120, int h = 80) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x * 7) % 256, (y * 11) % 256, (x * 3 + y * 5) % 256));
    return img;
}

QImage Picture() {
    QImage img(kButtonSize, QImage::Format_ARGB32);
    img.fill(kOpaque);
    img.setPixel(kClearPixel, qRgba(0, 0, 0, 0));
    img.setPixel(kHalfPixel, kHalf);
    return img;
}

// Only the button's own painting, over magenta: nothing of the parent.
QImage Render(QWidget& w) {
    QImage img(w.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(kMagenta);
    w.render(&img, QPoint(), QRegion(), QWidget::RenderFlags());
    return img;
}

void Hover(QWidget& w) {
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&w, &enter);
}

void Leave(QWidget& w) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&w, &leave);
}

int Blend(int src, int alpha, int dst) {
    return (src * alpha + dst * (255 - alpha) + 127) / 255;
}

bool Near(QRgb a, QRgb b, int tol) {
    return std::abs(qRed(a) - qRed(b)) <= tol && std::abs(qGreen(a) - qGreen(b)) <= tol &&
           std::abs(qBlue(a) - qBlue(b)) <= tol;
}

class ImageButtonLooks : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(120, 80);
        button = new CImageButton(&host);
        button->setGeometry(QRect(kButtonPos, kButtonSize));
        ASSERT_TRUE(button->LoadNormalImage(Picture()));
        button->SetDisabled(FALSE);
        background = HostBackground();
        button->SetBackground(background);
    }
    QRgb Under(QPoint p) const { return background.pixel(kButtonPos + p); }
    // Shows the normal, hot, pressed and grey looks in turn, and ends normal.
    void ShowEveryLook() {
        Render(*button);
        Hover(*button);
        Render(*button);
        button->setDown(true);
        Render(*button);
        button->setDown(false);
        Leave(*button);
        button->SetDisabled(TRUE);
        Render(*button);
        button->SetDisabled(FALSE);
    }

    QWidget host;
    CImageButton* button = nullptr;
    QImage background;
};

} // namespace

TEST(ImageButtonArithmetic, HotAndGreyPixelValues) {
    struct Case {
        QRgb in, hot, grey;
    };
    const std::vector<Case> cases = {
        {qRgba(100, 150, 200, 255), qRgba(118, 170, 223, 255), qRgba(141, 141, 141, 255)},
        {qRgba(0, 0, 0, 255), qRgba(13, 13, 13, 255), qRgba(0, 0, 0, 255)},
        {qRgba(232, 255, 100, 77), qRgba(255, 255, 118, 77), qRgba(231, 231, 231, 77)},
        {qRgba(255, 0, 0, 0), qRgba(255, 13, 13, 0), qRgba(77, 77, 77, 0)},
        {qRgba(0, 255, 0, 10), qRgba(13, 255, 13, 10), qRgba(150, 150, 150, 10)},
        {qRgba(0, 0, 255, 255), qRgba(13, 13, 255, 255), qRgba(28, 28, 28, 255)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CImageButton::HotPixel(c.in), c.hot) << std::hex << c.in;
        EXPECT_EQ(CImageButton::GreyPixel(c.in), c.grey) << std::hex << c.in;
    }
}

TEST_F(ImageButtonLooks, EveryStateKeepsTheBackgroundUnderTransparentPixels) {
    struct State {
        const char* name;
        std::function<void()> enter;
        QRgb (*filter)(QRgb);
    };
    const std::vector<State> states = {
        {"normal", [] {}, nullptr},
        {"hot", [this] { Hover(*button); }, &CImageButton::HotPixel},
        {"grey", [this] { button->SetDisabled(TRUE); }, &CImageButton::GreyPixel},
        // The grey look wins over the hot one.
        {"grey over hot",
         [this] {
             Hover(*button);
             button->SetDisabled(TRUE);
         },
         &CImageButton::GreyPixel},
    };
    for (const State& s : states) {
        SCOPED_TRACE(s.name);
        s.enter();
        const QImage img = Render(*button);
        const QRgb opaque = s.filter ? s.filter(kOpaque) : kOpaque;
        EXPECT_EQ(img.pixel(0, 0), opaque);
        EXPECT_EQ(img.pixel(7, 5), opaque);
        EXPECT_EQ(img.pixel(kClearPixel), Under(kClearPixel));
        const QRgb half = s.filter ? s.filter(kHalf) : kHalf;
        const QRgb bg = Under(kHalfPixel);
        const QRgb expected = qRgb(Blend(qRed(half), 128, qRed(bg)), Blend(qGreen(half), 128, qGreen(bg)),
                                   Blend(qBlue(half), 128, qBlue(bg)));
        EXPECT_TRUE(Near(img.pixel(kHalfPixel), expected, 2)) << std::hex << img.pixel(kHalfPixel);
        Leave(*button);
        button->SetDisabled(FALSE);
    }
    // Leaving gives the normal look back.
    EXPECT_FALSE(button->IsHot());
    EXPECT_EQ(Render(*button).pixel(0, 0), kOpaque);
}

TEST_F(ImageButtonLooks, PressedIsThePictureMovedOnePixelOverTheUnmovedBackground) {
    const QImage normal = Render(*button);
    button->setDown(true);
    const QImage pressed = Render(*button);
    for (int x = 0; x < kButtonSize.width(); ++x)
        EXPECT_EQ(pressed.pixel(x, 0), Under(QPoint(x, 0))) << x;
    for (int y = 0; y < kButtonSize.height(); ++y)
        EXPECT_EQ(pressed.pixel(0, y), Under(QPoint(0, y))) << y;
    // The transparent pixel moved too, and shows the background under its new place.
    EXPECT_EQ(pressed.pixel(kClearPixel + QPoint(1, 1)), Under(kClearPixel + QPoint(1, 1)));
    for (int y = 0; y + 1 < kButtonSize.height(); ++y)
        for (int x = 0; x + 1 < kButtonSize.width(); ++x)
            if (QPoint(x, y) != kClearPixel && QPoint(x, y) != kHalfPixel) {
                EXPECT_EQ(pressed.pixel(x + 1, y + 1), normal.pixel(x, y)) << x << "," << y;
            }
}

// Every look already shown is made anew with a new background: none keeps the old one.
TEST_F(ImageButtonLooks, LooksShownBeforeABackgroundChangeShowTheNewOne) {
    ShowEveryLook();

    QImage other = HostBackground();
    other.fill(qRgb(1, 2, 3));
    button->SetBackground(other);
    EXPECT_EQ(Render(*button).pixel(kClearPixel), qRgb(1, 2, 3)) << "normal";
    Hover(*button);
    EXPECT_EQ(Render(*button).pixel(kClearPixel), qRgb(1, 2, 3)) << "hot";
    button->setDown(true);
    // The pressed look is the picture moved by one pixel: its clear pixel moved too.
    EXPECT_EQ(Render(*button).pixel(kClearPixel + QPoint(1, 1)), qRgb(1, 2, 3)) << "pressed";
    button->setDown(false);
    Leave(*button);
    button->SetDisabled(TRUE);
    EXPECT_EQ(Render(*button).pixel(kClearPixel), qRgb(1, 2, 3)) << "grey";
}

TEST_F(ImageButtonLooks, LooksAreComposedOnlyWhenBackgroundOrSizeChanges) {
    Render(*button);
    EXPECT_EQ(button->GetRenderCount(), 1);
    // Hover, press, grey and repaint only copy.
    ShowEveryLook();
    // The host hands the same pixels on every erase.
    button->SetBackground(HostBackground());
    Render(*button);
    EXPECT_EQ(button->GetRenderCount(), 1);

    QImage other = HostBackground();
    other.fill(qRgb(1, 2, 3));
    button->SetBackground(other);
    QImage img = Render(*button);
    EXPECT_EQ(button->GetRenderCount(), 2);
    EXPECT_EQ(img.pixel(kClearPixel), qRgb(1, 2, 3));

    button->resize(12, 9);
    img = Render(*button);
    EXPECT_EQ(button->GetRenderCount(), 3);
    ASSERT_EQ(img.size(), QSize(12, 9));
    // The picture is smaller now: the background shows right of and below it.
    EXPECT_EQ(img.pixel(0, 0), kOpaque);
    EXPECT_EQ(img.pixel(10, 2), kMagenta); // no background piece of that size yet
    button->SetBackground(other);
    img = Render(*button);
    EXPECT_EQ(button->GetRenderCount(), 4);
    EXPECT_EQ(img.pixel(10, 2), qRgb(1, 2, 3));
    EXPECT_EQ(img.pixel(3, 8), qRgb(1, 2, 3));
}

TEST_F(ImageButtonLooks, LargerPictureIsCutAtTheButtonEdges) {
    QImage big(30, 30, QImage::Format_ARGB32);
    big.fill(qRgb(9, 9, 9));
    big.setPixel(kButtonSize.width() - 1, kButtonSize.height() - 1, qRgb(200, 0, 0));
    CImageButton b(&host);
    b.setGeometry(QRect(QPoint(40, 40), kButtonSize));
    b.LoadNormalImage(big);
    b.SetBackground(background);
    const QImage img = Render(b);
    ASSERT_EQ(img.size(), kButtonSize);
    EXPECT_EQ(img.pixel(kButtonSize.width() - 1, kButtonSize.height() - 1), qRgb(200, 0, 0));
}

TEST(ImageButtonBackground, WithoutAHostBackgroundNothingIsReadBack) {
    // No host ever handed a background: where the picture is transparent the
    // button leaves the surface alone, so the parent's painting shows.
    CImageButton b;
    b.resize(kButtonSize);
    b.LoadNormalImage(Picture());
    const QImage img = Render(b);
    EXPECT_EQ(img.pixel(kClearPixel), kMagenta);
    EXPECT_EQ(img.pixel(0, 0), kOpaque);
}

TEST(ImageButtonBackground, MissingPictureShowsTheBackgroundAlone) {
    QWidget host;
    host.resize(50, 50);
    CImageButton b(&host);
    b.setGeometry(5, 5, 4, 4);
    EXPECT_FALSE(b.LoadNormalImage(999999, "PNG"));
    EXPECT_FALSE(b.LoadNormalImage(1, nullptr));
    EXPECT_FALSE(b.LoadAlternateImage(999999, "PNG"));
    const QImage bg = HostBackground(50, 50);
    b.SetBackground(bg);
    EXPECT_EQ(Render(b), bg.copy(5, 5, 4, 4));
    b.SetDisabled(TRUE);
    EXPECT_EQ(Render(b), bg.copy(5, 5, 4, 4));
}

TEST(ImageButtonClicks, DoubleClickGivesTwoClicks) {
    using E = QEvent::Type;
    // How platforms deliver a double click: with or without a second press
    // before the double-click event.
    const std::vector<std::vector<E>> sequences = {
        {E::MouseButtonPress, E::MouseButtonRelease, E::MouseButtonDblClick, E::MouseButtonRelease},
        {E::MouseButtonPress, E::MouseButtonRelease, E::MouseButtonPress, E::MouseButtonDblClick,
         E::MouseButtonRelease},
    };
    for (const auto& seq : sequences) {
        CImageButton b;
        b.resize(20, 20);
        QSignalSpy spy(&b, &QAbstractButton::clicked);
        for (E type : seq) {
            const Qt::MouseButtons held = type == E::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent ev(type, QPointF(5, 5), QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, held,
                           Qt::NoModifier);
            QApplication::sendEvent(&b, &ev);
        }
        EXPECT_EQ(spy.count(), 2) << seq.size();
    }
}

namespace {

class PatternHost : public QWidget {
public:
    PatternHost() {
        resize(120, 80);
        inside = new CImageButton(this);
        inside->setGeometry(10, 10, 8, 6);
        inside->LoadNormalImage(Picture());
        beyond = new CImageButton(this);
        beyond->setGeometry(100, 60, 8, 6);
        bitmap = HostBackground(60, 40);
        painter.SetBitmap(bitmap);
        painter.SetFillColor(QColor(0, 0, 128));
        painter.SetButtons({inside, beyond});
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        painter.OnEraseBkgnd(&p, rect());
    }
    CImageButton* inside;
    CImageButton* beyond;
    QImage bitmap;
    CBackgroundPainter painter;
};

} // namespace

// An opaque bitmap that fills the host is painted as it is: the composed image is
// the bitmap itself, not a second full-size copy; one that does not fill the host
// or has clear pixels is composed over the fill colour.
TEST(HostBackgroundPattern, AnOpaqueBitmapFillingTheHostIsNotCopied) {
    QImage target(40, 30, QImage::Format_ARGB32_Premultiplied);
    struct Case {
        const char* name;
        QSize size;
        QImage::Format format;
        bool shared;
    };
    const Case cases[] = {
        {"opaque, host-sized", QSize(40, 30), QImage::Format_RGB32, true},
        {"smaller", QSize(20, 30), QImage::Format_RGB32, false},
        {"with alpha", QSize(40, 30), QImage::Format_ARGB32, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage bitmap(c.size, c.format);
        bitmap.fill(QColor(10, 200, 30));
        CBackgroundPainter painter;
        painter.SetFillColor(QColor(0, 0, 128));
        painter.SetBitmap(bitmap);
        target.fill(Qt::white);
        QPainter p(&target);
        painter.OnEraseBkgnd(&p, QRect(0, 0, 40, 30));
        p.end();
        EXPECT_EQ(painter.GetImage().constBits() == bitmap.constBits(), c.shared);
        EXPECT_EQ(target.pixel(5, 5), qRgb(10, 200, 30));
        EXPECT_EQ(target.pixel(35, 25), c.size.width() == 40 ? qRgb(10, 200, 30) : qRgb(0, 0, 128));
    }
}

TEST(HostBackgroundPattern, EachButtonGetsThePiecesUnderIt) {
    PatternHost host;
    const QImage shot = host.grab().toImage();
    EXPECT_EQ(host.inside->GetBackground(),
              host.bitmap.copy(10, 10, 8, 6).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // Beyond the bitmap the button gets what the host shows there.
    QImage fill(8, 6, QImage::Format_ARGB32_Premultiplied);
    fill.fill(QColor(0, 0, 128));
    EXPECT_EQ(host.beyond->GetBackground(), fill);

    EXPECT_EQ(shot.pixel(30, 30), host.bitmap.pixel(30, 30));
    EXPECT_EQ(shot.pixel(110, 5), qRgb(0, 0, 128));
    // The buttons are drawn over it: picture, and the bitmap where it is clear.
    EXPECT_EQ(shot.pixel(10, 10), kOpaque);
    EXPECT_EQ(shot.pixel(QPoint(10, 10) + kClearPixel), host.bitmap.pixel(QPoint(10, 10) + kClearPixel));

    // Repainting the host hands the same pieces: nothing is composed again.
    const int before = host.inside->GetRenderCount();
    host.grab();
    EXPECT_EQ(host.inside->GetRenderCount(), before);
}

// The host's first paint hands each button its first background, and the button
// is painted right after in that same paint: no second paint of the screen follows.
// A new background later still shows.
TEST(HostBackgroundPattern, AHostShownPaintsItsButtonsOnce) {
    PatternHost host;
    qvpaint::PaintCounter hostPaints;
    qvpaint::PaintCounter buttonPaints;
    host.installEventFilter(&hostPaints);
    host.inside->installEventFilter(&buttonPaints);
    host.show();
    qvpaint::HandleEventsUntilNoPaint(buttonPaints, [] {});
    EXPECT_EQ(hostPaints.paints, 1);
    EXPECT_EQ(buttonPaints.paints, 1);
    EXPECT_EQ(host.inside->GetRenderCount(), 1);

    QImage other = HostBackground(60, 40);
    other.fill(qRgb(1, 2, 3));
    host.painter.SetBitmap(other);
    host.update();
    qvpaint::HandleEventsUntilNoPaint(buttonPaints, [] {});
    EXPECT_EQ(host.inside->GetRenderCount(), 2);
    EXPECT_EQ(host.grab().toImage().pixel(QPoint(10, 10) + kClearPixel), qRgb(1, 2, 3));
}
