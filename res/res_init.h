#pragma once

#include <QImage>
#include <QString>

// Registers the compiled-in art; the resource lives in a static library, so the
// program and the tests call this once before the first image is loaded.
void QvInitResources();

// The art is kept under its numeric resource id and type: ":/res/PNG/276.png",
// ":/res/BITMAP/275.png", ":/res/ICON/128.png" (bitmaps and icons are stored as
// PNG files too).
QString ResourcePath(const char* type, unsigned id);

// The decoded picture of a resource, null when it is missing or does not decode.
// A picture is decoded when it is first asked for and then kept: every caller
// shares that one copy (a QImage copy shares the pixels until it is written to),
// and resources holding the same bytes share one decoded copy. UI thread only.
QImage QvPicture(const char* type, unsigned id);
