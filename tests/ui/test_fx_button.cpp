/*
 * Tests the skinned button through gtest: edge colours worked out statically, pixels read from
 * rendered images, setup derived from the button style, radio grouping, mouse and keyboard
 * behaviour, hover sounds and repaint counts. The helpers at the top build synthetic enter, leave
 * and mouse events and send them straight to the widget, so only the repaint test needs a shown
 * window. Each test sets per-state skins through Skin(state) and then calls ApplySkin, which the
 * tests treat as the step that makes the skin take effect. The pixel tests then read fixed
 * coordinates from Render's image.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <vector>

#include "controls/fx_button.h"

namespace {

using B = CFxButton;

// The face colour that every pixel test skins with. kFaceRgb is the same colour as a QRgb, which
// is what a face pixel reads back as.
const COLORREF kFace = RGB(100, 150, 200);
// The edge colours of kFace: white, lightened 40 %, times 0.5, times 0.7.
const QRgb kWhite = qRgb(255, 255, 255);
// Each channel moves 40 % of the way to 255, truncated: 100 + 155 x 0.4 = 162, 150 + 105 x 0.4 =
// 192, 200 + 55 x 0.4 = 222.
const QRgb kLight = qRgb(162, 192, 222);
// Halved with truncation: 100, 150 and 200 give 50, 75 and 100.
const QRgb kHalf = qRgb(50, 75, 100);
// Times 0.7: 100, 150 and 200 give 70, 105 and 140.
const QRgb kDark = qRgb(70, 105, 140);
const QRgb kFaceRgb = qRgb(100, 150, 200);

// Converts a COLORREF to an opaque QRgb, so EdgeColors' output compares directly with the QRgb
// constants and with pixels read from rendered images.
QRgb Rgb(COLORREF c) {
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Prefills the image with magenta, so any pixel the widget leaves unpainted reads back as
// qRgb(255, 0, 255); the bare-button check relies on this. Empty render flags leave out Qt's own
// background and child painting, so only the button's paint code reaches the image.
QImage Render(QWidget& w) {
    QImage img(w.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::magenta);
    w.render(&img, QPoint(), QRegion(), QWidget::RenderFlags());
    return img;
}

// Sends the enter event straight to the widget, so the hover state changes without the widget
// being shown or the real pointer moving. The local, scene and global positions are all (2, 2).
void Enter(QWidget& w) {
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(&w, &enter);
}

// A plain Leave event, which the tests use to end the hot state and to rearm the hover sound.
void Leave(QWidget& w) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&w, &leave);
}

// The global position is mapped from the local one so the two agree. button is the button that
// changed and held is the set of buttons down after the event: a press passes the left button in
// both, a drag move passes NoButton with the left button held, and a release passes NoButton as
// held.
void Mouse(QWidget& w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent ev(type, QPointF(at), QPointF(at), QPointF(w.mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&w, &ev);
}

// A push button of kFace without caption, skinned.
void Skin(CFxButton& b, DWORD off = B::FXB_OFF_NONE) {
    // Sets the same face in every state from NORMAL to DISABLED inclusive, so whichever state the
    // draw picks, the face pixel reads kFaceRgb. Only crFace is written, so a border width set
    // earlier survives.
    for (int s = B::FXB_STATE_NORMAL; s <= B::FXB_STATE_DISABLED; ++s)
        b.Skin(s).crFace = kFace;
    // Uses an empty background image and parameter 0. The last argument is FALSE here, while the
    // check-box tests pass TRUE and then read GetCheck() as 1.
    b.ApplySkin(QImage(), 0, off, FALSE);
}

TEST(FxButtonEdges, ColoursPerEdgeStyle) {
    struct Case {
        int style;
        QRgb expect[4];
    } cases[] = {
        {B::FXB_EDGE_RAISED, {kWhite, kLight, kHalf, kDark}},
        {B::FXB_EDGE_SUNKEN, {kHalf, kDark, kWhite, kLight}},
        {B::FXB_EDGE_FLAT, {kFaceRgb, kFaceRgb, kFaceRgb, kFaceRgb}},
    };
    for (const Case& c : cases) {
        COLORREF out[4];
        // The four entries come in the order ExpectRings takes them: outer top-left, inner
        // top-left, outer bottom-right, inner bottom-right. Sunken is raised with the two pairs
        // swapped, and flat is the face in all four.
        B::EdgeColors(kFace, c.style, out);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Rgb(out[i]), c.expect[i]) << "style " << c.style << " edge " << i;
    }
    // Truncation, not rounding: 255 lightens to 255, 1 halves to 0.
    COLORREF out[4];
    // Red: 255 + 0 x 0.4 stays 255. Green: 1 + 254 x 0.4 = 102.6 gives 102. Blue: 0 + 255 x 0.4 =
    // 102. Halving 255 gives 127.5, so 127, and halving 1 gives 0.
    B::EdgeColors(RGB(255, 1, 0), B::FXB_EDGE_RAISED, out);
    EXPECT_EQ(Rgb(out[1]), qRgb(255, 102, 102));
    EXPECT_EQ(Rgb(out[2]), qRgb(127, 0, 0));
}

class FxButtonPixels : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(100, 60);
        // The button is a child of host, so host's destructor deletes it at the end of each test.
        button = new CFxButton(&host);
        button->setGeometry(10, 10, 60, 24);
    }
    // Outer ring, inner ring and the face inside them.
    void ExpectRings(const QImage& img, QRgb outerTL, QRgb innerTL, QRgb outerBR, QRgb innerBR) {
        // For the 60 x 24 button, r is 59 and b is 23. The probes assume a two-pixel border: row
        // or column 0 and the last one are the outer ring, 1 and the one before the last are the
        // inner ring, and (20, 12) lies inside both.
        const int r = img.width() - 1, b = img.height() - 1;
        EXPECT_EQ(img.pixel(0, 0), outerTL);
        EXPECT_EQ(img.pixel(20, 0), outerTL);
        EXPECT_EQ(img.pixel(0, 12), outerTL);
        EXPECT_EQ(img.pixel(1, 1), innerTL);
        EXPECT_EQ(img.pixel(20, 1), innerTL);
        EXPECT_EQ(img.pixel(r, 0), outerBR); // the top right corner is the bottom-right colour's
        EXPECT_EQ(img.pixel(r, 12), outerBR);
        EXPECT_EQ(img.pixel(20, b), outerBR);
        EXPECT_EQ(img.pixel(r - 1, 12), innerBR);
        EXPECT_EQ(img.pixel(20, b - 1), innerBR);
        EXPECT_EQ(img.pixel(20, 12), kFaceRgb);
    }
    QWidget host;
    CFxButton* button = nullptr;
};

TEST_F(FxButtonPixels, RaisedWhenNormalSunkenWhenPressed) {
    Skin(*button);
    // With only Skin() applied, the normal state draws the raised edges.
    ExpectRings(Render(*button), kWhite, kLight, kHalf, kDark);

    // setDown alone switches the draw state to PRESSED, which draws the edges in sunken order.
    button->setDown(true);
    EXPECT_EQ(button->GetDrawState(), B::FXB_STATE_PRESSED);
    ExpectRings(Render(*button), kHalf, kDark, kWhite, kLight);

    button->setDown(false);
    // Disabled keeps the raised edges, and its face is kFace too because Skin() set every state.
    button->setEnabled(false);
    EXPECT_EQ(button->GetDrawState(), B::FXB_STATE_DISABLED);
    ExpectRings(Render(*button), kWhite, kLight, kHalf, kDark);
}

TEST_F(FxButtonPixels, BorderWidthAndSwitchOffFlags) {
    // Set before Skin(), which writes only crFace and so keeps this width of 1.
    button->Skin(B::FXB_STATE_NORMAL).nBorderWidth = 1;
    Skin(*button);
    QImage img = Render(*button);
    EXPECT_EQ(img.pixel(0, 0), kWhite);
    EXPECT_EQ(img.pixel(1, 1), kFaceRgb) << "one ring only";
    // (59, 23), the bottom-right corner, still carries the outer bottom-right colour.
    EXPECT_EQ(img.pixel(59, 23), kHalf);

    // Declared after host, so it is destroyed first and leaves host's child list before host would
    // delete it.
    CFxButton noBorder(&host);
    noBorder.setGeometry(10, 40, 60, 24);
    Skin(noBorder, B::FXB_OFF_BORDER);
    img = Render(noBorder);
    // With FXB_OFF_BORDER the face reaches the very edge.
    EXPECT_EQ(img.pixel(0, 0), kFaceRgb);
    EXPECT_EQ(img.pixel(59, 23), kFaceRgb);

    // Without face and border nothing of the button's own is drawn.
    CFxButton bare(&host);
    bare.setGeometry(10, 40, 60, 24);
    Skin(bare, B::FXB_OFF_BORDER | B::FXB_OFF_FACE);
    // Magenta here is Render's fill, which shows the button painted nothing at that point.
    EXPECT_EQ(Render(bare).pixel(20, 12), qRgb(255, 0, 255));
}

TEST_F(FxButtonPixels, HoverAdjustsFaceAndBorderWhileHot) {
    // While hot, the face's red rises by 10: 100 + 10 = 110, with green and blue unchanged.
    const int face[3] = {10, 0, 0};
    const int border[3] = {0, 0, -50};
    button->SetHoverAdjust(TRUE, face, border, nullptr, 0, 0, 0);
    Skin(*button);
    Enter(*button);
    // These are ASSERTs because the render below means nothing unless the hover adjustment is
    // active.
    ASSERT_TRUE(button->IsHot());
    ASSERT_EQ(button->GetDrawState(), B::FXB_STATE_HOT);
    const QImage img = Render(*button);
    EXPECT_EQ(img.pixel(20, 12), qRgb(110, 150, 200));
    EXPECT_EQ(img.pixel(0, 0), qRgb(255, 255, 128));
    Leave(*button);
    // After Leave the face is kFace again, so the adjustment applies only in the hot state.
    EXPECT_EQ(Render(*button).pixel(20, 12), kFaceRgb);
}

TEST_F(FxButtonPixels, ParentBackgroundShiftsWithTheEdge) {
    QImage bg(100, 60, QImage::Format_ARGB32_Premultiplied);
    // x * 2 and y * 4 make every pixel of the 100 x 60 image distinct, so a pixel read back
    // identifies the parent position it came from.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
            bg.setPixel(x, y, qRgb(x * 2, y * 4, 7));
    // With no border and FXB_OFF_FACE, the point (20, 12) can show only the parent background.
    for (int s = B::FXB_STATE_NORMAL; s <= B::FXB_STATE_DISABLED; ++s)
        button->Skin(s).nBorderWidth = 0;
    // The parameter 7 is stored and read back unchanged by GetSkinParam.
    button->ApplySkin(bg, 7, B::FXB_OFF_FACE, FALSE);
    EXPECT_EQ(button->GetSkinParam(), 7);
    // Raised: one pixel left and up, so (20,12) shows the parent's (31,23).
    EXPECT_EQ(Render(*button).pixel(20, 12), bg.pixel(31, 23));
    // Pressed shifts the other way: (20, 12) in the button is (30, 22) in the parent, and the
    // sunken copy shows (29, 21), one pixel right and down.
    button->setDown(true);
    EXPECT_EQ(Render(*button).pixel(20, 12), bg.pixel(29, 21));
}

TEST(FxButtonSetup, KindAndEdgesFromStyle) {
    struct Case {
        DWORD style;
        int kind;
        int normalEdge, pressedEdge;
    } cases[] = {
        {B::BS_PUSHBUTTON, B::FXB_KIND_PUSH, B::FXB_EDGE_RAISED, B::FXB_EDGE_SUNKEN},
        {B::BS_AUTOCHECKBOX, B::FXB_KIND_CHECK, B::FXB_EDGE_FLAT, B::FXB_EDGE_FLAT},
        {B::BS_AUTORADIOBUTTON, B::FXB_KIND_RADIO, B::FXB_EDGE_FLAT, B::FXB_EDGE_FLAT},
        {B::BS_AUTOCHECKBOX | B::BS_PUSHLIKE, B::FXB_KIND_CHECK, B::FXB_EDGE_RAISED, B::FXB_EDGE_SUNKEN},
    };
    for (const Case& c : cases) {
        // A nullptr parent makes the button a top-level widget that is never shown.
        CFxButton b(nullptr, c.style);
        EXPECT_EQ(b.GetKind(), c.kind);
        // Check and radio kinds draw flat edges unless BS_PUSHLIKE is added, which gives them the
        // push button's raised and sunken pair.
        EXPECT_EQ(b.Skin(B::FXB_STATE_NORMAL).nEdgeStyle, c.normalEdge);
        EXPECT_EQ(b.Skin(B::FXB_STATE_PRESSED).nEdgeStyle, c.pressedEdge);
        // HOT takes the normal state's edge style.
        EXPECT_EQ(b.Skin(B::FXB_STATE_HOT).nEdgeStyle, c.normalEdge);
        // Before any ApplySkin, sounds are off and IsReady reports false.
        EXPECT_FALSE(b.SoundsEnabled());
        EXPECT_FALSE(b.IsReady());
    }
}

TEST(FxButtonSetup, CheckGlyphAndCaptionPlaces) {
    CFxButton left(nullptr, B::BS_AUTOCHECKBOX);
    left.resize(100, 21);
    left.ApplySkin(QImage(), 0, B::FXB_OFF_NONE, TRUE);
    // TRUE as ApplySkin's last argument leaves the box checked.
    EXPECT_EQ(left.GetCheck(), 1);
    // The 13 x 13 glyph is centred in the 21-pixel height: (21 - 13) / 2 = 4.
    EXPECT_EQ(left.GetGlyphRect(), QRect(0, 4, 13, 13));
    // The caption starts 6 pixels after the glyph's right side: 13 + 6 = 19.
    EXPECT_EQ(left.Skin(B::FXB_STATE_NORMAL).rcCaption.left(), 19);

    CFxButton right(nullptr, B::BS_AUTOCHECKBOX | B::BS_LEFTTEXT);
    right.resize(100, 21);
    right.ApplySkin(QImage(), 0, B::FXB_OFF_NONE, FALSE);
    // BS_LEFTTEXT moves the glyph right: 85 + 13 = 98, two pixels short of the 100-pixel width,
    // and the caption then starts at 4.
    EXPECT_EQ(right.GetGlyphRect(), QRect(85, 4, 13, 13));
    EXPECT_EQ(right.Skin(B::FXB_STATE_NORMAL).rcCaption.left(), 4);
}

TEST(FxButtonSetup, ImageAlignmentCodes) {
    // 60 x 30 with borders of 2: the inner area starts 3 pixels in.
    struct Case {
        int code;
        QPoint at;
    } cases[] = {
        {B::FXB_ALIGN_TOPLEFT, {3, 3}},       {B::FXB_ALIGN_TOP, {25, 3}},
        {B::FXB_ALIGN_TOPRIGHT, {47, 3}},     {B::FXB_ALIGN_LEFT, {3, 12}},
        {B::FXB_ALIGN_CENTER, {25, 12}},      {B::FXB_ALIGN_RIGHT, {47, 12}},
        {B::FXB_ALIGN_BOTTOMLEFT, {3, 21}},   {B::FXB_ALIGN_BOTTOM, {25, 21}},
        {B::FXB_ALIGN_BOTTOMRIGHT, {47, 21}},
    };
    QImage picture(10, 6, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    for (const Case& c : cases) {
        CFxButton b;
        b.resize(60, 30);
        b.Skin(B::FXB_STATE_NORMAL).image = picture;
        b.Skin(B::FXB_STATE_NORMAL).nImageAlign = c.code;
        b.ApplySkin(QImage(), 0, B::FXB_OFF_NONE, FALSE);
        // With the 10 x 6 image, centred x is (60 - 10) / 2 = 25 and right x is 60 - 3 - 10 = 47.
        // Centred y is (30 - 6) / 2 = 12 and bottom y is 30 - 3 - 6 = 21.
        EXPECT_EQ(b.Skin(B::FXB_STATE_NORMAL).rcImage, QRect(c.at, QSize(10, 6))) << "code " << c.code;
        // An image on the normal state is enough for DrawsImage to report true.
        EXPECT_TRUE(b.DrawsImage());
    }
    // A rectangle already given is kept; the image is stretched into it.
    CFxButton b;
    b.resize(60, 30);
    b.Skin(B::FXB_STATE_NORMAL).image = picture;
    b.Skin(B::FXB_STATE_NORMAL).rcImage = QRect(30, 10, 20, 12);
    b.Skin(B::FXB_STATE_NORMAL).nEdgeStyle = B::FXB_EDGE_FLAT;
    b.ApplySkin(QImage(), 0, B::FXB_OFF_NONE, FALSE);
    const QImage img = Render(b);
    // (49, 21) is the last pixel of the given rectangle (30 + 20 - 1, 10 + 12 - 1). It is red, so
    // the 10 x 6 image fills the whole rectangle. (29, 15) lies one pixel to its left.
    EXPECT_EQ(img.pixel(49, 21), qRgb(255, 0, 0));
    EXPECT_NE(img.pixel(29, 15), qRgb(255, 0, 0));
}

TEST(FxButtonSetup, TransparencyBuildsTheImageAndWindowRegions) {
    QImage picture(4, 2, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    picture.setPixel(1, 0, qRgb(0, 255, 0)); // the transparent colour
    CFxButton b;
    b.resize(20, 10);
    B::StateSkin& s = b.Skin(B::FXB_STATE_NORMAL);
    s.image = picture;
    // Placed at (2, 3), the image's green pixel at (1, 0) lands at (3, 3) in the button, which is
    // the one-pixel hole in both expected regions.
    s.rcImage = QRect(2, 3, 4, 2);
    s.bUseTransparency = TRUE;
    s.crTransparent[0] = s.crTransparent[1] = RGB(0, 255, 0);
    s.bWantWindowRegion = TRUE;
    s.crWindowRegion[0] = s.crWindowRegion[1] = RGB(0, 255, 0);
    b.ApplySkin(QImage(), 0, B::FXB_OFF_NONE, FALSE);
    const QRegion expect = QRegion(2, 3, 4, 2).subtracted(QRegion(3, 3, 1, 1));
    EXPECT_EQ(b.GetImageRegion(B::FXB_STATE_NORMAL), expect);
    EXPECT_EQ(b.GetWindowRegion(B::FXB_STATE_NORMAL), expect);
    Render(b);
    EXPECT_EQ(b.mask(), expect);

    // Inverting gives the whole 20 x 10 widget minus the image region. ApplySkin runs again so
    // that the flag takes effect.
    s.bInvertWindowRegion = TRUE;
    b.ApplySkin(QImage(), 0, B::FXB_OFF_NONE, FALSE);
    EXPECT_EQ(b.GetWindowRegion(B::FXB_STATE_NORMAL), QRegion(0, 0, 20, 10).subtracted(expect));
}

// Has no expectations: it passes if building regions and painting run to the end with empty
// widgets, empty images, empty target rectangles and a zero-height button.
TEST(FxButtonSetup, ZeroSizesDivideNothing) {
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    struct Case {
        QSize button;
        QImage image;
        QRect target;
    } cases[] = {
        {QSize(0, 0), picture, QRect()},
        {QSize(1, 1), picture, QRect()},
        {QSize(40, 20), QImage(0, 0, QImage::Format_ARGB32), QRect()},
        {QSize(40, 20), picture, QRect(5, 5, 0, 0)},
        {QSize(40, 0), picture, QRect(0, 0, 8, 8)},
    };
    for (const Case& c : cases) {
        CFxButton b(nullptr, B::BS_AUTORADIOBUTTON);
        b.resize(c.button);
        // Round corners of 10 are set even on buttons as small as 1 x 1 or 0 x 0.
        b.SetRoundCorners(10, 10);
        for (int st = B::FXB_STATE_NORMAL; st <= B::FXB_STATE_DISABLED; ++st) {
            b.Skin(st).image = c.image;
            b.Skin(st).rcImage = c.target;
            b.Skin(st).bUseTransparency = TRUE;
            b.Skin(st).bWantWindowRegion = TRUE;
        }
        // Uses a 64 x 64 background and TRUE for the check.
        b.ApplySkin(QImage(64, 64, QImage::Format_ARGB32), 0, B::FXB_OFF_NONE, TRUE);
        // Render needs a non-empty size for its image, so empty buttons skip it.
        if (c.button.width() > 0 && c.button.height() > 0)
            Render(b);
        QImage img(8, 8, QImage::Format_ARGB32_Premultiplied);
        // The fixed 8 x 8 target still paints every button, empty ones included.
        b.render(&img);
    }
}

class FxButtonRadio : public ::testing::Test {
protected:
    // Each radio is a child of the given parent at 80 x 20, so a click at (10, 10) lands on it.
    // The fixture's host and other widgets delete them.
    CFxButton* Radio(QWidget* parent, int group, int y) {
        auto* b = new CFxButton(parent, B::BS_AUTORADIOBUTTON);
        b->setGeometry(0, y, 80, 20);
        b->SetRadioGroup(group);
        b->ApplySkin(QImage(), 0, B::FXB_OFF_NONE, FALSE);
        return b;
    }
    // Two separate parents, so equal group numbers under different parents can be told apart.
    QWidget host, other;
};

TEST_F(FxButtonRadio, CheckingUnchecksOnlyItsOwnGroup) {
    CFxButton* a = Radio(&host, 0, 0);
    CFxButton* b = Radio(&host, 0, 20);
    CFxButton* c = Radio(&host, 0, 40);
    CFxButton* d = Radio(&host, 1, 60);
    CFxButton* e = Radio(&host, 1, 80);
    CFxButton* f = Radio(&other, 0, 0); // same group number, other dialog
    // A check box under the same parent, checked beforehand, shows that radio unchecking passes it
    // by.
    CFxButton check(&host, B::BS_AUTOCHECKBOX);
    check.SetCheck(1);

    // Checks in three different groups or parents all stand together.
    a->SetCheck(1);
    d->SetCheck(1);
    f->SetCheck(1);
    EXPECT_EQ(a->GetCheck(), 1);
    EXPECT_EQ(d->GetCheck(), 1);
    EXPECT_EQ(f->GetCheck(), 1);

    // Checking b unchecks a and c, the other members of group 0 under host.
    b->SetCheck(1);
    EXPECT_EQ(a->GetCheck(), 0);
    EXPECT_EQ(b->GetCheck(), 1);
    EXPECT_EQ(c->GetCheck(), 0);
    EXPECT_EQ(d->GetCheck(), 1) << "other group";
    EXPECT_EQ(f->GetCheck(), 1) << "other parent";
    EXPECT_EQ(check.GetCheck(), 1) << "a check box is no radio button";

    // A click checks too, and unchecks within the group only.
    QSignalSpy clicked(e, &QAbstractButton::clicked);
    // A real click on e emits clicked once, checks e and unchecks d. b, in group 0, keeps its
    // check.
    QTest::mouseClick(e, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(e->GetCheck(), 1);
    EXPECT_EQ(d->GetCheck(), 0);
    EXPECT_EQ(b->GetCheck(), 1);
    // Clicking a checked radio button leaves it checked.
    QTest::mouseClick(e, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(e->GetCheck(), 1);
}

TEST(FxButtonBehaviour, CheckBoxTogglesAndPushNeverStaysChecked) {
    CFxButton box(nullptr, B::BS_AUTOCHECKBOX);
    box.resize(80, 20);
    box.ApplySkin(QImage(), 0, B::FXB_OFF_NONE, FALSE);
    QSignalSpy changed(&box, &CFxButton::checkChanged);
    // A click toggles the box on and the space key toggles it off, and each change emits
    // checkChanged.
    QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(box.GetCheck(), 1);
    QTest::keyClick(&box, Qt::Key_Space);
    EXPECT_EQ(box.GetCheck(), 0);
    EXPECT_EQ(changed.count(), 2);

    CFxButton push;
    // A push button ignores SetCheck and the check argument of ApplySkin alike.
    push.SetCheck(1);
    EXPECT_EQ(push.GetCheck(), 0);
    push.ApplySkin(QImage(), 0, B::FXB_OFF_NONE, TRUE);
    EXPECT_EQ(push.GetCheck(), 0);
}

TEST(FxButtonBehaviour, DisabledCheckBoxGlyphIgnoresTheCheck) {
    QImage looks[2];
    for (int checked = 0; checked < 2; ++checked) {
        CFxButton box(nullptr, B::BS_AUTOCHECKBOX);
        box.resize(80, 21);
        box.ApplySkin(QImage(), 0, B::FXB_OFF_NONE, checked);
        box.setEnabled(false);
        // Only the glyph area is compared, copied out through GetGlyphRect.
        looks[checked] = Render(box).copy(box.GetGlyphRect());
    }
    EXPECT_EQ(looks[0], looks[1]);

    // Enabled, the check shows.
    CFxButton box(nullptr, B::BS_AUTOCHECKBOX);
    box.resize(80, 21);
    box.ApplySkin(QImage(), 0, B::FXB_OFF_NONE, FALSE);
    const QImage off = Render(box).copy(box.GetGlyphRect());
    box.SetCheck(1);
    // When enabled, checking changes the glyph's pixels.
    EXPECT_NE(Render(box).copy(box.GetGlyphRect()), off);
}

TEST(FxButtonBehaviour, DragOffAndBackFlipsThePushedLook) {
    CFxButton b;
    b.resize(60, 24);
    b.ApplySkin(QImage(), 0, B::FXB_OFF_NONE, FALSE);
    QSignalSpy clicked(&b, &QAbstractButton::clicked);
    // A press inside the button makes it draw pressed.
    Mouse(b, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(b.GetDrawState(), B::FXB_STATE_PRESSED);
    // Moving to x = 200, outside the 60-pixel width with the button still held, drops the pressed
    // look.
    Mouse(b, QEvent::MouseMove, QPoint(200, 10), Qt::NoButton, Qt::LeftButton);
    EXPECT_NE(b.GetDrawState(), B::FXB_STATE_PRESSED);
    // Coming back inside restores the pressed look.
    Mouse(b, QEvent::MouseMove, QPoint(12, 12), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(b.GetDrawState(), B::FXB_STATE_PRESSED);
    // A release inside counts as one click.
    Mouse(b, QEvent::MouseButtonRelease, QPoint(12, 12), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(b.GetDrawState(), B::FXB_STATE_HOT) << "the pointer still rests on it";
    Leave(b);
    // Leave ends the hot state.
    EXPECT_EQ(b.GetDrawState(), B::FXB_STATE_NORMAL);
}

TEST(FxButtonBehaviour, HoverSoundPlaysOncePerArrival) {
    struct Played {
        CString name;
        int state;
    };
    std::vector<Played> played;
    CFxButton b;
    b.resize(60, 24);
    // The third argument TRUE marks the names as files, which the hook checks through fromFile.
    b.SetSounds("hover.wav", "press.wav", TRUE);
    // The hook receives each sound instead of playing it, together with the draw state it played
    // in.
    b.SetSoundHook([&](const CString& name, BOOL fromFile, int state) {
        EXPECT_TRUE(fromFile);
        played.push_back({name, state});
    });
    b.ApplySkin(QImage(), 0, B::FXB_OFF_NONE, FALSE);

    // Off by default: nothing plays.
    Enter(b);
    Mouse(b, QEvent::MouseMove, QPoint(5, 5), Qt::NoButton, Qt::NoButton);
    Leave(b);
    EXPECT_TRUE(played.empty());

    b.EnableSounds(TRUE);
    Enter(b);
    // Nine moves while hot play the hover sound only once; only a fresh arrival plays it again.
    for (int x = 3; x < 40; x += 4)
        Mouse(b, QEvent::MouseMove, QPoint(x, 8), Qt::NoButton, Qt::NoButton);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].name, "hover.wav");
    EXPECT_EQ(played[0].state, B::FXB_STATE_HOT);

    // Press and release play the press sound, recorded with the PRESSED state.
    Mouse(b, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
    Mouse(b, QEvent::MouseButtonRelease, QPoint(10, 10), Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[1].name, "press.wav");
    EXPECT_EQ(played[1].state, B::FXB_STATE_PRESSED);

    // Leave followed by Enter is a new arrival, so the hover sound plays a third time.
    Leave(b);
    Enter(b);
    EXPECT_EQ(played.size(), 3u);

    // An empty name plays nothing.
    b.SetSounds("", "", FALSE);
    Leave(b);
    Enter(b);
    EXPECT_EQ(played.size(), 3u);
}

// Counts the paints a widget gets.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++paints;
        // Returns false so each paint still reaches the widget; the filter only counts.
        return false;
    }
};

TEST(FxButtonBehaviour, NoRepaintForHoverOrCheckBeforeTheSkin) {
    QWidget host;
    host.resize(120, 60);
    auto* b = new CFxButton(&host, B::BS_AUTOCHECKBOX);
    b->setGeometry(10, 10, 80, 20);
    host.show();
    // Waits for the first exposure and flushes pending events, so the start-up paints are done
    // before the counter is installed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QApplication::processEvents();
    PaintCounter counter;
    b->installEventFilter(&counter);

    // Before ApplySkin, neither a check change nor hovering paints the button.
    b->SetCheck(1);
    Enter(*b);
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);

    b->ApplySkin(QImage(), 0, B::FXB_OFF_NONE, FALSE);
    QApplication::processEvents();
    const int afterSkin = counter.paints;
    EXPECT_GT(afterSkin, 0);
    b->SetCheck(1);
    QApplication::processEvents();
    // After the skin, the same SetCheck(1) call as before does lead to a paint.
    EXPECT_GT(counter.paints, afterSkin);
}

} // namespace
