#include "platform/qt/platform_qt.h"

#include <QApplication>
#include <QStyleFactory>

#include <clocale>

#include "platform/text_format.h"

QString FontFamilyForFace(const char* faceName) {
    const CString face = faceName == nullptr ? CString() : CString(faceName).substr(0, 31);
    if (platform::EqualsNoCase(face, "SYSTEM") || face.empty())
        return QStringLiteral("DejaVu Sans");
    if (platform::EqualsNoCase(face, "Arial"))
        return QStringLiteral("Liberation Sans");
    return QStr(face);
}

QFont MakeFont(const char* faceName, int pixelHeight, int weight) {
    QFont font(FontFamilyForFace(faceName));
    if (pixelHeight > 0)
        font.setPixelSize(pixelHeight * 3 / 4 > 0 ? pixelHeight * 3 / 4 : 1);
    if (weight >= 700)
        font.setBold(true);
    return font;
}

QFont MakePointFont(const char* faceName, int tenthsOfPoint) {
    QFont font(FontFamilyForFace(faceName));
    if (tenthsOfPoint > 0)
        font.setPointSizeF(tenthsOfPoint / 10.0);
    return font;
}

void SetUpApplicationLook() {
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont font(FontFamilyForFace("SYSTEM"));
    font.setPixelSize(12);
    QApplication::setFont(font);
}
