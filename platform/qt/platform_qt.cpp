/*
 * Turns the program's Windows-style font requests into installed families and Qt fonts, and sets
 * the application's style, font and language for Qt's own texts. SetUpApplicationLook runs once
 * after the QApplication exists. UseLanguageForQt may run again for each change of language, and
 * each time it replaces the translator it installed before.
 */
#include "platform/qt/platform_qt.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QTranslator>

#include <clocale>
#include <memory>

#include "platform/text_format.h"

QString FontFamilyForFace(const char* faceName) {
    // Names are cut to their first 31 characters before matching. Null and empty both end up as
    // the default family.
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
    // Numbers that C library calls parse and print keep a dot as the decimal mark, whatever the
    // desktop's locale.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont font(FontFamilyForFace("SYSTEM"));
    font.setPixelSize(12);
    QApplication::setFont(font);
}

void UseLanguageForQt(int lang) {
    // Kept across calls so the previous language's translator can be taken out first. After a
    // failed load, no translator stays installed.
    static std::unique_ptr<QTranslator> translator;
    if (translator) {
        QCoreApplication::removeTranslator(translator.get());
        translator.reset();
    }
    QLocale locale(QLocale::English, QLocale::UnitedStates);
    const char* code = nullptr;
    switch (lang) {
    case 2:
        locale = QLocale(QLocale::Czech, QLocale::Czechia);
        code = "cs";
        break;
    case 3:
        locale = QLocale(QLocale::German, QLocale::Germany);
        code = "de";
        break;
    case 4:
        locale = QLocale(QLocale::French, QLocale::France);
        code = "fr";
        break;
    default:
        break;
    }
    QLocale::setDefault(locale);
    if (code == nullptr)
        return;
    // Without Qt's translations installed the standard texts stay English.
    auto loaded = std::make_unique<QTranslator>();
    // Looks for qtbase_ plus the code in Qt's translations folder. The default locale is already
    // switched even when this load fails.
    if (loaded->load(QStringLiteral("qtbase_") + QLatin1String(code),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(loaded.get());
        translator = std::move(loaded);
    }
}
