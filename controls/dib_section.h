#pragma once
// A device-independent bitmap in one block: the 40-byte header, the palette
// and the pixel rows (bottom row first, each padded to a multiple of 4 bytes).

#include <QImage>
#include <cstddef>
#include <vector>

#include "platform/win_types.h"

class QPainter;

class CDibSection {
public:
    struct RGBQUAD {
        BYTE rgbBlue;
        BYTE rgbGreen;
        BYTE rgbRed;
        BYTE rgbReserved;
    };

    CDibSection();
    ~CDibSection();

    // bits is raised to the next of 1, 4, 8 or 24. FALSE for a size that is not
    // positive or too large.
    BOOL Create(int width, int height, int bits);
    void SetPaletteEntry(int index, int red, int green, int blue);
    // Each entry moves toward color by percent (capped at 100).
    void BlendPalette(COLORREF color, int percent);
    // Same size and depth only; the whole block is copied.
    BOOL CopyFrom(const CDibSection& other);
    // The first pixel row in memory, the bottom one of the picture.
    BYTE* GetBits();
    const BYTE* GetBits() const;
    // Draws the whole bitmap at (x, y), unscaled.
    void Draw(QPainter* pDC, int x, int y) const;

    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetBitCount() const { return m_nBits; }
    int GetRowSize() const { return m_nRowSize; }
    int GetPaletteSize() const { return m_nPaletteSize; }
    RGBQUAD GetPaletteEntry(int index) const;
    // The palette index (or, at 24 bits, the BGR value) of picture pixel (x, y),
    // y counted from the top.
    DWORD GetPixel(int x, int y) const;
    QImage ToImage() const;

private:
    RGBQUAD* Palette();
    const RGBQUAD* Palette() const;
    const BYTE* Row(int yFromTop) const;

    std::vector<BYTE> m_block;
    int m_nWidth;
    int m_nHeight;
    int m_nBits;
    int m_nRowSize;
    int m_nPaletteSize;
};
