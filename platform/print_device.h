#pragma once
// The drawing surface of one print job, in device units. Every device works at
// a fixed 300 units per inch, so a layout given in device units gives the same
// page on every printer and in a PDF file.
//
// The results of the job and page operations are real results: false means the
// device refused, and the job cannot go on.

#include <string>

#include "platform/win_types.h"

namespace platform {

inline constexpr int kPrintUnitsPerInch = 300;

enum class PrintPenStyle { Solid, Dash, Dot, None };

struct PrintPen {
    PrintPenStyle style = PrintPenStyle::Solid;
    int width = 0; // 0: the thinnest line the device draws
    COLORREF color = RGB(0, 0, 0);
    bool operator==(const PrintPen& o) const {
        return style == o.style && width == o.width && color == o.color;
    }
};

struct PrintRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const PrintRect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

class IPrintDevice {
public:
    virtual ~IPrintDevice() = default;

    virtual bool StartDoc(const std::string& documentName) = 0;
    virtual bool EndDoc() = 0;
    // Drops a started job: nothing more is printed and no partial file is left
    // where the device can avoid it.
    virtual void AbortDoc() = 0;
    virtual bool StartPage() = 0;
    virtual bool EndPage() = 0;

    // The printable area, valid once the job has started.
    virtual int PageWidth() const = 0;
    virtual int PageHeight() const = 0;
    int UnitsPerInch() const { return kPrintUnitsPerInch; }

    // A font of the given character height in device units (positive), weight
    // 400 or 700; the handle stays valid until the job ends. Text is UTF-8.
    virtual int CreateFont(const std::string& face, int height, int weight) = 0;
    virtual void SelectFont(int font) = 0;
    virtual int SelectedFont() const = 0;
    // Width and line height of a text in the selected font.
    virtual void GetTextExtent(const std::string& text, int* width, int* height) = 0;
    // Draws a text with its top-left corner at (x, y).
    virtual void TextOut(int x, int y, const std::string& text) = 0;
    virtual void SetTextColor(COLORREF color) = 0;
    virtual COLORREF GetTextColor() const = 0;

    virtual void SetPen(const PrintPen& pen) = 0;
    virtual PrintPen GetPen() const = 0;
    virtual void Line(int x1, int y1, int x2, int y2) = 0;

    // The clipping area: the whole page when none is set.
    virtual void SetClip(const PrintRect& rect) = 0;
    virtual void ClearClip() = 0;
    virtual bool HasClip() const = 0;
    virtual PrintRect GetClip() const = 0;
};

} // namespace platform
