/*
 * Tests the gradient label: the static line splitter run with a fake measure of ten pixels per
 * character, the three background fill modes, text placement, painting of very narrow labels, and
 * dropping bitmap files to replace the background. SplitLines takes the measuring function as a
 * parameter, so its wrap rules are checked exactly without fonts. The paint tests read pixels from
 * a magenta-primed render. The drop tests write real BMP files into a temporary directory and go
 * both through OnDropFiles directly and through Qt drag-enter and drop events.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QFontMetrics>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "controls/gradient_label.h"
#include "tests/test_support.h"

namespace {

// Ten pixels a character; a lone CR or LF takes no room, as in the label.
int TenPerChar(const QString& s) {
    // Iterates UTF-16 units, so a surrogate pair measures 20 pixels.
    int n = 0;
    for (QChar c : s)
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            ++n;
    return n * 10;
}

// The same magenta-primed render as in the button tests, with Qt's background and child painting
// left out.
QImage Render(QWidget& w) {
    QImage img(w.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::magenta);
    w.render(&img, QPoint(), QRegion(), QWidget::RenderFlags());
    return img;
}

// Per-channel tolerance for gradient pixels; alpha is ignored.
bool Near(QRgb a, QRgb b, int tol) {
    return std::abs(qRed(a) - qRed(b)) <= tol && std::abs(qGreen(a) - qGreen(b)) <= tol &&
           std::abs(qBlue(a) - qBlue(b)) <= tol;
}

// Writes a one-colour 6 x 4 bitmap. It uses EXPECT_TRUE rather than ASSERT_TRUE because gtest's
// fatal assertions need a function returning void. The path is returned even if saving failed.
std::string BmpFile(const qvtest::TempDir& dir, const std::string& name, QRgb color) {
    QImage img(6, 4, QImage::Format_RGB32);
    img.fill(color);
    const std::string path = dir.file(name);
    EXPECT_TRUE(img.save(QString::fromStdString(path), "BMP"));
    return path;
}

} // namespace

TEST(GradientLabelSplit, LinesAsDrawn) {
    struct Case {
        const char* name;
        QString text;
        int width;
        QStringList lines;
    };
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    // Width 50 fits five characters. In "hello world", "hello " measures 60 and does not fit, so
    // the space ends the line. In "abcd efgh", "abcd " measures exactly 50 and keeps its space.
    // Widths of 1, 0 and below fit no character, yet each line still takes one, so splitting
    // always advances.
    const std::vector<Case> cases = {
        {"empty", "", 50, {""}},
        {"fits", "abc", 50, {"abc"}},
        {"exactly fits", "abcde", 50, {"abcde"}},
        {"space that does not fit ends the line", "hello world", 50, {"hello", "world"}},
        {"wraps at the last space", "ab cd ef gh", 50, {"ab cd", "ef gh"}},
        {"breaks before the last space that fits", "ab cdefg", 50, {"ab", "cdefg"}},
        {"trailing space kept in the line", "abcd efgh", 50, {"abcd ", "efgh"}},
        {"long word cut at the last fitting character", "abcdefghijk", 50, {"abcde", "fghij", "k"}},
        {"CR LF starts a new line", "ab \r\ncd", 50, {"ab ", "cd"}},
        {"LF CR too", "ab\n\rcd", 50, {"ab", "cd"}},
        {"lone LF stays in the line", "ab\ncd", 50, {"ab\ncd"}},
        {"lone CR stays in the line", "ab\rcd", 50, {"ab\rcd"}},
        {"text ending in CR LF has an empty last line", "ab\r\n", 50, {"ab", ""}},
        {"blank line between pairs", "a\r\n\r\nb", 50, {"a", "", "b"}},
        {"width 1 takes one character a line", "abc", 1, {"a", "b", "c"}},
        {"width 1 keeps the spaces", "a b", 1, {"a", " ", "b"}},
        {"width 0", "ab", 0, {"a", "b"}},
        {"negative width", "ab", -5, {"a", "b"}},
        {"width 1 with a line break", "a\r\nb", 1, {"a", "", "b"}},
        {"a surrogate pair is one character", smile + smile, 1, {smile, smile}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CGradientLabel::SplitLines(c.text, c.width, TenPerChar), c.lines) << c.name;
}

TEST(GradientLabelPaint, FillModes) {
    const COLORREF start = 0xFFFFFF, end = 0xEE687B; // white to RGB(123, 104, 238)
    const QRgb s = qRgb(255, 255, 255), e = qRgb(0x7B, 0x68, 0xEE);
    CGradientLabel label;
    label.resize(100, 40);

    // Mode 0 paints the first colour only. end is passed first, so both corners read e.
    label.SetBackColors(end, start, 0);
    QImage img = Render(label);
    EXPECT_EQ(img.pixel(0, 0), e);
    EXPECT_EQ(img.pixel(99, 39), e);

    // Mode 1 runs left to right from the first colour to the second.
    label.SetBackColors(start, end, 1);
    img = Render(label);
    EXPECT_TRUE(Near(img.pixel(0, 20), s, 3));
    EXPECT_TRUE(Near(img.pixel(99, 20), e, 3));
    EXPECT_EQ(img.pixel(50, 0), img.pixel(50, 39)) << "left to right only";

    label.SetBackColors(start, end, 2);
    img = Render(label);
    EXPECT_TRUE(Near(img.pixel(50, 0), s, 6));
    EXPECT_TRUE(Near(img.pixel(50, 39), e, 6));
    EXPECT_EQ(img.pixel(0, 20), img.pixel(99, 20)) << "top to bottom only";
}

TEST(GradientLabelPaint, TextIsDrawnInItsColourAndCentredWithCenterImage) {
    // Rows that hold text-coloured pixels.
    auto inkRows = [](const QImage& img) {
        int first = -1, last = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qRed(img.pixel(x, y)) > 150 && qGreen(img.pixel(x, y)) < 80) {
                    if (first < 0)
                        first = y;
                    last = y;
                }
        return std::make_pair(first, last);
    };
    for (DWORD style : {CGradientLabel::SS_LEFT, CGradientLabel::SS_CENTERIMAGE}) {
        CGradientLabel label(nullptr, style);
        label.resize(200, 100);
        // Mode 0 with black, so the red text stands out.
        label.SetBackColors(0, 0, 0);
        label.SetTextColor(RGB(255, 0, 0));
        label.SetLabelFont("SYSTEM", 18, 0, TRUE);
        label.SetWindowText("Hello");
        const auto rows = inkRows(Render(label));
        ASSERT_GE(rows.first, 0) << style;
        // SS_LEFT keeps the text at the top, with its last ink row above 25. SS_CENTERIMAGE
        // centres it vertically, with the middle ink row within 8 of 50 in the 100-pixel height.
        if (style == CGradientLabel::SS_LEFT)
            EXPECT_LT(rows.second, 25);
        else
            EXPECT_NEAR((rows.first + rows.second) / 2, 50, 8);
    }
}

TEST(GradientLabelPaint, LabelFontAndNarrowLabelsStillPaint) {
    CGradientLabel label;
    label.SetLabelFont("SYSTEM", 18, 0, TRUE);
    // SYSTEM resolves to DejaVu Sans, no taller than the 18 requested.
    EXPECT_EQ(label.GetLabelFont().family(), "DejaVu Sans");
    EXPECT_LE(QFontMetrics(label.GetLabelFont()).height(), 18);

    // Narrower than any character, and with more lines than fit: the
    // splitting ends and painting returns.
    for (DWORD style :
         {CGradientLabel::SS_LEFT, CGradientLabel::SS_CENTERIMAGE | CGradientLabel::SS_CENTER}) {
        CGradientLabel narrow(nullptr, style);
        // The label is one pixel wide, thinner than any character, and 30 high for two long lines
        // of text. The size check only confirms that Render returned.
        narrow.resize(1, 30);
        narrow.SetWindowText("Searching for the meter on COM3 ...\r\nPlease wait");
        EXPECT_EQ(Render(narrow).size(), QSize(1, 30));
    }
}

TEST(GradientLabelDrop, OneBitmapFileBecomesTheBackground) {
    qvtest::TempDir dir;
    const std::string upper = BmpFile(dir, "BACK.BMP", qRgb(10, 200, 30));
    const std::string lower = BmpFile(dir, "other.bmp", qRgb(200, 10, 30));
    const std::string png = dir.file("pic.png");
    ASSERT_TRUE(QImage(upper.c_str()).save(png.c_str(), "PNG"));
    const std::string fake = dir.file("fake.bmp");
    qvtest::WriteWholeFile(fake, "not a bitmap");
    // Valid bitmap bytes under a name without an extension, so acceptance depends on the name as
    // well as on the contents.
    const std::string noDot = dir.file("bmp");
    qvtest::WriteWholeFile(noDot, qvtest::ReadWholeFile(upper));

    struct Case {
        const char* name;
        QStringList files;
    };
    const std::vector<Case> refused = {
        {"two bitmaps at once", {QString::fromStdString(upper), QString::fromStdString(lower)}},
        {"not named .bmp", {QString::fromStdString(png)}},
        {"no extension", {QString::fromStdString(noDot)}},
        {"does not decode", {QString::fromStdString(fake)}},
        {"missing", {QString::fromStdString(dir.file("gone.bmp"))}},
        {"nothing", {}},
    };
    CGradientLabel label;
    label.resize(30, 20);
    // Mode 0 with a single colour, so after each refused drop (15, 10) still reads RGB(1, 2, 3).
    label.SetBackColors(RGB(1, 2, 3), RGB(1, 2, 3), 0);
    for (const Case& c : refused) {
        EXPECT_FALSE(label.OnDropFiles(c.files)) << c.name;
        EXPECT_FALSE(label.HasBackgroundBitmap()) << c.name;
    }
    EXPECT_EQ(Render(label).pixel(15, 10), qRgb(1, 2, 3));

    // The upper-case .BMP name is accepted.
    ASSERT_TRUE(label.OnDropFiles({QString::fromStdString(upper)}));
    EXPECT_TRUE(label.HasBackgroundBitmap());
    EXPECT_EQ(label.GetBitmapPath(), upper);
    // The 6 x 4 bitmap does not resize the label, and it covers (15, 10) of the 30 x 20 label.
    EXPECT_EQ(label.size(), QSize(30, 20));
    EXPECT_EQ(Render(label).pixel(15, 10), qRgb(10, 200, 30));

    // A later refused drop changes nothing.
    EXPECT_FALSE(label.OnDropFiles({QString::fromStdString(fake)}));
    EXPECT_EQ(label.GetBitmapPath(), upper);
}

TEST(GradientLabelDrop, DropEventOfALocalFile) {
    qvtest::TempDir dir;
    const std::string path = BmpFile(dir, "face.bmp", qRgb(0, 0, 250));
    CGradientLabel label;
    label.resize(30, 20);

    // A drop comes after the drag entered the label.
    auto dropOn = [&label](QMimeData& data) {
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&label, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&label, &drop);
    };
    // The same file listed twice still counts as two files and is refused.
    QMimeData two;
    two.setUrls({QUrl::fromLocalFile(QString::fromStdString(path)),
                 QUrl::fromLocalFile(QString::fromStdString(path))});
    dropOn(two);
    EXPECT_FALSE(label.HasBackgroundBitmap());

    QMimeData one;
    one.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    dropOn(one);
    EXPECT_TRUE(label.HasBackgroundBitmap());
    EXPECT_EQ(Render(label).pixel(15, 10), qRgb(0, 0, 250));
}
