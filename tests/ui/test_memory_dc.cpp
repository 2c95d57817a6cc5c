/*
 * Tests that CMemoryDC holds drawing made through a QPainter in an off-screen image and copies it
 * onto the painter's target when it goes out of scope. They check that the rectangle clips
 * drawing, that undrawn pixels keep the target's colour, that an all-zero or omitted rectangle
 * takes the painter's clip box, that the buffer is sized in device pixels, and that a PDF painter
 * is drawn on directly.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include "controls/memory_dc.h"
#include "tests/test_support.h"

TEST(MemoryDC, DrawsOffScreenAndCopiesInOneBlockAtTheEnd) {
    QImage target(50, 50, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);
    QPainter p(&target);
    {
        CMemoryDC mem(&p, QRect(10, 10, 20, 20));
        ASSERT_TRUE(mem.IsOffScreen());
        mem->fillRect(QRect(0, 0, 50, 50), Qt::red); // clipped to the rectangle
        mem->fillRect(QRect(25, 25, 10, 10), Qt::blue);
        // The painter is ended so the target can be read mid-scope, then begun again so the
        // destructor can copy through it.
        p.end();
        EXPECT_EQ(target.pixel(15, 15), qRgb(255, 255, 255)) << "nothing shows before the copy";
        p.begin(&target);
    }
    p.end();
    EXPECT_EQ(target.pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(24, 24), qRgb(255, 0, 0));
    // The blue square spans 25..34 but is cut at the rectangle's edge at 30, so 29 is blue and 30
    // and 34 stay white.
    EXPECT_EQ(target.pixel(29, 29), qRgb(0, 0, 255));
    EXPECT_EQ(target.pixel(9, 9), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixel(30, 30), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixel(34, 34), qRgb(255, 255, 255));
}

TEST(MemoryDC, UndrawnPixelsKeepTheTarget) {
    QImage target(20, 20, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::green);
    {
        QPainter p(&target);
        CMemoryDC mem(&p, QRect(0, 0, 20, 10));
        mem->fillRect(QRect(0, 0, 5, 5), Qt::black);
    }
    EXPECT_EQ(target.pixel(2, 2), qRgb(0, 0, 0));
    // (8,8) lies inside the 20x10 rectangle but was never drawn, so the green target shows
    // through.
    EXPECT_EQ(target.pixel(8, 8), qRgb(0, 255, 0));
}

TEST(MemoryDC, AllZeroRectangleCoversTheClipBox) {
    QImage target(40, 30, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&target);
    {
        CMemoryDC whole(&p, QRect(0, 0, 0, 0));
        EXPECT_EQ(whole.GetRect(), QRect(0, 0, 40, 30));
        CMemoryDC byDefault(&p);
        EXPECT_EQ(byDefault.GetRect(), QRect(0, 0, 40, 30));
    }
    p.setClipRect(QRect(5, 6, 7, 8));
    CMemoryDC clipped(&p, QRect(0, 0, 0, 0));
    EXPECT_EQ(clipped.GetRect(), QRect(5, 6, 7, 8));
    EXPECT_EQ(clipped.GetImage().size(), QSize(7, 8));
}

TEST(MemoryDC, CallersDrawInTheTargetsScaledCoordinates) {
    QImage target(40, 40, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);
    {
        QPainter p(&target);
        p.translate(10, 10);
        p.scale(2, 2);
        CMemoryDC mem(&p, QRect(0, 0, 5, 5));
        // Scale 2 turns the 5x5 logical rectangle into 10x10 device pixels, which the translation
        // places at 10..19.
        EXPECT_EQ(mem.GetImage().size(), QSize(10, 10));
        mem->fillRect(QRect(0, 0, 5, 5), Qt::red);
    }
    EXPECT_EQ(target.pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(19, 19), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(20, 20), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixel(9, 9), qRgb(255, 255, 255));
}

TEST(MemoryDC, PrinterDrawsStraightThrough) {
    qvtest::TempDir dir;
    QPdfWriter pdf(QString::fromStdString(dir.file("page.pdf")));
    QPainter p(&pdf);
    CMemoryDC mem(&p, QRect(0, 0, 100, 100));
    EXPECT_FALSE(mem.IsOffScreen());
    EXPECT_EQ(mem.GetPainter(), &p);
    EXPECT_TRUE(mem.GetImage().isNull());
}
