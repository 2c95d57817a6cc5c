/*
 * Builds and paints the shaded faces of an icon button. BuildFace fills an 8-bit bitmap whose
 * palette ramps from shadow through face to highlight, blends that palette toward a tint, then
 * writes each pixel as a palette index from a cubic slope plus a fixed-seed grain. SetShadeStyle
 * builds the normal face at the button's current size and derives the hot face from it.
 * PaintBackground only draws what was built.
 */
#include "controls/shade_button_ex.h"

#include <QPainter>
#include <algorithm>

namespace {

COLORREF ToColorRef(const QColor& c) {
    return RGB(c.red(), c.green(), c.blue());
}

// A small linear congruential generator giving integers from 0 to 32767,
// always started from the same seed.
class CGrainGenerator {
public:
    explicit CGrainGenerator(unsigned int seed) : m_state(seed) {}
    int Next() {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7FFF);
    }

private:
    unsigned int m_state;
};

constexpr unsigned int kGrainSeed = 1;

} // namespace

CShadeButtonEx::CShadeButtonEx(QWidget* parent) : CIconButton(parent) {}

CShadeButtonEx::~CShadeButtonEx() = default;

void CShadeButtonEx::BuildFace(CDibSection& dib, int width, int height, int granularity, COLORREF shadow,
                               COLORREF face, COLORREF highlight, int coloring, COLORREF color) {
    if (!dib.Create(width, height, 8))
        return;
    // Clamped to 0..127 so 128 - g stays positive and the band g..255-g is never empty; a
    // granularity of 200 becomes 127.
    const int g = std::max(0, std::min(granularity, 127));

    // Entries 0..128 run from shadow toward face; the next loop then overwrites entry 128 and
    // fills up to entry 255, the pure highlight.
    for (int i = 0; i <= 128; ++i) {
        dib.SetPaletteEntry(i, (GetRValue(shadow) * (128 - i) + GetRValue(face) * i) / 128,
                            (GetGValue(shadow) * (128 - i) + GetGValue(face) * i) / 128,
                            (GetBValue(shadow) * (128 - i) + GetBValue(face) * i) / 128);
    }
    for (int j = 1; j <= 128; ++j) {
        dib.SetPaletteEntry(127 + j, (GetRValue(face) * (128 - j) + GetRValue(highlight) * j) / 128,
                            (GetGValue(face) * (128 - j) + GetGValue(highlight) * j) / 128,
                            (GetBValue(face) * (128 - j) + GetBValue(highlight) * j) / 128);
    }
    dib.BlendPalette(color, coloring);

    CGrainGenerator grain(kGrainSeed);
    // With g = 10 the divisor is 32767 / 20 = 1638, so Next() / 1638 runs 0..20 and the grain
    // added is -10..+10.
    const int divisor = 32767 / std::max(1, 2 * g);
    BYTE* bits = dib.GetBits();
    for (int r = 0; r < height; ++r) {
        BYTE* row = bits + static_cast<std::size_t>(r) * dib.GetRowSize();
        // a runs from -127 on the top row to about +127 at the bottom; cubing and dividing by 128
        // * 128 keeps the sign and flattens the middle: a = 64 gives A = 16, a = 127 gives 125.
        const int a = 255 * r / height - 127;
        const int A = a * a * a / 128 / 128;
        for (int x = 0; x < width; ++x) {
            const int b = 255 * (width - x) / width - 127;
            const int B = b * b * b / 128 / 128;
            int v = (A + B) * (128 - g) / 128 + 128;
            v = std::max(g, std::min(v, 255 - g));
            v += grain.Next() / divisor - g;
            row[x] = static_cast<BYTE>(std::max(0, std::min(v, 255)));
        }
    }
}

void CShadeButtonEx::SetShadeStyle(unsigned int /*shadeID*/, int granularity, int highlight, int coloring,
                                   COLORREF color) {
    // One pattern is used, the soft bump the program asks for.
    const COLORREF hl = ToColorRef(SysColorHighlight());
    BuildFace(m_dNormal, width(), height(), granularity, ToColorRef(SysColorShadow()),
              ToColorRef(SysColorFace()), hl, coloring, color);
    m_dh.Create(m_dNormal.GetWidth(), m_dNormal.GetHeight(), 8);
    m_dh.CopyFrom(m_dNormal);
    m_dh.BlendPalette(hl, highlight);
    update();
}

// A pressed button that is not hovered shows the normal face; a hovered and pressed one shows the
// hot face moved one pixel right and down.
void CShadeButtonEx::PaintBackground(QPainter* pDC, const QRect&) {
    if (!IsHot())
        m_dNormal.Draw(pDC, 0, 0);
    else if (IsPressed())
        m_dh.Draw(pDC, 1, 1);
    else
        m_dh.Draw(pDC, 0, 0);
}

void CShadeButtonEx::PaintFrame(QPainter* pDC, const QRect& rect) {
    CIconButton::PaintFrame(pDC, rect);
}
