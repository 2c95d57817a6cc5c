#include "core/reading_file_format.h"

#include "platform/text_format.h"

namespace {

// The decimal value of a short field as the C library's atoi reads it, without
// depending on the locale.
int decimalValue(const char* p, std::size_t n) {
    std::size_t i = 0;
    while (i < n && (p[i] == ' ' || (p[i] >= '\t' && p[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < n && (p[i] == '-' || p[i] == '+'))
        negative = p[i++] == '-';
    int v = 0;
    while (i < n && p[i] >= '0' && p[i] <= '9')
        v = v * 10 + (p[i++] - '0');
    return negative ? -v : v;
}

void parseInto(const char* p, ReadingRecord& r) {
    r.m_strCode.assign(p, 3);
    r.m_nMealCode = (p[3] >= '0' && p[3] <= '9') ? p[3] - '0' : 0;
    r.m_strDateTime.assign(p + 4, 12);
    r.m_strValue.assign(p + 16, 3);
    r.m_nTrailer = decimalValue(p + 19, 3);
}

} // namespace

ReadingRecord ParseReadingRecord(const char* p) {
    ReadingRecord r;
    parseInto(p, r);
    return r;
}

bool HoldsOnlyRecordCharacters(const std::string& bytes) {
    for (unsigned char c : bytes)
        if (c <= 0x20 || c >= 0x7F)
            return false;
    return true;
}

void ParseReadingRecords(const std::string& bytes, std::vector<ReadingRecord>& out) {
    const std::size_t n = bytes.size() / READING_RECORD_LENGTH;
    out.reserve(out.size() + n);
    // One pass: each record is made and filled while its memory is at hand.
    for (std::size_t i = 0; i < n; ++i)
        parseInto(bytes.data() + i * READING_RECORD_LENGTH, out.emplace_back());
}

bool AppendReadingRecord(const ReadingRecord& r, std::string& out) {
    if (r.m_strCode.size() != 3 || r.m_strDateTime.size() != 12 || r.m_strValue.size() != 3)
        return false;
    // A byte the reader takes for damage would keep the whole file from every writer.
    if (!HoldsOnlyRecordCharacters(r.m_strCode) || !HoldsOnlyRecordCharacters(r.m_strDateTime) ||
        !HoldsOnlyRecordCharacters(r.m_strValue))
        return false;
    if (r.m_nMealCode < 0 || r.m_nMealCode > 9)
        return false;
    // "%03d" keeps 0..999 (and what a damaged record read back as, down to -99) at three characters.
    if (r.m_nTrailer < -99 || r.m_nTrailer > 999)
        return false;
    out += r.m_strCode;
    out += static_cast<char>('0' + r.m_nMealCode);
    out += r.m_strDateTime;
    out += r.m_strValue;
    // "%03d" by hand: this runs for every reading of every save.
    int t = r.m_nTrailer;
    if (t < 0) {
        out += '-';
        t = -t;
        out += static_cast<char>('0' + t / 10);
    } else {
        out += static_cast<char>('0' + t / 100);
        out += static_cast<char>('0' + (t / 10) % 10);
    }
    out += static_cast<char>('0' + t % 10);
    return true;
}
