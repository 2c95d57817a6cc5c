/*
 * Lays out text, rules and "|"-separated table rows on a print device, keeping m_nPos, the
 * vertical position of the next line. Open resets the job state, StartDoc reads the page size and
 * StartPage puts the position at the top margin. PrintText and PrintRow select a font set, run the
 * first header through FirstOutput, then test each line against the bottom margin in
 * BreakPageIfNeeded, which runs the footer, ends the page, starts the next and runs its header.
 * Once the device refuses, m_bFailed stays set and Drawing() is false, so drawing methods return
 * without output until EndDoc aborts the job.
 */
#include "printing/print_layout.h"

#include <cmath>

using platform::PrintPen;
using platform::PrintPenStyle;
using platform::PrintRect;

namespace {

// Font weights passed to the device for the regular and bold members of each font set.
constexpr int kRegular = 400;
constexpr int kBold = 700;
// A wrapped line ends at its last space only when that space is this close to its end.
constexpr int kWrapSpaceReach = 20;

// Byte index just past the UTF-8 character that starts at i: a line is never cut
// inside a multi-byte sequence.
size_t NextCharacter(const CString& text, size_t i) {
    // Steps over the lead byte, then over every continuation byte (bits 10xxxxxx); for "é" stored
    // as two bytes at i 0, the result is 2.
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
        ++i;
    return i;
}

// Splits at every "|", with no escaping: "a||b" gives three cells, the middle one empty, and an
// empty row gives one empty cell.
std::vector<CString> SplitCells(const CString& row) {
    std::vector<CString> cells;
    size_t start = 0;
    for (;;) {
        const size_t bar = row.find('|', start);
        if (bar == CString::npos) {
            cells.push_back(row.substr(start));
            return cells;
        }
        cells.push_back(row.substr(start, bar - start));
        start = bar + 1;
    }
}

} // namespace

// Rounds to the nearest unit and falls back to platform::kPrintUnitsPerInch without a device; at
// 600 units per inch, 12 points give 12 x 600 / 72 = 100 units.
int CPrintLayout::PointsToUnits(int nPoints) const {
    const int dpi = m_pDevice != nullptr ? m_pDevice->UnitsPerInch() : platform::kPrintUnitsPerInch;
    return static_cast<int>(std::lround(static_cast<double>(nPoints) * dpi / 72.0));
}

// Margins, line gap, callback and columns are kept, but the font sets are dropped, so AddFontSet
// has to follow before fonts can be selected.
int CPrintLayout::Open(platform::IPrintDevice* pDevice) {
    if (pDevice == nullptr)
        return -1;
    m_pDevice = pDevice;
    m_nPage = 0;
    m_bInCallback = false;
    m_bFailed = false;
    m_bPageOpen = false;
    m_bJobStarted = false;
    m_nLastError = 0;
    FreeFontSets();
    return 0;
}

// An error of 0 keeps the earlier code, so a later plain refusal does not overwrite
// kErrorPageRefused.
void CPrintLayout::MarkFailed(int nError) {
    m_bFailed = true;
    if (nError != 0)
        m_nLastError = nError;
}

// The page size is read only here, once the device has taken the job; before the first StartDoc
// both are 0.
int CPrintLayout::StartDoc(const CString& documentName) {
    if (!Drawing())
        return -1;
    if (!m_pDevice->StartDoc(documentName)) {
        MarkFailed(0);
        return -1;
    }
    m_bJobStarted = true;
    m_nPageWidth = m_pDevice->PageWidth();
    m_nPageHeight = m_pDevice->PageHeight();
    return 0;
}

int CPrintLayout::StartPage() {
    if (!Drawing())
        return -1;
    if (!m_pDevice->StartPage()) {
        MarkFailed(kErrorPageRefused);
        return -1;
    }
    m_bPageOpen = true;
    m_nPos = PointsToUnits(m_nTopPoints);
    return 0;
}

// The footer runs while the page is still open; the second Drawing() check catches a callback that
// failed or aborted the job. The flag is cleared before the device call, so after a refused
// EndPage a second EndPage returns -1.
int CPrintLayout::EndPage() {
    if (!Drawing() || !m_bPageOpen)
        return -1;
    RunCallback(m_nPage, 0);
    if (!Drawing())
        return -1;
    m_bPageOpen = false;
    if (!m_pDevice->EndPage()) {
        MarkFailed(0);
        return -1;
    }
    return 0;
}

// No footer runs here and no open page is required; BreakPageIfNeeded runs the footer itself
// before calling this.
int CPrintLayout::NewPage() {
    if (!Drawing())
        return -1;
    m_bPageOpen = false;
    if (!m_pDevice->EndPage()) {
        MarkFailed(0);
        return -1;
    }
    return StartPage();
}

// A job with an earlier refusal is aborted instead of ended. Either way the device is detached, so
// a second EndDoc returns -1.
int CPrintLayout::EndDoc() {
    if (m_pDevice == nullptr)
        return -1;
    if (m_bFailed) {
        AbortDoc();
        return -1;
    }
    const bool ended = m_pDevice->EndDoc();
    m_pDevice = nullptr;
    if (!ended) {
        m_bFailed = true;
        return -1;
    }
    return 0;
}

// Sets m_bFailed even when nothing failed, so Drawing() stays false until the next Open.
void CPrintLayout::AbortDoc() {
    if (m_pDevice != nullptr)
        m_pDevice->AbortDoc();
    m_pDevice = nullptr;
    m_bPageOpen = false;
    m_bFailed = true;
}

void CPrintLayout::SetPageCallback(PrintPageCallback pCallback) {
    m_pCallback = pCallback;
}

// Because m_nPos moves here too, calling this mid-page sends the next line back to the top margin.
int CPrintLayout::SetMargins(int nTopPoints, int nBottom, int nLeft, int nRight) {
    if (nTopPoints != -1)
        m_nTopPoints = nTopPoints;
    if (nBottom != -1)
        m_nBottom = nBottom;
    if (nLeft != -1)
        m_nLeft = nLeft;
    if (nRight != -1)
        m_nRight = nRight;
    m_nPos = PointsToUnits(m_nTopPoints);
    return 0;
}

void CPrintLayout::SetLineGap(int nPoints) {
    m_nLineGapPoints = nPoints;
}

// A null face becomes an empty name. The new set becomes current and its index is returned.
int CPrintLayout::AddFontSet(const char* faceName, int nFirstPoints, int nSecondPoints) {
    if (m_pDevice == nullptr)
        return -1;
    const CString face = faceName != nullptr ? faceName : "";
    const int first = PointsToUnits(nFirstPoints);
    const int second = PointsToUnits(nSecondPoints);
    PrintFontSet set;
    set.m_fonts[0] = m_pDevice->CreateFont(face, first, kRegular);
    set.m_fonts[1] = m_pDevice->CreateFont(face, first, kBold);
    set.m_fonts[2] = m_pDevice->CreateFont(face, second, kRegular);
    set.m_fonts[3] = m_pDevice->CreateFont(face, second, kBold);
    m_fontSets.push_back(set);
    const int index = static_cast<int>(m_fontSets.size()) - 1;
    SelectSetFont(index);
    return index;
}

// An out-of-range set is ignored and the current set stays; the device gets the font of the set's
// remembered style.
void CPrintLayout::SelectSetFont(int nSet) {
    if (nSet < 0 || nSet >= static_cast<int>(m_fontSets.size()))
        return;
    m_nCurrentSet = nSet;
    if (m_pDevice != nullptr)
        m_pDevice->SelectFont(m_fontSets[nSet].m_fonts[m_fontSets[nSet].m_nStyle]);
}

void CPrintLayout::SelectFontSet(int nSet) {
    SelectSetFont(nSet);
}

// Returns the set that was current (-1 if none) so the caller can restore it; with no sets nothing
// changes.
int CPrintLayout::ResetFontSet() {
    const int previous = m_nCurrentSet;
    SelectSetFont(0);
    return previous;
}

// Selects the font on the device even when nSet is not the current set, so the device font can
// then differ from m_nCurrentSet's.
void CPrintLayout::SetFontStyle(int nSet, int nStyle) {
    if (nSet < 0 || nSet >= static_cast<int>(m_fontSets.size()) || nStyle < 0 || nStyle > 3)
        return;
    m_fontSets[nSet].m_nStyle = nStyle;
    if (m_pDevice != nullptr)
        m_pDevice->SelectFont(m_fontSets[nSet].m_fonts[nStyle]);
}

// An out-of-range set reads as 0, the regular style at the first size.
int CPrintLayout::GetFontStyle(int nSet) const {
    if (nSet < 0 || nSet >= static_cast<int>(m_fontSets.size()))
        return 0;
    return m_fontSets[nSet].m_nStyle;
}

void CPrintLayout::SetTextColor(COLORREF color) {
    if (m_pDevice != nullptr)
        m_pDevice->SetTextColor(color);
}

COLORREF CPrintLayout::GetTextColor() const {
    return m_pDevice != nullptr ? m_pDevice->GetTextColor() : RGB(0, 0, 0);
}

void CPrintLayout::RunCallback(int nPage, int bHeader) {
    if (m_pCallback == nullptr || !Drawing())
        return;
    // Whatever the callback does, the output it interrupted (a table row among
    // them) goes on with the device and the table format as they were.
    const int font = m_pDevice->SelectedFont();
    const PrintPen pen = m_pDevice->GetPen();
    const bool clipped = m_pDevice->HasClip();
    const PrintRect clip = m_pDevice->GetClip();
    const COLORREF color = m_pDevice->GetTextColor();
    const int set = m_nCurrentSet;
    const TableFormat table = m_table;
    // The previous flag is restored instead of cleared, so nested callbacks work. While it is set,
    // BreakPageIfNeeded does nothing, so a long header cannot recurse into page breaks.
    const bool wasInCallback = m_bInCallback;
    m_bInCallback = true;
    m_pCallback(this, nPage, bHeader);
    m_bInCallback = wasInCallback;
    // The table format is restored even when the callback failed the job; device state is restored
    // only while drawing goes on, since the device may be detached.
    m_table = table;
    if (!Drawing())
        return;
    m_nCurrentSet = set;
    m_pDevice->SelectFont(font);
    m_pDevice->SetPen(pen);
    if (clipped)
        m_pDevice->SetClip(clip);
    else
        m_pDevice->ClearClip();
    m_pDevice->SetTextColor(color);
}

// Runs only on the job's first output (m_nPage 0): the count becomes 1 and page 1's header is
// drawn from the top margin. Without a callback the position stays as it was.
void CPrintLayout::FirstOutput() {
    if (m_nPage != 0)
        return;
    m_nPage = 1;
    if (m_pCallback != nullptr) {
        m_nPos = PointsToUnits(m_nTopPoints);
        RunCallback(1, 1);
    }
}

// Breaks when a line gap plus nHeight would pass the bottom margin: with page height 3300, bottom
// 150, position 3100, gap 25 and height 50, 3175 > 3150 breaks.
void CPrintLayout::BreakPageIfNeeded(int nHeight) {
    if (m_bInCallback || !Drawing())
        return;
    if (m_nPos + PointsToUnits(m_nLineGapPoints) + nHeight <= m_nPageHeight - m_nBottom)
        return;
    // The count goes up first, so the footer gets the old page number and the header, after
    // NewPage, the new one.
    ++m_nPage;
    RunCallback(m_nPage - 1, 0);
    if (NewPage() != 0)
        return;
    RunCallback(m_nPage, 1);
}

// An empty text is measured as "A", so a blank line still gets a full line height.
void CPrintLayout::Measure(const CString& text, int* pWidth, int* pHeight) {
    m_pDevice->GetTextExtent(text.empty() ? CString("A") : text, pWidth, pHeight);
}

void CPrintLayout::PrintText(int nSet, const CString& text, int nAlign, bool bNewLine, int nOffset) {
    if (!Drawing())
        return;
    SelectSetFont(nSet);
    FirstOutput();
    if (!Drawing())
        return;
    const int available = m_nPageWidth - m_nLeft - m_nRight;
    const int gap = PointsToUnits(m_nLineGapPoints);
    int width = 0, height = 0;
    Measure(text, &width, &height);

    std::vector<CString> lines;
    if (width <= available) {
        lines.push_back(text);
    } else {
        size_t start = 0;
        // Adds one character at a time until the piece reaches the available width, so each line
        // takes at least one character and the loop always ends; the last character added may
        // overflow.
        while (start < text.size()) {
            size_t end = start;
            int chars = 0;
            int spaceIndex = -1;
            size_t afterSpace = 0;
            int lineWidth = 0, lineHeight = 0;
            do {
                end = NextCharacter(text, end);
                if (text[end - 1] == ' ') {
                    spaceIndex = chars;
                    afterSpace = end;
                }
                ++chars;
                m_pDevice->GetTextExtent(text.substr(start, end - start), &lineWidth, &lineHeight);
            } while (lineWidth < available && end < text.size());
            // Backs up to just after the last space only when text remains and that space is
            // within kWrapSpaceReach characters of the end: 50 characters with a space at 40 give
            // 10 <= 20, so the line ends after the space; otherwise the word is cut.
            if (end < text.size() && spaceIndex >= 0 && chars - spaceIndex <= kWrapSpaceReach)
                end = afterSpace;
            lines.push_back(text.substr(start, end - start));
            start = end;
        }
    }

    for (const CString& line : lines) {
        // A single line reuses the whole text's measure.
        int lineWidth = width, lineHeight = height;
        if (lines.size() > 1)
            m_pDevice->GetTextExtent(line, &lineWidth, &lineHeight);
        int x = m_nLeft + nOffset;
        if (nAlign == PRINT_ALIGN_CENTER)
            x = m_nLeft + available / 2 - lineWidth / 2 + nOffset;
        else if (nAlign == PRINT_ALIGN_RIGHT)
            x = m_nLeft + available - lineWidth + nOffset;
        BreakPageIfNeeded(height);
        if (!Drawing())
            return;
        // An empty line is not drawn but still moves the position.
        if (!line.empty())
            m_pDevice->TextOut(x, m_nPos, line);
        // Without bNewLine the position stays, so wrapped lines all land on the same y.
        if (bNewLine)
            m_nPos += gap + height;
    }
}

void CPrintLayout::HorizontalRule(int y, int xRight, const PrintPen& pen) {
    const PrintPen previous = m_pDevice->GetPen();
    m_pDevice->SetPen(pen);
    m_pDevice->Line(m_nLeft, y, xRight, y);
    m_pDevice->SetPen(previous);
}

void CPrintLayout::PrintRow(int nSet, const CString& row) {
    if (!Drawing())
        return;
    SelectSetFont(nSet);
    FirstOutput();
    if (!Drawing())
        return;
    // The caller's pen is saved and put back after the row; borders and rules use the black table
    // pen.
    const PrintPen previousPen = m_pDevice->GetPen();
    const PrintPen tablePen{PrintPenStyle::Solid, m_table.m_nPenWidth, RGB(0, 0, 0)};
    m_pDevice->SetPen(tablePen);

    std::vector<CString> cells = SplitCells(row);
    // A "|" inside a text would otherwise run past the column list.
    if (cells.size() > m_table.m_columns.size())
        cells.resize(m_table.m_columns.size());

    const int gap = PointsToUnits(m_nLineGapPoints);
    int x = m_nLeft;
    int height = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        const ColumnSpec column = m_table.m_columns[i];
        const int p = m_table.m_nGap;
        int textWidth = 0;
        Measure(cells[i], &textWidth, &height);
        int textX = x;
        if (column.m_nAlign == PRINT_ALIGN_CENTER)
            textX = x + column.m_nWidth / 2 - textWidth / 2;
        else if (column.m_nAlign == PRINT_ALIGN_RIGHT)
            textX = x + column.m_nWidth - textWidth;
        // Every column after the first moves by the full gap; the first moves by a quarter gap
        // only when centred, right-aligned or bordered. With gap 50 and left-aligned columns 300
        // and 200, cell 0 is at the left margin and cell 1 at left + 350.
        int shift = 0;
        if (i > 0)
            shift = p;
        else if (column.m_nAlign != PRINT_ALIGN_LEFT || m_table.m_bCellBorders)
            shift = p / 4;
        x += shift;
        textX += shift;

        BreakPageIfNeeded(height);
        if (!Drawing())
            return;
        if (!cells[i].empty()) {
            const bool clipped = m_pDevice->HasClip();
            const PrintRect previousClip = m_pDevice->GetClip();
            // The clip is one column wide and one line plus a gap high, so a long cell cannot
            // spill into the next column.
            m_pDevice->SetClip(PrintRect{x, m_nPos, x + column.m_nWidth, m_nPos + gap + height});
            m_pDevice->TextOut(textX, m_nPos, cells[i]);
            if (clipped)
                m_pDevice->SetClip(previousClip);
            else
                m_pDevice->ClearClip();
        }
        if (m_table.m_bCellBorders) {
            const int top = m_nPos - gap;
            const int bottom = m_nPos + gap + height;
            // Borders stand half a gap outside each column, the first column's left border only a
            // quarter gap.
            const int left = i == 0 ? x - p / 4 : x - p / 2;
            const int right = x + column.m_nWidth + p / 2;
            m_pDevice->Line(left, top, left, bottom);
            m_pDevice->Line(right, top, right, bottom);
        }
        x += column.m_nWidth;
    }

    // Without row rules m_nPos is left where it was.
    if (m_table.m_bRowRules) {
        int widths = 0;
        for (const ColumnSpec& column : m_table.m_columns)
            widths += column.m_nWidth;
        const int p = m_table.m_nGap;
        // The rules run across every column width, plus one gap per printed cell, less a quarter
        // gap.
        const int right = m_nLeft + widths + static_cast<int>(cells.size()) * p - p / 4;
        HorizontalRule(m_nPos - gap, right, tablePen);
        // The top rule sits a gap above the text; the row then spans two gaps plus the text
        // height, and another gap follows the bottom rule.
        m_nPos = (m_nPos - gap) + PointsToUnits(2 * m_nLineGapPoints) + height;
        HorizontalRule(m_nPos, right, tablePen);
        m_nPos += gap;
    }
    m_pDevice->SetPen(previousPen);
}

// Each blank line moves down one gap plus the height of "A" in that set's font.
void CPrintLayout::SkipLines(int nSet, int nCount) {
    for (int i = 0; i < nCount; ++i)
        PrintText(nSet, CString(), PRINT_ALIGN_LEFT, true, 0);
}

// With no set current, set 0 is used.
void CPrintLayout::SkipLines(int nCount) {
    SkipLines(m_nCurrentSet < 0 ? 0 : m_nCurrentSet, nCount);
}

void CPrintLayout::DrawRule(PrintPenStyle style) {
    DrawRule(style, 0, RGB(0, 0, 0));
}

// Draws from the left margin to the right margin, then moves down one line gap; the one-argument
// form uses width 0 and black.
void CPrintLayout::DrawRule(PrintPenStyle style, int nWidth, COLORREF color) {
    if (!Drawing())
        return;
    HorizontalRule(m_nPos, m_nPageWidth - m_nRight, PrintPen{style, nWidth, color});
    m_nPos += PointsToUnits(m_nLineGapPoints);
}

// nMode is ignored; only the column list is replaced, and gap, rules, borders and pen width are
// kept.
void CPrintLayout::SetColumns(const std::vector<ColumnSpec>& columns, int /*nMode*/) {
    m_table.m_columns = columns;
}

// Also clears the current set to -1.
void CPrintLayout::FreeFontSets() {
    m_fontSets.clear();
    m_nCurrentSet = -1;
}

void CPrintLayout::FreeColumnArrays() {
    m_table.m_columns.clear();
}
