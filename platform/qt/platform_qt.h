#pragma once
// Qt-backed platform stand-ins.

#include <QFont>
#include <QSize>
#include <QString>
#include <Qt>

#include "platform/win_types.h"

// The program's byte strings are UTF-8.
inline QString QStr(const CString& s) {
    return QString::fromUtf8(s.data(), static_cast<int>(s.size()));
}
inline CString CStr(const QString& s) {
    return s.toUtf8().toStdString();
}

// The font families the program names, mapped to the fonts installed here:
// "SYSTEM" to DejaVu Sans, "Arial" to Liberation Sans.
QString FontFamilyForFace(const char* faceName);
// A font by face name and cell height in pixels (0: the default size), weight 0..900.
QFont MakeFont(const char* faceName, int pixelHeight, int weight = 0);
// A font by face name and size in tenths of a point.
QFont MakePointFont(const char* faceName, int tenthsOfPoint);

// The client area of a window whose whole size, caption and borders included,
// was laid out for Windows: 10 pixels of width and 30 of height less (the frame's
// 1024 x 768 holds a 1014 x 738 client area). The window manager adds its own.
inline QSize ClientSizeOfWindow(int windowWidth, int windowHeight) {
    return QSize(windowWidth - 10, windowHeight - 30);
}

// A fixed-size dialog's caption: title and close button only. Without the
// customize hint the X11 window manager adds its own maximise button.
constexpr Qt::WindowFlags kFixedDialogFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// What both programs set up right after their QApplication: numbers never follow
// the desktop's locale, the Fusion style and an explicit font, so the fixed pixel
// layout looks the same on every desktop.
void SetUpApplicationLook();

// Qt's own texts (the standard buttons of message boxes, the print and file
// dialogs) and the locale of dates (the calendar's month and day names) follow
// the program's language: 1 English, 2 Czech, 3 German, 4 French; any other
// number gives English. Numbers in files stay locale-independent all the same.
// Widgets made before the call keep the locale they were made with.
void UseLanguageForQt(int lang);
