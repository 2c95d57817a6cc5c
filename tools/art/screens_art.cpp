/*
 * Paints full-window view backgrounds and dialog backgrounds at fixed pixel positions, drawing the
 * labels, panels and wells that the live widgets sit beside or on. Each public function makes a
 * fresh image, sets up a painter and stacks shared pieces. Views start from ViewBase and add the
 * tab strip, period toolbar and content panel as they need them. Dialogs start from DialogBase or
 * DialogTopBand. The coordinates named in comments are widget positions these pictures must line
 * up with, so moving a widget means moving its label here too. main.cpp also cuts opaque control
 * bitmaps from some of these images at fixed spots, so the drawing under those spots must stay in
 * step.
 */
#include "tools/art/screens_art.h"

#include "tools/art/art_kit.h"
#include "tools/art/controls_art.h"
#include "tools/art/glyphs.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <QRect>
#include <QVector>

namespace art {
namespace {

// Every view background is this size.
constexpr int kViewWidth = 1014;
constexpr int kViewHeight = 738;

// ---- pieces shared by the views -------------------------------------------

void ViewBase(QPainter& p) {
    FillVertical(p, QRectF(0, 0, kViewWidth, kViewHeight), QColor(kSky), QColor(kMist));

    // Header band with the product name.
    const QRectF band(0, 0, kViewWidth, 44);
    FillHorizontal(p, band, QColor(kTealDeep), QColor(kTeal));
    p.fillRect(QRectF(0, 44, kViewWidth, 2), QColor(kTealLight));
    DrawGlyph(p, Glyph::Drop, QRectF(48, 9, 26, 26), Qt::white, QColor(kTealDark));
    DrawText(p, QRectF(82, 0, 200, 44), QStringLiteral("Dayvella"), TitleFont(21, true), Qt::white,
             Qt::AlignLeft | Qt::AlignVCenter);
    DrawText(p, QRectF(200, 0, 400, 44), QStringLiteral("Blood Glucose Management"), LabelFont(15),
             QColor(kAqua), Qt::AlignLeft | Qt::AlignVCenter);

    // The navigation column's panel behind the five 88 x 88 buttons at x 863.
    Panel(p, QRectF(852.5, 126.5, 109, 528), 16, QColor(0xFFF9FCFD), QColor(0xFFE3F0F5));
}

// The tab strip's base line under the tabs (y 55 to 90) and the user combo's
// label.
void TabStripAndUser(QPainter& p) {
    // The base line fills y 90..92 from x 44 to 846, just under tabs that end at y 90.
    p.fillRect(QRectF(44, 90, 802, 2), QColor(kTealDark));
    FieldLabel(p, QRect(100, 65, 128, 24), QStringLiteral("User"), 44);
}

// The strip with the period combo (x 222), the two pickers (326 and 448, the
// tilde between them) and the tool buttons.
void PeriodToolbar(QPainter& p) {
    // The toolbar panel sits at y 112.5..167.5, between the tab strip and the content panel.
    Panel(p, QRectF(44.5, 112.5, 801, 55), 9, QColor(kPanel), QColor(kPanelTint));
    FieldLabel(p, QRect(222, 128, 90, 26), QStringLiteral("Period"), 52);
    Tilde(p, QPointF(435, 140), 14, QColor(kInkSoft));
}

// The white area behind a list or chart at 50, 182, 776 x 495.
void ContentPanel(QPainter& p) {
    // The panel is 5.5 px larger on every side than the 50, 182, 776 x 495 area: 44.5 to 831.5
    // across and 176.5 to 682.5 down.
    Panel(p, QRectF(44.5, 176.5, 787, 506), 9, QColor(kPanel), QColor(kPanel));
}

QImage NewView() {
    return NewImage(kViewWidth, kViewHeight, false);
}

// ---- pieces shared by the dialogs -----------------------------------------

void DialogBase(QPainter& p, int w, int h) {
    // A 4-px accent stripe is drawn over the top of the gradient.
    FillVertical(p, QRectF(0, 0, w, h), QColor(0xFFF6FBFD), QColor(0xFFDDECF2));
    FillHorizontal(p, QRectF(0, 0, w, 4), QColor(kTealDark), QColor(kTealLight));
}

// A flat band at the top of the list and print dialogs; the small label and
// tilde bitmaps of those dialogs are drawn on the same flat colour.
void DialogTopBand(QPainter& p, int w, int h, int bandHeight) {
    FillVertical(p, QRectF(0, 0, w, h), QColor(0xFFF4FAFC), QColor(0xFFDDECF2));
    p.fillRect(QRectF(0, 0, w, bandHeight), QColor(kStrip));
    p.fillRect(QRectF(0, bandHeight, w, 1), QColor(kLine));
}

// A dark line with a translucent white line under it, two pixels in all.
void Separator(QPainter& p, qreal x1, qreal x2, qreal y) {
    p.fillRect(QRectF(x1, y, x2 - x1, 1), QColor(kLine));
    p.fillRect(QRectF(x1, y + 1, x2 - x1, 1), QColor(255, 255, 255, 180));
}

// The text is fitted to the rectangle's width.
void Heading(QPainter& p, const QRectF& r, const QString& text) {
    DrawText(p, r, text, FitFont(LabelFont(14, true), text, r.width(), 9), QColor(kTealDark),
             Qt::AlignLeft | Qt::AlignVCenter);
}

// ---- start page illustration ------------------------------------------------

void MeterIllustration(QPainter& p) {
    p.save();
    p.translate(0, 14); // keeps the drop clear of the panel's top edge
    // Test strip with a drop at its tip.
    p.save();
    p.setPen(QPen(QColor(kLine), 1.5));
    p.setBrush(QColor(0xFFFDF7EC));
    p.drawRoundedRect(QRectF(664, 150, 32, 52), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFFE8C66A));
    p.drawRect(QRectF(670, 156, 20, 8));
    p.restore();
    // With the shift, the drop covers y 126..160, just above the strip's top at 164. The start
    // page's panel begins at 112.5.
    DrawGlyph(p, Glyph::Drop, QRectF(664, 112, 32, 34), QColor(kCoral), QColor(0xFFF3C9BE));

    // Body.
    const QRectF body(590, 196, 180, 330);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 70, 90, 28));
    // The shadow is the body's shape moved 4 right and 6 down, drawn before the body so the body
    // covers most of it.
    p.drawPath(RoundedRect(body.translated(4, 6), 42));
    QLinearGradient g(body.topLeft(), body.bottomRight());
    g.setColorAt(0, QColor(kPanel));
    g.setColorAt(1, QColor(0xFFC9E1EA));
    p.setBrush(g);
    p.setPen(QPen(QColor(0xFF8DBBCC), 2));
    p.drawPath(RoundedRect(body, 42));

    // Screen with a reading.
    const QRectF screen(614, 232, 132, 112);
    QLinearGradient sg(screen.topLeft(), screen.bottomLeft());
    sg.setColorAt(0, QColor(kTealDark));
    sg.setColorAt(1, QColor(kTealDeep));
    p.setBrush(sg);
    p.setPen(QPen(QColor(kTealDeep), 2));
    p.drawRoundedRect(screen, 12, 12);
    // The screen is finished before this restore. The reading and unit text below are drawn after
    // it, while the outer 14-px shift still applies.
    p.restore();
    DrawText(p, QRectF(614, 240, 132, 70), QStringLiteral("112"), TitleFont(46, true), Qt::white,
             Qt::AlignCenter);
    DrawText(p, QRectF(614, 304, 132, 30), QStringLiteral("mg/dL"), LabelFont(16, true), QColor(kAqua),
             Qt::AlignCenter);

    // Buttons.
    p.save();
    p.setPen(QPen(QColor(0xFF8DBBCC), 2));
    QLinearGradient bg(QPointF(0, 384), QPointF(0, 460));
    bg.setColorAt(0, QColor(kTealLight));
    bg.setColorAt(1, QColor(kTeal));
    p.setBrush(bg);
    p.drawEllipse(QPointF(680, 424), 34, 34);
    p.setBrush(QColor(0xFFE9F3F7));
    p.drawEllipse(QPointF(626, 480), 13, 13);
    p.drawEllipse(QPointF(734, 480), 13, 13);
    p.restore();
    DrawGlyph(p, Glyph::Download, QRectF(664, 408, 32, 32), Qt::white, QColor(kTeal));
    p.restore();
}

// Values are fractions of the plot height measured up from its bottom. The green band covers
// 0.30..0.70, from top + 0.30h down 0.40h. inRange uses the same bounds, so only the 0.80 point
// gets a coral dot. For a 400-wide area the plot is 360 wide, and the points run over 352 px from
// left + 8 in steps of 352 / 11 = 32.
void MiniChart(QPainter& p, const QRectF& area) {
    Panel(p, area, 10, QColor(kPanel), QColor(kPanelTint));
    const QRectF plot = area.adjusted(20, 18, -20, -22);
    // Target band.
    p.fillRect(QRectF(plot.left(), plot.top() + plot.height() * 0.30, plot.width(), plot.height() * 0.40),
               QColor(0xFFDCF0E5));
    p.save();
    p.setPen(QPen(QColor(kLine), 1));
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    p.drawLine(plot.bottomLeft(), plot.topLeft());
    const QVector<qreal> values = {0.55, 0.42, 0.66, 0.48, 0.35, 0.58, 0.80, 0.52, 0.45, 0.60, 0.40, 0.50};
    QPolygonF line;
    for (int i = 0; i < values.size(); ++i) {
        // This divides by size() - 1, so the list needs at least two values.
        const qreal x = plot.left() + 8 + (plot.width() - 16) * i / (values.size() - 1);
        line << QPointF(x, plot.bottom() - plot.height() * values[i]);
    }
    p.setPen(QPen(QColor(kTeal), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(line);
    p.setPen(QPen(Qt::white, 1.5));
    for (int i = 0; i < line.size(); ++i) {
        const bool inRange = values[i] >= 0.30 && values[i] <= 0.70;
        p.setBrush(inRange ? QColor(kLeaf) : QColor(kCoral));
        p.drawEllipse(line[i], 4.5, 4.5);
    }
    p.restore();
}

} // namespace

// The feature rows start at y 318, 366, 414 and 462, 48 apart; the last ends at 498, before the
// chart at 520.5.
QImage StartPageBackground() {
    QImage img = NewView();
    QPainter p(&img);
    SetupPainter(p);
    ViewBase(p);
    Panel(p, QRectF(44.5, 112.5, 787, 570), 14, QColor(kPanel), QColor(0xFFEAF4F8));

    // The logo picture stands at 128, 136 (100 x 40); the title starts below it.
    DrawText(p, QRectF(124, 190, 440, 60), QStringLiteral("Dayvella"), TitleFont(46, true), QColor(kTealDark),
             Qt::AlignLeft | Qt::AlignVCenter);
    DrawText(p, QRectF(128, 248, 440, 30), QStringLiteral("Blood glucose management for every day"),
             LabelFont(19), QColor(kInkSoft), Qt::AlignLeft | Qt::AlignVCenter);
    p.fillRect(QRectF(128, 292, 64, 3), QColor(kTealLight));

    struct Feature {
        Glyph glyph;
        const char* text;
    };
    const Feature features[] = {
        {Glyph::Meter, "Download the readings from your meter"},
        {Glyph::Table, "Review them in tables, summaries and graphs"},
        {Glyph::Pencil, "Add a reading by hand"},
        {Glyph::Gear, "Keep your profile and target range up to date"},
    };
    qreal y = 318;
    for (const Feature& f : features) {
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFFDDEFF5));
        p.drawEllipse(QRectF(128, y, 36, 36));
        p.restore();
        // The 22-px glyph sits 7 px inside its 36-px circle on every side, so the two are
        // concentric.
        DrawGlyph(p, f.glyph, QRectF(135, y + 7, 22, 22), QColor(kTealDark), QColor(0xFFDDEFF5));
        const QString text = QString::fromLatin1(f.text);
        DrawText(p, QRectF(176, y, 370, 36), text, FitFont(LabelFont(17), text, 370, 11), QColor(kInk),
                 Qt::AlignLeft | Qt::AlignVCenter);
        y += 48;
    }
    // The chart spans y 520.5..656.5, inside the panel that ends at 682.5.
    MiniChart(p, QRectF(128.5, 520.5, 400, 136));
    // The illustration is drawn last, so it sits over everything else on the page.
    MeterIllustration(p);
    return img;
}

// This view has no tab strip or period toolbar. Its own header panel takes the toolbar's place at
// 44.5, 112.5 but is 787 wide instead of 801.
QImage DownloadViewBackground() {
    QImage img = NewView();
    QPainter p(&img);
    SetupPainter(p);
    ViewBase(p);
    Panel(p, QRectF(44.5, 112.5, 787, 55), 9, QColor(kPanel), QColor(kPanelTint));
    DrawGlyph(p, Glyph::Meter, QRectF(58, 126, 28, 28), QColor(kTealDark), QColor(kPanel));
    DrawText(p, QRectF(94, 112, 420, 55), QStringLiteral("Readings from the last download"),
             TitleFont(17, true), QColor(kTealDark), Qt::AlignLeft | Qt::AlignVCenter);
    // Meal filter combo at 630, 132.
    FieldLabel(p, QRect(630, 132, 186, 24), QStringLiteral("Show"), 520);
    ContentPanel(p);
    return img;
}

QImage AllDataViewBackground() {
    QImage img = NewView();
    QPainter p(&img);
    SetupPainter(p);
    ViewBase(p);
    TabStripAndUser(p);
    PeriodToolbar(p);
    ContentPanel(p);
    return img;
}

// Reuses the All Data view as it is. Only the mealtime form adds a caption, at y 113..129, just
// above the combo at y 130.
QImage GraphViewBackground(bool mealtimeFilter) {
    QImage img = AllDataViewBackground();
    if (mealtimeFilter) {
        QPainter p(&img);
        SetupPainter(p);
        // Caption over the mealtime filter combo at 609, 130 (120 wide).
        DrawText(p, QRectF(609, 113, 120, 16), QStringLiteral("Mealtime"), LabelFont(11, true),
                 QColor(kInkSoft), Qt::AlignLeft | Qt::AlignVCenter);
    }
    return img;
}

// Wells are drawn before their labels. The shaded bands at y 330 and 382 sit behind the first and
// third distribution rows (331 and 383), leaving the middle row plain.
QImage SummaryViewBackground() {
    QImage img = NewView();
    QPainter p(&img);
    SetupPainter(p);
    ViewBase(p);
    TabStripAndUser(p);
    PeriodToolbar(p);

    // Totals: the value fields at x 249 and 620, y 190 and 239 (90 x 24).
    Panel(p, QRectF(44.5, 176.5, 787, 100), 9, QColor(kPanel), QColor(kPanelTint));
    const QRect total(249, 190, 90, 24), perDay(249, 239, 90, 24);
    const QRect highest(620, 190, 90, 24), lowest(620, 239, 90, 24);
    for (const QRect& r : {total, perDay, highest, lowest})
        FieldWell(p, r);
    FieldLabel(p, total, QStringLiteral("Total number of tests"), 52);
    FieldLabel(p, perDay, QStringLiteral("Average daily tests"), 52);
    FieldLabel(p, highest, QStringLiteral("Highest blood glucose"), 380);
    FieldLabel(p, lowest, QStringLiteral("Lowest blood glucose"), 380);

    // Distribution: labels at x 55, counts at 305, percentages at 565 (160
    // wide), rows at y 331, 357 and 383.
    Panel(p, QRectF(44.5, 288.5, 787, 134), 9, QColor(kPanel), QColor(kPanel));
    const QFont head = LabelFont(14, true);
    DrawText(p, QRectF(55, 297, 160, 26), QStringLiteral("Distribution"), head, QColor(kTealDark),
             Qt::AlignCenter);
    DrawText(p, QRectF(305, 297, 160, 26), QStringLiteral("Number of tests"), head, QColor(kTealDark),
             Qt::AlignCenter);
    DrawText(p, QRectF(565, 297, 160, 26), QStringLiteral("Percentage distribution"), head, QColor(kTealDark),
             Qt::AlignCenter);
    p.fillRect(QRectF(52, 326, 772, 1), QColor(kLine));
    p.fillRect(QRectF(52, 330, 772, 25), QColor(0xFFEEF6F9));
    p.fillRect(QRectF(52, 382, 772, 25), QColor(0xFFEEF6F9));

    // The per-slot table at 55, 437 (770 x 200).
    Panel(p, QRectF(49.5, 431.5, 781, 211), 9, QColor(kPanel), QColor(kPanel));
    return img;
}

QImage MeterDownloadDialogBackground() {
    // The image size matches the w and h passed to DialogBase.
    QImage img = NewImage(400, 220, false);
    QPainter p(&img);
    SetupPainter(p);
    DialogBase(p, 400, 220);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFFDDEFF5));
    p.drawEllipse(QRectF(22, 44, 64, 64));
    p.restore();
    DrawGlyph(p, Glyph::Meter, QRectF(34, 56, 40, 40), QColor(kTealDark), QColor(0xFFDDEFF5));
    FieldLabel(p, QRect(183, 44, 194, 24), QStringLiteral("Port"), 92);
    FieldLabel(p, QRect(183, 88, 194, 24), QStringLiteral("Meter model"), 92);
    Separator(p, 16, 384, 125);
    return img;
}

QImage DataSaveDialogBackground() {
    QImage img = NewImage(430, 200, false);
    QPainter p(&img);
    SetupPainter(p);
    // The prompt box spans y 50..78, ending 7 px above the user box at y 85.
    DialogBase(p, 430, 200);
    // The prompt above the user box at 45, 85 (350 wide).
    const QString prompt = QStringLiteral("Select ID to store the received data.");
    DrawText(p, QRectF(45, 50, 350, 28), prompt, FitFont(LabelFont(15), prompt, 350, 10), QColor(kInk),
             Qt::AlignLeft | Qt::AlignVCenter);
    Separator(p, 16, 414, 122);
    return img;
}

QImage AddUserDialogBackground() {
    QImage img = NewImage(526, 210, false);
    QPainter p(&img);
    SetupPainter(p);
    DialogBase(p, 526, 210);
    FieldLabel(p, QRect(113, 44, 115, 24), QStringLiteral("User ID"), 12);
    FieldLabel(p, QRect(372, 44, 115, 24), QStringLiteral("Full name"), 236);
    FieldLabel(p, QRect(113, 88, 115, 24), QStringLiteral("Sex"), 12);
    FieldLabel(p, QRect(372, 88, 115, 24), QStringLiteral("Date of birth"), 236);
    Separator(p, 14, 512, 126);
    return img;
}

QImage ManualInputDialogBackground() {
    QImage img = NewImage(526, 200, false);
    QPainter p(&img);
    SetupPainter(p);
    DialogBase(p, 526, 200);
    FieldLabel(p, QRect(82, 44, 100, 24), QStringLiteral("Date"), 10);
    FieldLabel(p, QRect(357, 44, 60, 24), QStringLiteral("Blood glucose"), 192);
    FieldLabel(p, QRect(82, 88, 100, 24), QStringLiteral("Time"), 10);
    FieldLabel(p, QRect(357, 88, 145, 24), QStringLiteral("Meal"), 192);
    Separator(p, 14, 512, 117);
    return img;
}

// The left card holds field labels, headings and separators. The right card gets only a heading,
// since the group boxes there bring their own titles.
QImage UserSettingsDialogBackground() {
    QImage img = NewImage(920, 510, false);
    QPainter p(&img);
    SetupPainter(p);
    DialogBase(p, 920, 510);

    // Left card: the fields whose labels belong to the picture.
    Panel(p, QRectF(12.5, 26.5, 441, 398), 10, QColor(kPanel), QColor(kPanelTint));
    FieldLabel(p, QRect(125, 44, 130, 24), QStringLiteral("Name"), 20);
    FieldLabel(p, QRect(310, 44, 130, 25), QStringLiteral("User ID"), 257);
    FieldLabel(p, QRect(125, 88, 85, 25), QStringLiteral("Sex"), 20);
    FieldLabel(p, QRect(344, 88, 96, 25), QStringLiteral("Date of birth"), 216);
    Separator(p, 24, 442, 132);
    Heading(p, QRectF(24, 146, 186, 26), QStringLiteral("After-meal times"));
    Heading(p, QRectF(226, 146, 214, 26), QStringLiteral("Target range"));
    FieldLabel(p, QRect(125, 183, 85, 25), QStringLiteral("Breakfast"), 20);
    FieldLabel(p, QRect(125, 221, 85, 25), QStringLiteral("Lunch"), 20);
    FieldLabel(p, QRect(125, 259, 85, 25), QStringLiteral("Dinner"), 20);
    FieldLabel(p, QRect(344, 183, 96, 25), QStringLiteral("High limit"), 216);
    FieldLabel(p, QRect(344, 221, 96, 25), QStringLiteral("Low limit"), 216);
    FieldLabel(p, QRect(344, 259, 96, 25), QStringLiteral("Unit"), 216);
    Separator(p, 24, 442, 296);
    FieldLabel(p, QRect(125, 314, 150, 25), QStringLiteral("Language"), 20);

    // Right card: the group boxes (465..893, 68..418) bring their own titles.
    Panel(p, QRectF(458.5, 26.5, 447, 398), 10, QColor(kPanel), QColor(kPanelTint));
    Heading(p, QRectF(472, 34, 300, 28), QStringLiteral("Preferences"));
    return img;
}

QImage DataListDialogBackground() {
    QImage img = NewImage(640, 700, false);
    QPainter p(&img);
    SetupPainter(p);
    // Pickers, search and type box stand at y 20 (30 high); the list at 59. The
    // type box is wide enough for the longest meal name of the four languages.
    DialogTopBand(p, 640, 700, 56);
    FieldLabel(p, QRect(443, 20, 164, 30), QStringLiteral("Meal"), 310);
    Panel(p, QRectF(29.5, 57.5, 581, 553), 6, QColor(kPanel), QColor(kPanel));
    Separator(p, 20, 620, 622);
    return img;
}

// Only the band is drawn. The period label and tilde bitmaps are cut from inside it.
QImage PrintExportDialogBackground() {
    QImage img = NewImage(1068, 772, false);
    QPainter p(&img);
    SetupPainter(p);
    // Check boxes at y 1, the period row at y 24 to 54; charts and lists fill
    // the rest.
    DialogTopBand(p, 1068, 772, 58);
    return img;
}

QImage KestrixPicture() {
    constexpr int w = 344;
    constexpr int h = 254;
    QImage img = NewImage(w, h, false);
    QPainter p(&img);
    SetupPainter(p);
    DialogBase(p, w, h);

    // The program's icon and name.
    p.drawImage(QRectF(20, 22, 56, 56), AppIcon(112));
    DrawText(p, QRectF(90, 22, 236, 34), QStringLiteral("Kestrix"), TitleFont(26, true), QColor(kTealDark),
             Qt::AlignLeft | Qt::AlignVCenter);
    DrawText(p, QRectF(91, 55, 236, 22), QStringLiteral("Component registration"), LabelFont(15),
             QColor(kInkSoft), Qt::AlignLeft | Qt::AlignVCenter);
    Separator(p, 18, w - 18, 96);

    // Four components handled one after the other.
    const QRectF card(18.5, 110.5, 307, 82);
    Panel(p, card, 10, QColor(kPanel), QColor(kPanelTint));
    constexpr int kTiles = 4;
    constexpr qreal kTile = 42;
    const qreal cy = card.center().y();
    // The card is 307 wide, so step = 76.75 and the tile centres fall at 56.875, 133.625, 210.375
    // and 287.125. The joining line runs from the first centre to the last and is drawn before the
    // tiles, so they cover it.
    const qreal step = card.width() / kTiles;
    p.save();
    p.setPen(QPen(QColor(kAqua), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(card.left() + step / 2, cy), QPointF(card.right() - step / 2, cy));
    p.restore();
    for (int i = 0; i < kTiles; ++i) {
        const QPointF c(card.left() + step * (i + 0.5), cy);
        const QRectF tile(c.x() - kTile / 2, c.y() - kTile / 2, kTile, kTile);
        p.save();
        p.setPen(QPen(QColor(kTealDeep), 1));
        QLinearGradient g(tile.topLeft(), tile.bottomLeft());
        g.setColorAt(0, QColor(kTealLight));
        g.setColorAt(1, QColor(kTeal));
        p.setBrush(g);
        p.drawPath(RoundedRect(tile, 9));
        p.restore();
        // A 9-px inset on a 42-px tile leaves a 24-px box, so the gear is drawn at its design
        // size.
        DrawGlyph(p, Glyph::Gear, tile.adjusted(9, 9, -9, -9), Qt::white, QColor(kTeal));
    }

    const QString line1 = QStringLiteral("Updating the program's components.");
    const QString line2 = QStringLiteral("This window closes by itself when done.");
    // Both lines are fitted to the 308-px width between the 18-px margins.
    DrawText(p, QRectF(18, 202, w - 36, 20), line1, FitFont(LabelFont(14), line1, w - 36, 10), QColor(kInk),
             Qt::AlignHCenter | Qt::AlignVCenter);
    DrawText(p, QRectF(18, 222, w - 36, 20), line2, FitFont(LabelFont(13), line2, w - 36, 10),
             QColor(kInkSoft), Qt::AlignHCenter | Qt::AlignVCenter);
    return img;
}

} // namespace art
