/*
 * Exercises two layers: CDibSection, a palette-indexed pixel buffer whose rows are padded and
 * stored bottom-up, and CShadeButtonEx, which builds its normal and hot faces into such buffers
 * and paints them with a raised or sunken frame. The helpers give every button the same three
 * palette colours and render it onto magenta. They send enter and mouse events straight to the
 * widget, so no real pointer or window manager is involved. The pixel checks then compare rendered
 * pixels with the face entries they should show.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QSignalSpy>
#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "controls/dib_section.h"
#include "controls/shade_button_ex.h"

namespace {

// Three distinct colours, so each rendered pixel can be traced to the shadow, face or highlight it
// came from.
const QColor kShadow(36, 40, 44);
const QColor kFace(100, 110, 120);
const QColor kHighlight(228, 232, 236);

COLORREF Ref(const QColor& c) {
    return RGB(c.red(), c.green(), c.blue());
}

// Returned as an opaque QRgb so that it compares directly with QColor::rgb() and QImage::pixel().
QRgb Entry(const CDibSection& dib, int i) {
    const CDibSection::RGBQUAD q = dib.GetPaletteEntry(i);
    return qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

// Sets the Dark, Button and Light roles whose colours the tests below expect to find in the
// button's faces and frame.
void UsePalette(QWidget& w) {
    QPalette pal = w.palette();
    pal.setColor(QPalette::Dark, kShadow);
    pal.setColor(QPalette::Button, kFace);
    pal.setColor(QPalette::Light, kHighlight);
    w.setPalette(pal);
}

// The magenta fill makes any pixel the button leaves unpainted differ from every face and frame
// colour.
QImage Render(QWidget& w) {
    QImage img(w.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::magenta);
    w.render(&img, QPoint(), QRegion(), QWidget::RenderFlags());
    return img;
}

void Hover(QWidget& w) {
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&w, &enter);
}

// The changing button is always the left one; `held` is the button state after the event, so a
// release passes Qt::NoButton.
void SendMouse(QWidget& w, QEvent::Type type, QPointF at, Qt::MouseButtons held) {
    QMouseEvent ev(type, at, at, w.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(&w, &ev);
}

// Face pixel (x, y), y from the top, as the colour it shows.
QRgb FaceColor(const CDibSection& dib, int x, int y) {
    return Entry(dib, static_cast<int>(dib.GetPixel(x, y)));
}

} // namespace

TEST(DibSection, DepthRowSizeAndPalette) {
    struct Case {
        int asked, depth, width, rowSize, paletteSize;
    };
    const std::vector<Case> cases = {
        {1, 1, 33, 8, 2},      {2, 4, 9, 8, 16},   {4, 4, 8, 4, 16},  {5, 8, 5, 8, 256},
        {8, 8, 161, 164, 256}, {16, 24, 3, 12, 0}, {24, 24, 1, 4, 0},
    };
    // The requested depth rounds up to 1, 4, 8 or 24 bits, and each row pads to a multiple of 4
    // bytes. For example, 161 pixels at 8 bits is 161 bytes, padded to 164. Only depths up to 8
    // have a palette, of 2^depth entries.
    for (const Case& c : cases) {
        CDibSection dib;
        ASSERT_TRUE(dib.Create(c.width, 3, c.asked));
        EXPECT_EQ(dib.GetBitCount(), c.depth) << c.asked;
        EXPECT_EQ(dib.GetRowSize(), c.rowSize) << c.asked;
        EXPECT_EQ(dib.GetPaletteSize(), c.paletteSize) << c.asked;
    }
    CDibSection bad;
    // A zero width or negative height fails and leaves the object without bits.
    EXPECT_FALSE(bad.Create(0, 5, 8));
    EXPECT_FALSE(bad.Create(5, -1, 8));
    EXPECT_EQ(bad.GetBits(), nullptr);
}

TEST(DibSection, PaletteBlendCopyAndBottomUpRows) {
    CDibSection dib;
    ASSERT_TRUE(dib.Create(2, 2, 8));
    dib.SetPaletteEntry(1, 200, 100, 0);
    dib.SetPaletteEntry(256, 1, 1, 1); // beyond the palette: ignored
    // Blending moves each entry the given percent toward the colour: entry 1 (200,100,0) at 40
    // toward (0,0,250) gives (200*60/100, 100*60/100, 250*40/100) = (120,60,100). Entry 0 starts
    // black and gives (0,0,100).
    dib.BlendPalette(RGB(0, 0, 250), 40);
    EXPECT_EQ(Entry(dib, 1), qRgb(120, 60, 100));
    EXPECT_EQ(Entry(dib, 0), qRgb(0, 0, 100));
    dib.BlendPalette(RGB(10, 20, 30), 250); // capped at 100
    EXPECT_EQ(Entry(dib, 1), qRgb(10, 20, 30));

    dib.GetBits()[0] = 1; // first row in memory is the picture's bottom row
    EXPECT_EQ(dib.GetPixel(0, 1), 1u);
    EXPECT_EQ(dib.GetPixel(0, 0), 0u);
    EXPECT_EQ(dib.ToImage().pixel(0, 1), qRgb(10, 20, 30));

    CDibSection copy, other;
    ASSERT_TRUE(copy.Create(2, 2, 8));
    ASSERT_TRUE(other.Create(3, 2, 8));
    // CopyFrom succeeds only between buffers of equal size; `other` is one pixel wider and is
    // refused.
    EXPECT_TRUE(copy.CopyFrom(dib));
    EXPECT_EQ(copy.GetPixel(0, 1), 1u);
    EXPECT_FALSE(other.CopyFrom(dib));
}

TEST(ShadeFace, PaletteRunsFromShadowOverFaceToHighlight) {
    CDibSection dib;
    CShadeButtonEx::BuildFace(dib, 20, 10, 8, Ref(kShadow), Ref(kFace), Ref(kHighlight), 0, 0);
    ASSERT_EQ(dib.GetPaletteSize(), 256);
    EXPECT_EQ(Entry(dib, 0), kShadow.rgb());
    // Below 128 an entry is shadow + (face - shadow) * i / 128, with integer division. Entry 64 is
    // 36 + 64*64/128 = 68 for red, and entry 127 stops just short of the face colour.
    EXPECT_EQ(Entry(dib, 64), qRgb(68, 75, 82));
    EXPECT_EQ(Entry(dib, 127), qRgb(99, 109, 119));
    // Entry 128 is already one step toward the highlight.
    EXPECT_EQ(Entry(dib, 128), qRgb(101, 110, 120));
    // From 128 on, an entry is face + (highlight - face) * (i - 127) / 128, so entry 255 reaches
    // the highlight exactly.
    EXPECT_EQ(Entry(dib, 129), qRgb(102, 111, 121));
    EXPECT_EQ(Entry(dib, 255), kHighlight.rgb());

    // Colouring blends the whole palette toward the colour.
    CDibSection tinted;
    CShadeButtonEx::BuildFace(tinted, 20, 10, 8, Ref(kShadow), Ref(kFace), Ref(kHighlight), 50, RGB(0, 0, 0));
    // A 50 percent blend toward black halves every channel: shadow (36,40,44) becomes (18,20,22).
    EXPECT_EQ(Entry(tinted, 0), qRgb(18, 20, 22));
    EXPECT_EQ(Entry(tinted, 255), qRgb(114, 116, 118));
}

TEST(ShadeFace, FixedSeedGivesIdenticalGrainedFaces) {
    CDibSection a, b;
    CShadeButtonEx::BuildFace(a, 161, 19, 8, Ref(kShadow), Ref(kFace), Ref(kHighlight), 0, 0);
    CShadeButtonEx::BuildFace(b, 161, 19, 8, Ref(kShadow), Ref(kFace), Ref(kHighlight), 0, 0);
    ASSERT_NE(a.GetBits(), nullptr);
    // Rows of 161 pixels are 164 bytes each, so the comparison covers both faces' whole pixel
    // data, padding included.
    EXPECT_EQ(std::memcmp(a.GetBits(), b.GetBits(), static_cast<size_t>(a.GetRowSize()) * 19), 0);

    // Highlight end at the top left, shadow end at the bottom right (both
    // held 8 steps inside the palette before a grain of at most 8 steps each
    // way), flat around the middle.
    EXPECT_GE(a.GetPixel(0, 0), 247u - 8);
    EXPECT_LE(a.GetPixel(160, 18), 8u + 8);
    std::set<DWORD> middle;
    for (int x = 70; x < 90; ++x) {
        const DWORD v = a.GetPixel(x, 9);
        EXPECT_GE(v, 128u - 8 - 2) << x;
        EXPECT_LE(v, 128u + 8 + 2) << x;
        middle.insert(v);
    }
    EXPECT_GT(middle.size(), 3u) << "the face has no grain";
}

namespace {

// Each test starts from a 161 by 19 button with the fixed palette and one shade style.
class ShadeButtonLooks : public ::testing::Test {
protected:
    void SetUp() override {
        UsePalette(button);
        button.resize(161, 19);
        button.SetShadeStyle(6, 8, 10, 0, 0);
    }
    CShadeButtonEx button;
};

} // namespace

TEST_F(ShadeButtonLooks, FacesFollowTheButtonSizeAndTheHotFaceIsLighter) {
    const CDibSection& normal = button.GetNormalFace();
    const CDibSection& hot = button.GetHotFace();
    ASSERT_EQ(normal.GetWidth(), 161);
    ASSERT_EQ(normal.GetHeight(), 19);
    // Both faces use the same pixel indices; only the hot face's palette differs.
    EXPECT_EQ(std::memcmp(normal.GetBits(), hot.GetBits(), static_cast<size_t>(normal.GetRowSize()) * 19), 0);
    // 10 percent toward the highlight.
    EXPECT_EQ(Entry(hot, 0),
              qRgb((36 * 90 + 228 * 10) / 100, (40 * 90 + 232 * 10) / 100, (44 * 90 + 236 * 10) / 100));

    // Two buttons of one size look the same.
    CShadeButtonEx twin;
    UsePalette(twin);
    twin.resize(161, 19);
    twin.SetShadeStyle(6, 8, 10, 0, 0);
    // The faces and the rendering depend only on the size and style, so two such buttons match
    // pixel for pixel.
    EXPECT_EQ(Render(twin), Render(button));

    // Resized afterwards: the faces keep their size.
    button.resize(200, 30);
    EXPECT_EQ(button.GetNormalFace().GetWidth(), 161);
}

TEST_F(ShadeButtonLooks, FrameShowsOnlyWhenHotAndSinksWhenPressed) {
    const CDibSection& normal = button.GetNormalFace();
    const CDibSection& hot = button.GetHotFace();

    QImage idle = Render(button);
    // On an idle button the corner pixel is the face's own pixel, not a frame colour.
    EXPECT_EQ(idle.pixel(0, 0), FaceColor(normal, 0, 0)) << "no frame on an idle button";
    EXPECT_EQ(idle.pixel(80, 18), FaceColor(normal, 80, 18));

    Hover(button);
    ASSERT_TRUE(button.IsHot());
    QImage raised = Render(button);
    // A hot button has a highlight top row and left column and a shadow bottom row and right
    // column, which is the raised look.
    EXPECT_EQ(raised.pixel(50, 0), kHighlight.rgb());
    EXPECT_EQ(raised.pixel(0, 10), kHighlight.rgb());
    EXPECT_EQ(raised.pixel(50, 18), kShadow.rgb());
    EXPECT_EQ(raised.pixel(160, 10), kShadow.rgb());
    EXPECT_EQ(raised.pixel(50, 9), FaceColor(hot, 50, 9));

    button.setDown(true);
    QImage sunken = Render(button);
    EXPECT_EQ(sunken.pixel(50, 0), kShadow.rgb());
    EXPECT_EQ(sunken.pixel(50, 18), kHighlight.rgb());
    // Pressed, the frame colours swap, and the screen pixel (50,9) shows face pixel (49,8).
    EXPECT_EQ(sunken.pixel(50, 9), FaceColor(hot, 49, 8)) << "the face moves one pixel right and down";
}

TEST_F(ShadeButtonLooks, HoverClearsOnLeaveDragOffDisableAndFocusLoss) {
    Hover(button);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    EXPECT_FALSE(button.IsHot());

    // Dragging off with the left button held: the look goes at once.
    Hover(button);
    SendMouse(button, QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton);
    ASSERT_TRUE(button.isDown());
    SendMouse(button, QEvent::MouseMove, QPointF(300, 5), Qt::LeftButton);
    EXPECT_FALSE(button.IsHot());
    // The release leaves the button not down before the next case.
    SendMouse(button, QEvent::MouseButtonRelease, QPointF(300, 5), Qt::NoButton);

    Hover(button);
    button.setEnabled(false);
    EXPECT_FALSE(button.IsHot());
    button.setEnabled(true);

    Hover(button);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(&button, &out);
    EXPECT_FALSE(button.IsHot());
}

// The double-click event counts as a second press, so press, release, double-click, release emit
// clicked twice.
TEST_F(ShadeButtonLooks, DoubleClickGivesTwoClicks) {
    QSignalSpy spy(&button, &QAbstractButton::clicked);
    SendMouse(button, QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton);
    SendMouse(button, QEvent::MouseButtonRelease, QPointF(5, 5), Qt::NoButton);
    SendMouse(button, QEvent::MouseButtonDblClick, QPointF(5, 5), Qt::LeftButton);
    SendMouse(button, QEvent::MouseButtonRelease, QPointF(5, 5), Qt::NoButton);
    EXPECT_EQ(spy.count(), 2);
}

TEST(IconButton, IconLeftOfCaptionMovesWhenPressed) {
    CShadeButtonEx b;
    UsePalette(b);
    b.resize(161, 40);
    b.SetShadeStyle(6, 8, 10, 0, 0);
    QPixmap icon(32, 32);
    icon.fill(QColor(255, 0, 0));
    // A return of 0 means the icon was taken.
    EXPECT_EQ(b.SetIcons(icon), 0);
    b.SetWindowText("Close");
    EXPECT_EQ(b.GetWindowText(), "Close");

    // The 32-pixel icon is centred in the 40-pixel height, so top = 4; it spans x 3 to 34 and y 4
    // to 35.
    const int top = (40 - 32) / 2;
    QImage img = Render(b);
    EXPECT_EQ(img.pixel(3, top), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(34, top + 31), qRgb(255, 0, 0));
    EXPECT_NE(img.pixel(2, top), qRgb(255, 0, 0));
    EXPECT_NE(img.pixel(3, top - 1), qRgb(255, 0, 0));

    b.setDown(true);
    img = Render(b);
    EXPECT_NE(img.pixel(3, top), qRgb(255, 0, 0));
    // Pressed, the icon shifts one pixel right and down, to x 4 to 35 and y 5 to 36.
    EXPECT_EQ(img.pixel(4, top + 1), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(35, top + 32), qRgb(255, 0, 0));

    // An icon resource that cannot be read leaves the button without one.
    EXPECT_EQ(b.SetIcons(999999, 0), 1);
    b.setDown(false);
    // Pixel (10,20) lies inside the former icon's area, so no red there shows the icon is gone.
    EXPECT_NE(Render(b).pixel(10, 20), qRgb(255, 0, 0));
}
