#pragma once

// Pictures of the buttons, tabs, icons and small static bitmaps.

#include "tools/art/glyphs.h"

#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>

namespace art {

// 88 x 88 navigation tile: a glyph over its caption; the highlighted form is
// filled with the accent colour and marks the screen the user is on.
// All tiles of the column share one caption size: the largest at which every
// caption of the set fits.
QFont NavCaptionFont(const QStringList& captions);
QImage NavPicture(Glyph glyph, const QString& caption, const QFont& captionFont, bool highlighted);

// A tab of the tab strip; the highlighted form is the current tab's look.
QImage TabPicture(const QString& caption, int width, int height, bool highlighted);

// A 40 x 30 tool button beside the period selectors: a glyph alone.
QImage ToolButton(Glyph glyph, int width, int height);

// A rounded dialog button with a glyph and a caption. Primary buttons carry
// the accent colour; the others are light, with accent (or warm) glyph.
enum class ButtonKind { Primary, Secondary, Warning };
QImage DialogButton(const QString& caption, Glyph glyph, int width, int height, ButtonKind kind);

QImage AppIcon(int size);
QImage CloseIcon(int size);

// Opaque pictures drawn over the piece of background they stand on, so they
// blend with it: the logo, the current-tab tabs, the highlighted Home tile,
// the period label and the tilde.
QImage OverBackground(const QImage& background, int x, int y, const QImage& picture);
QImage Logo(int width, int height);
QImage PeriodLabel(int width, int height);
QImage RangeTilde(int width, int height);

} // namespace art
