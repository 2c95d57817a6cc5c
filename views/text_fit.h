#pragma once
// Fitting the language texts into fixed places: the texts are as long as a
// language makes them, the columns, labels and combo boxes have fixed widths.

#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <QStringList>

class CListCtrlExt;

// The heading broken into lines no wider than width where it can be: at its
// own line breaks (CR LF or LF), then at blanks and before "(".
QString WrapHeading(const QString& text, const QFontMetrics& metrics, int width);

// The column width that shows every line of every text whole (padding included).
int WidthNeeded(const QStringList& texts, const QFontMetrics& metrics);

// The font, made smaller pixel by pixel (not below minPixels) until every
// text fits width.
QFont FontToFit(QFont font, const QStringList& texts, int width, int minPixels = 8);

// Widens every shown column of list that is narrower than its heading's lines
// or its cells need (a first width, or one saved for another language).
void WidenColumnsToFit(CListCtrlExt* list);
