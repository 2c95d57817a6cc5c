/*
 * Keeps a Windows-style device-independent bitmap in one byte vector: the 40-byte header, then the
 * palette, then the pixel rows bottom row first. Create sizes and zeroes the block and writes the
 * header. The palette and pixels sit at offsets derived from m_nPaletteSize. GetPixel decodes one
 * pixel by depth, and ToImage maps each pixel through the palette (or directly at 24 bits) into a
 * QImage, which Draw paints. Create must succeed first; until then the block is empty, GetBits
 * returns null and the palette calls do nothing.
 */
#include "controls/dib_section.h"

#include <QPainter>
#include <cstdint>
#include <cstring>

namespace {

// Field order and widths follow the bitmap info header, so copying it with memcpy gives the stored
// layout; the static_assert catches any padding.
struct BitmapInfoHeader {
    std::uint32_t biSize;
    std::int32_t biWidth;
    std::int32_t biHeight;
    std::uint16_t biPlanes;
    std::uint16_t biBitCount;
    std::uint32_t biCompression;
    std::uint32_t biSizeImage;
    std::int32_t biXPelsPerMeter;
    std::int32_t biYPelsPerMeter;
    std::uint32_t biClrUsed;
    std::uint32_t biClrImportant;
};
static_assert(sizeof(BitmapInfoHeader) == 40, "the header is 40 bytes");

constexpr std::uint32_t BI_RGB = 0;
constexpr std::size_t kHeaderSize = sizeof(BitmapInfoHeader);
// Far beyond any button face; keeps the size arithmetic inside int.
constexpr long long kMaxPixelBytes = 256LL * 1024 * 1024;

// Rounds a requested depth up to a supported one: 2 becomes 4, 5 becomes 8, 16 or 32 become 24,
// and zero or negative becomes 1.
int NormalisedDepth(int bits) {
    if (bits <= 1)
        return 1;
    if (bits <= 4)
        return 4;
    if (bits <= 8)
        return 8;
    return 24;
}

// At 24 bits the pixels hold colours themselves, so there is no palette.
int PaletteEntries(int bits) {
    switch (bits) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

} // namespace

CDibSection::CDibSection() : m_nWidth(0), m_nHeight(0), m_nBits(0), m_nRowSize(0), m_nPaletteSize(0) {}

CDibSection::~CDibSection() = default;

BOOL CDibSection::Create(int width, int height, int bits) {
    m_block.clear();
    m_nWidth = m_nHeight = m_nBits = m_nRowSize = m_nPaletteSize = 0;
    if (width <= 0 || height <= 0)
        return FALSE;
    const int depth = NormalisedDepth(bits);
    // Rows are padded to whole 32-bit words. For example, width 10 at 4 bits is 40 bits, (40 + 31)
    // / 32 = 2 words, so the row is 8 bytes. The long long keeps the product exact until the limit
    // check.
    const long long rowSize = ((static_cast<long long>(width) * depth + 31) / 32) * 4;
    // Nothing is stored before this check, so a refused size leaves every member zero and the
    // block empty.
    if (rowSize * height > kMaxPixelBytes)
        return FALSE;

    m_nWidth = width;
    m_nHeight = height;
    m_nBits = depth;
    m_nRowSize = static_cast<int>(rowSize);
    m_nPaletteSize = PaletteEntries(depth);
    const std::size_t paletteBytes = static_cast<std::size_t>(m_nPaletteSize) * sizeof(RGBQUAD);
    const std::size_t pixelBytes = static_cast<std::size_t>(rowSize) * static_cast<std::size_t>(height);
    // The zero fill starts every palette entry black and every pixel at index 0.
    m_block.assign(kHeaderSize + paletteBytes + pixelBytes, 0);

    BitmapInfoHeader header{};
    header.biSize = static_cast<std::uint32_t>(kHeaderSize);
    header.biWidth = width;
    header.biHeight = height; // positive: bottom-up rows
    header.biPlanes = 1;
    header.biBitCount = static_cast<std::uint16_t>(depth);
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<std::uint32_t>(pixelBytes);
    header.biClrUsed = static_cast<std::uint32_t>(m_nPaletteSize);
    std::memcpy(m_block.data(), &header, kHeaderSize);
    return TRUE;
}

CDibSection::RGBQUAD* CDibSection::Palette() {
    return reinterpret_cast<RGBQUAD*>(m_block.data() + kHeaderSize);
}

const CDibSection::RGBQUAD* CDibSection::Palette() const {
    return reinterpret_cast<const RGBQUAD*>(m_block.data() + kHeaderSize);
}

void CDibSection::SetPaletteEntry(int index, int red, int green, int blue) {
    if (index < 0 || index >= m_nPaletteSize)
        return;
    RGBQUAD& q = Palette()[index];
    q.rgbRed = static_cast<BYTE>(red);
    q.rgbGreen = static_cast<BYTE>(green);
    q.rgbBlue = static_cast<BYTE>(blue);
    q.rgbReserved = 0;
}

CDibSection::RGBQUAD CDibSection::GetPaletteEntry(int index) const {
    if (index < 0 || index >= m_nPaletteSize)
        return RGBQUAD{0, 0, 0, 0};
    return Palette()[index];
}

void CDibSection::BlendPalette(COLORREF color, int percent) {
    if (percent > 100)
        percent = 100;
    if (percent < 0)
        percent = 0;
    const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    RGBQUAD* pal = Palette();
    for (int i = 0; i < m_nPaletteSize; ++i) {
        // For example, a red of 200 blended toward 0 at 25 percent gives (0 * 25 + 200 * 75) / 100
        // = 150.
        pal[i].rgbRed = static_cast<BYTE>((r * percent + pal[i].rgbRed * (100 - percent)) / 100);
        pal[i].rgbGreen = static_cast<BYTE>((g * percent + pal[i].rgbGreen * (100 - percent)) / 100);
        pal[i].rgbBlue = static_cast<BYTE>((b * percent + pal[i].rgbBlue * (100 - percent)) / 100);
    }
}

BOOL CDibSection::CopyFrom(const CDibSection& other) {
    if (m_block.empty() || other.m_nWidth != m_nWidth || other.m_nHeight != m_nHeight ||
        other.m_nBits != m_nBits)
        return FALSE;
    // Equal size and depth give equal block lengths, so the copy replaces the header, palette and
    // pixels as one.
    m_block = other.m_block;
    return TRUE;
}

BYTE* CDibSection::GetBits() {
    return m_block.empty() ? nullptr : m_block.data() + kHeaderSize + m_nPaletteSize * sizeof(RGBQUAD);
}

const BYTE* CDibSection::GetBits() const {
    return m_block.empty() ? nullptr : m_block.data() + kHeaderSize + m_nPaletteSize * sizeof(RGBQUAD);
}

const BYTE* CDibSection::Row(int yFromTop) const {
    // Rows are stored bottom-up, so picture row 0 is the last row in memory; with a height of 5, y
    // 0 reads stored row 4.
    return GetBits() + static_cast<std::size_t>(m_nHeight - 1 - yFromTop) * m_nRowSize;
}

DWORD CDibSection::GetPixel(int x, int y) const {
    if (m_block.empty() || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return 0;
    const BYTE* row = Row(y);
    switch (m_nBits) {
    case 1:
        // The leftmost pixel is the high bit; x 9 reads byte 1, shifted right by 6.
        return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4:
        return (x % 2 == 0) ? (row[x / 2] >> 4) : (row[x / 2] & 0x0F);
    case 8:
        return row[x];
    default: {
        const BYTE* p = row + 3 * x;
        // Bytes are stored blue, green, red, so the value comes out as 0x00RRGGBB, which is how
        // ToImage splits it.
        return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16);
    }
    }
}

QImage CDibSection::ToImage() const {
    if (m_block.empty())
        return QImage();
    QImage out(m_nWidth, m_nHeight, QImage::Format_RGB32);
    for (int y = 0; y < m_nHeight; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < m_nWidth; ++x) {
            const DWORD v = GetPixel(x, y);
            if (m_nBits == 24) {
                line[x] = qRgb((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
            } else {
                // An index read at 1, 4 or 8 bits is at most 1, 15 or 255, always inside that
                // depth's palette.
                const RGBQUAD& q = Palette()[v];
                line[x] = qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
            }
        }
    }
    return out;
}

void CDibSection::Draw(QPainter* pDC, int x, int y) const {
    if (pDC == nullptr || m_block.empty())
        return;
    pDC->drawImage(x, y, ToImage());
}
