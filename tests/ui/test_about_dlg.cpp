// The About box under the program's pixel-sized application font.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QLabel>

#include "views/about_dlg.h"

TEST(AboutDlg, ProductNameIsLargerThanTheTextUnderAPixelFont) {
    const QFont saved = QApplication::font();
    QFont pixelFont(QStringLiteral("DejaVu Sans"));
    pixelFont.setPixelSize(12); // as the program sets it: pointSize() is -1
    QApplication::setFont(pixelFont);
    {
        CAboutDlg dlg;
        const QLabel* name = nullptr;
        for (const QLabel* l : dlg.findChildren<QLabel*>())
            if (l->text() == QLatin1String("Dayvella"))
                name = l;
        ASSERT_NE(name, nullptr);
        EXPECT_TRUE(name->font().bold());
        // Half as large again as the 12-pixel text, not a few points.
        EXPECT_EQ(QFontInfo(name->font()).pixelSize(), 18);
    }
    QApplication::setFont(saved);
}
