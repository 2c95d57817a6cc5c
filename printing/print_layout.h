#pragma once
// A line-oriented layout engine: text, rules and ruled tables written page by
// page onto a print device. It keeps the position of the next line, breaks the
// page by itself and lets a page callback draw each page's header and footer.
// It knows nothing of what it prints.
//
// Sizes: column widths, the side and bottom margins and pen widths are device
// units; font sizes, the top margin and the line gap are points, converted with
// the device's resolution (points x units per inch / 72, rounded).
//
// A refused page or job is remembered: once the device has refused, nothing
// more is drawn and Failed() says so, so the caller can abort and tell the user.

#include <vector>

#include "platform/print_device.h"
#include "platform/win_types.h"

class CPrintLayout;

// Draws the header (bHeader 1) or the footer (0) of page nPage; may print
// through the engine.
using PrintPageCallback = void (*)(CPrintLayout* pLayout, int nPage, int bHeader);

// Four fonts of one face: style 0 regular and 1 bold at the first size, 2 regular
// and 3 bold at the second.
struct PrintFontSet {
    int m_fonts[4] = {-1, -1, -1, -1};
    int m_nStyle = 0;
};

// Alignment codes of texts and columns.
inline constexpr int PRINT_ALIGN_CENTER = 0;
inline constexpr int PRINT_ALIGN_LEFT = 1;
inline constexpr int PRINT_ALIGN_RIGHT = 2;

struct ColumnSpec {
    int m_nWidth = 0; // device units
    int m_nAlign = PRINT_ALIGN_CENTER;
};

class CPrintLayout {
public:
    static constexpr int kErrorPageRefused = 7;

    CPrintLayout() = default;
    CPrintLayout(const CPrintLayout&) = delete;
    CPrintLayout& operator=(const CPrintLayout&) = delete;

    // Attaches the device and starts a fresh document state; -1 without a device.
    int Open(platform::IPrintDevice* pDevice);
    // Starts the job; -1 when the device refuses.
    int StartDoc(const CString& documentName);
    // Starts a page, position at the top margin; -1 (last error 7) when refused.
    int StartPage();
    // Footer of the current page, then the page ends; -1 when refused.
    int EndPage();
    // Ends the page and starts the next one; -1 when either is refused.
    int NewPage();
    // Ends the job and detaches the device; -1 when refused or when a page was
    // refused before (the job is then dropped).
    int EndDoc();
    // Drops the job and detaches the device.
    void AbortDoc();
    bool Failed() const { return m_bFailed; }
    // The device took the job: a failure after this happened during the job.
    bool JobStarted() const { return m_bJobStarted; }
    int GetLastError() const { return m_nLastError; }

    void SetPageCallback(PrintPageCallback pCallback);
    // -1 keeps a value; the position goes to the top margin.
    int SetMargins(int nTopPoints, int nBottom, int nLeft, int nRight);
    void SetLineGap(int nPoints);

    int AddFontSet(const char* faceName, int nFirstPoints, int nSecondPoints);
    void SelectFontSet(int nSet);
    int ResetFontSet();
    int GetFontSet() const { return m_nCurrentSet; }
    void SetFontStyle(int nSet, int nStyle);
    int GetFontStyle(int nSet) const;

    void SetTextColor(COLORREF color);
    COLORREF GetTextColor() const;

    void SkipLines(int nSet, int nCount);
    void SkipLines(int nCount);
    void DrawRule(platform::PrintPenStyle style);
    void DrawRule(platform::PrintPenStyle style, int nWidth, COLORREF color);

    void SetColumns(const std::vector<ColumnSpec>& columns, int nMode = 0);
    void SetColumnGap(int nGap) { m_table.m_nGap = nGap; }
    void SetRowRules(bool bOn) { m_table.m_bRowRules = bOn; }
    void SetCellBorders(bool bOn) { m_table.m_bCellBorders = bOn; }
    void SetPenWidth(int nWidth) { m_table.m_nPenWidth = nWidth; }

    // One text between the margins, wrapped when it is wider.
    void PrintText(int nSet, const CString& text, int nAlign, bool bNewLine, int nOffset);
    // One table row, cells separated by "|"; cells beyond the columns are dropped.
    void PrintRow(int nSet, const CString& row);

    void FreeFontSets();
    void FreeColumnArrays();

    int GetPosition() const { return m_nPos; }
    int GetPageCount() const { return m_nPage; }
    int GetPageWidth() const { return m_nPageWidth; }
    int GetPageHeight() const { return m_nPageHeight; }
    int PointsToUnits(int nPoints) const;

private:
    struct TableFormat {
        std::vector<ColumnSpec> m_columns;
        int m_nGap = 50;
        bool m_bRowRules = false;
        bool m_bCellBorders = false;
        int m_nPenWidth = 0;
    };

    bool Drawing() const { return m_pDevice != nullptr && !m_bFailed; }
    void SelectSetFont(int nSet);
    void FirstOutput();
    void BreakPageIfNeeded(int nHeight);
    void RunCallback(int nPage, int bHeader);
    void Measure(const CString& text, int* pWidth, int* pHeight);
    void HorizontalRule(int y, int xRight, const platform::PrintPen& pen);
    void MarkFailed(int nError);

    platform::IPrintDevice* m_pDevice = nullptr;
    int m_nPageWidth = 0;
    int m_nPageHeight = 0;
    int m_nTopPoints = 0;
    int m_nLeft = 0;
    int m_nRight = 0;
    int m_nBottom = 0;
    int m_nPos = 0;
    int m_nLineGapPoints = 0;
    int m_nPage = 0;
    bool m_bInCallback = false;
    PrintPageCallback m_pCallback = nullptr;
    std::vector<PrintFontSet> m_fontSets;
    int m_nCurrentSet = -1;
    TableFormat m_table;
    int m_nLastError = 0;
    bool m_bFailed = false;
    bool m_bPageOpen = false;
    bool m_bJobStarted = false;
};
