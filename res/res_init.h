#pragma once

// Registers the compiled-in art; the resource lives in a static library, so the
// program and the tests call this once before the first image is loaded.
void QvInitResources();
