#pragma once
// A print device that draws nothing and records every operation, for tests and
// for measuring a layout without a printer. Text extents follow a fixed rule, so
// a position can be worked out by hand: a character (a UTF-8 sequence counts
// once) is height / 2 units wide, 2 more in bold; a line is height x 5 / 4 high.

#include <string>
#include <vector>

#include "platform/print_device.h"

class CRecordingPrintDevice : public platform::IPrintDevice {
public:
    enum class Op { StartDoc, EndDoc, AbortDoc, StartPage, EndPage, Text, Line };

    struct Font {
        std::string face;
        int height = 0;
        int weight = 0;
    };

    struct Record {
        Op op = Op::Text;
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        std::string text;
        int font = -1;                 // Text: the selected font
        platform::PrintPen pen;        // Line: the selected pen
        COLORREF color = RGB(0, 0, 0); // Text: the text colour
        bool clipped = false;          // Text: a clip was set
        platform::PrintRect clip;
    };

    CRecordingPrintDevice(int pageWidth = 2400, int pageHeight = 3300);

    // The nth call (from 1) of StartPage or EndPage is refused; 0 refuses none.
    void RefuseStartPage(int n) { m_refuseStartPage = n; }
    void RefuseEndPage(int n) { m_refuseEndPage = n; }
    void RefuseStartDoc(bool refuse) { m_refuseStartDoc = refuse; }
    void RefuseEndDoc(bool refuse) { m_refuseEndDoc = refuse; }

    const std::vector<Record>& Records() const { return m_records; }
    const Font& FontOf(int handle) const { return m_fonts.at(static_cast<size_t>(handle)); }
    // The texts drawn, in order.
    std::vector<std::string> Texts() const;
    int CountOf(Op op) const;
    const std::string& DocumentName() const { return m_documentName; }
    static int CharacterCount(const std::string& text);

    bool StartDoc(const std::string& documentName) override;
    bool EndDoc() override;
    void AbortDoc() override;
    bool StartPage() override;
    bool EndPage() override;
    int PageWidth() const override { return m_pageWidth; }
    int PageHeight() const override { return m_pageHeight; }
    int CreateFont(const std::string& face, int height, int weight) override;
    void SelectFont(int font) override { m_font = font; }
    int SelectedFont() const override { return m_font; }
    void GetTextExtent(const std::string& text, int* width, int* height) override;
    void TextOut(int x, int y, const std::string& text) override;
    void SetTextColor(COLORREF color) override { m_color = color; }
    COLORREF GetTextColor() const override { return m_color; }
    void SetPen(const platform::PrintPen& pen) override { m_pen = pen; }
    platform::PrintPen GetPen() const override { return m_pen; }
    void Line(int x1, int y1, int x2, int y2) override;
    void SetClip(const platform::PrintRect& rect) override;
    void ClearClip() override { m_clipped = false; }
    bool HasClip() const override { return m_clipped; }
    platform::PrintRect GetClip() const override { return m_clip; }

private:
    void Add(Op op);

    int m_pageWidth;
    int m_pageHeight;
    std::vector<Record> m_records;
    std::vector<Font> m_fonts;
    std::string m_documentName;
    int m_font = -1;
    COLORREF m_color = RGB(0, 0, 0);
    platform::PrintPen m_pen;
    bool m_clipped = false;
    platform::PrintRect m_clip;
    int m_startPages = 0;
    int m_endPages = 0;
    int m_refuseStartPage = 0;
    int m_refuseEndPage = 0;
    bool m_refuseStartDoc = false;
    bool m_refuseEndDoc = false;
};
