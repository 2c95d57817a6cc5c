#pragma once

#include <QString>

// Registers the compiled-in art; the resource lives in a static library, so the
// program and the tests call this once before the first image is loaded.
void QvInitResources();

// The art is kept under its numeric resource id and type: ":/res/PNG/276.png",
// ":/res/BITMAP/275.png", ":/res/ICON/128.png" (bitmaps and icons are stored as
// PNG files too).
QString ResourcePath(const char* type, unsigned id);
