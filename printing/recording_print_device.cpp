/*
 * Records the calls a layout makes instead of drawing. Job and page calls, TextOut and Line append
 * Records; TextOut and Line capture the font, colour, clip or pen selected at the time, while the
 * setters only change that current state. Counters let a test refuse one chosen StartPage or
 * EndPage call, which is then counted but not recorded.
 */
#include "printing/recording_print_device.h"

#include <algorithm>

CRecordingPrintDevice::CRecordingPrintDevice(int pageWidth, int pageHeight)
    : m_pageWidth(pageWidth), m_pageHeight(pageHeight) {}

// Counts the bytes that are not UTF-8 continuation bytes; "aé", three bytes, counts 2.
int CRecordingPrintDevice::CharacterCount(const std::string& text) {
    return static_cast<int>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::vector<std::string> CRecordingPrintDevice::Texts() const {
    std::vector<std::string> texts;
    for (const Record& r : m_records)
        if (r.op == Op::Text)
            texts.push_back(r.text);
    return texts;
}

int CRecordingPrintDevice::CountOf(Op op) const {
    return static_cast<int>(
        std::count_if(m_records.begin(), m_records.end(), [op](const Record& r) { return r.op == op; }));
}

void CRecordingPrintDevice::Add(Op op) {
    Record r;
    r.op = op;
    m_records.push_back(r);
}

bool CRecordingPrintDevice::StartDoc(const std::string& documentName) {
    if (m_refuseStartDoc)
        return false;
    m_documentName = documentName;
    Add(Op::StartDoc);
    return true;
}

bool CRecordingPrintDevice::EndDoc() {
    if (m_refuseEndDoc)
        return false;
    Add(Op::EndDoc);
    return true;
}

void CRecordingPrintDevice::AbortDoc() {
    Add(Op::AbortDoc);
}

bool CRecordingPrintDevice::StartPage() {
    // The pre-increment numbers calls from 1, so a refusal setting of 0 never matches.
    if (++m_startPages == m_refuseStartPage)
        return false;
    Add(Op::StartPage);
    return true;
}

bool CRecordingPrintDevice::EndPage() {
    if (++m_endPages == m_refuseEndPage)
        return false;
    Add(Op::EndPage);
    return true;
}

int CRecordingPrintDevice::CreateFont(const std::string& face, int height, int weight) {
    m_fonts.push_back(Font{face, height, weight});
    return static_cast<int>(m_fonts.size()) - 1;
}

void CRecordingPrintDevice::GetTextExtent(const std::string& text, int* width, int* height) {
    const Font font = m_font >= 0 ? m_fonts[static_cast<size_t>(m_font)] : Font{"", 0, 400};
    const int advance = font.height / 2 + (font.weight >= 700 ? 2 : 0);
    *width = advance * CharacterCount(text);
    *height = font.height * 5 / 4;
}

void CRecordingPrintDevice::TextOut(int x, int y, const std::string& text) {
    Record r;
    r.op = Op::Text;
    r.x1 = x;
    r.y1 = y;
    r.text = text;
    r.font = m_font;
    r.color = m_color;
    r.clipped = m_clipped;
    r.clip = m_clip;
    m_records.push_back(r);
}

void CRecordingPrintDevice::Line(int x1, int y1, int x2, int y2) {
    Record r;
    r.op = Op::Line;
    r.x1 = x1;
    r.y1 = y1;
    r.x2 = x2;
    r.y2 = y2;
    r.pen = m_pen;
    m_records.push_back(r);
}

// ClearClip clears only the flag, so GetClip keeps returning the last rectangle set.
void CRecordingPrintDevice::SetClip(const platform::PrintRect& rect) {
    m_clip = rect;
    m_clipped = true;
}
