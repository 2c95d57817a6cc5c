/*
 * Turns mg/dL values and stored reading fields into the texts the screens, lists, charts, export
 * and printout show, and reads typed mmol/L values back. The two paths that run most often, the
 * mmol/L value text and DateText, write their characters by hand into a fixed buffer; the other
 * texts go through platform::Format or COleDateTime::Format. An unknown date-format code is taken
 * as 0 everywhere except ChartDateText, and the stored values 600 and 10 are shown as "Hi" and
 * "Lo" before any unit conversion.
 */
#include "core/reading_text.h"

#include <charconv>
#include <string>
#include <system_error>

#include "core/data_manager.h"
#include "platform/text_format.h"

namespace {

// The two clamp values a stored reading can hold at its ends; every marked form shows them as "Hi"
// and "Lo" in either unit.
constexpr int kHiValue = 600;
constexpr int kLoValue = 10;

bool IsKnownDateFormat(int dateFormat) {
    return dateFormat >= 0 && dateFormat <= 2;
}
int KnownDateFormat(int dateFormat) {
    return IsKnownDateFormat(dateFormat) ? dateFormat : 0;
}

// Characters [pos, pos + len) of s; shorter (or empty) past its end.
CString Piece(const CString& s, std::size_t pos, std::size_t len) {
    return pos < s.size() ? s.substr(pos, len) : CString();
}

// A mg/dL value in mmol/L as "%2.1f" writes it, built from its digits: a long
// period's table makes thousands of these.
CString ConvertedText(int mgdl) {
    const int tenths = CDataManager::MgdlToMmolTenths(mgdl); // never below 0
    // Written from the last digit back into one buffer: one string made, not four.
    char text[16];
    char* const end = text + sizeof text;
    char* at = end;
    *--at = static_cast<char>('0' + tenths % 10);
    *--at = '.';
    // The do-while writes at least one whole digit, so 5 tenths gives "0.5" as "%2.1f" would, and
    // 56 tenths gives "5.6".
    int whole = tenths / 10;
    do {
        *--at = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    return CString(at, end);
}

// Text that does not begin with a number gives 0, which is neither "Hi" nor "Lo" and converts as
// 0.
int StoredNumber(const CString& text) {
    int v = 0;
    if (platform::Scan(text.c_str(), "%d", &v) != 1)
        return 0;
    return v;
}

} // namespace

GlucoseUnit GlucoseUnitOf(int bMmol) {
    return bMmol != 0 ? GlucoseUnit::MmolPerL : GlucoseUnit::MgPerDl;
}

const char* UnitName(GlucoseUnit unit) {
    return unit == GlucoseUnit::MmolPerL ? "mmol/L" : "mg/dL";
}

double GlucoseValue(int mgdl, GlucoseUnit unit) {
    return unit == GlucoseUnit::MmolPerL ? CDataManager::MgdlToMmol(mgdl) : static_cast<double>(mgdl);
}

CString MmolText(double mmol) {
    return platform::Format("%2.1f", mmol);
}

bool ParseMmolText(const CString& text, double& mmol) {
    const CString trimmed = platform::Trim(text);
    // Digits with at most one decimal sign among or after them; written with a
    // point for the conversion, which reads no locale.
    std::string number;
    bool digits = false;
    bool sign = false;
    // For example " 5,6 " becomes "5.6" and then 5.6; "-5" stops at the minus, and "5,6,7" stops
    // at its second comma.
    for (const char c : trimmed) {
        if (c >= '0' && c <= '9') {
            digits = true;
            number += c;
        } else if ((c == ',' || c == '.') && !sign) {
            sign = true;
            number += '.';
        } else {
            return false;
        }
    }
    if (!digits)
        return false;
    double value = 0.0;
    // Anything from_chars leaves unread, or a number it cannot hold, makes the text no value and
    // leaves mmol unchanged.
    const std::from_chars_result r = std::from_chars(number.data(), number.data() + number.size(), value);
    if (r.ec != std::errc() || r.ptr != number.data() + number.size())
        return false;
    mmol = value;
    return true;
}

CString GlucoseText(int mgdl, GlucoseUnit unit, GlucoseForm form) {
    // These run before the Hi/Lo and unit steps, so an empty cell never becomes "0" or "0.0".
    if (form == GlucoseForm::TableCell && mgdl == 0)
        return CString();
    if (form == GlucoseForm::PrintedCell && mgdl <= 0)
        return " ";
    const bool marks = form == GlucoseForm::TableCell || form == GlucoseForm::PrintedCell ||
                       form == GlucoseForm::PrintedReading;
    if (marks && mgdl == kHiValue)
        return "Hi";
    if (marks && mgdl == kLoValue)
        return "Lo";
    const bool withUnit = form == GlucoseForm::PrintedReading || form == GlucoseForm::Extreme;
    // In mmol/L the "%3d" width of TableCell does not apply; only PrintedReading and Extreme get
    // the unit after the number.
    if (unit == GlucoseUnit::MmolPerL)
        return ConvertedText(mgdl) + (withUnit ? " mmol/L" : "");
    switch (form) {
    case GlucoseForm::TableCell:
        return platform::Format("%3d", mgdl);
    case GlucoseForm::PrintedReading:
        return platform::Format("%d mg/dL", mgdl);
    case GlucoseForm::Extreme:
        return platform::Format("%d mg/dl", mgdl); // the summary's own spelling
    default:
        return platform::Format("%d", mgdl);
    }
}

CString StoredGlucoseText(const CString& storedValue, GlucoseUnit unit) {
    // Hi and Lo are tested on the stored number before the unit is, so "600" shows as "Hi" in both
    // units; mg/dL returns the stored text with its leading zeros.
    const int v = StoredNumber(storedValue);
    if (v == kHiValue)
        return "Hi";
    if (v == kLoValue)
        return "Lo";
    if (unit == GlucoseUnit::MgPerDl)
        return storedValue;
    return ConvertedText(v);
}

CString DateText(const COleDateTime& date, int dateFormat) {
    static const char* const kFormats[3] = {"%Y-%m-%d", "%m-%d-%Y", "%d-%m-%Y"};
    const int format = KnownDateFormat(dateFormat);
    const int y = date.GetYear(), m = date.GetMonth(), d = date.GetDay();
    // The buffer holds exactly four year digits, so other years are left to COleDateTime::Format.
    if (y < 1000 || y > 9999)
        return date.Format(kFormats[format]);
    // Written digit by digit: a three-year chart or table makes a thousand of these.
    auto put = [](char* at, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            at[i] = static_cast<char>('0' + value % 10);
    };
    char text[11] = "0000-00-00";
    // Example for format 1 and 7 March 2024: the month goes to 0, the day to 3 and the year to 6,
    // giving "03-07-2024".
    const int yAt = format == 0 ? 0 : 6;
    const int mAt = format == 0 ? 5 : format == 1 ? 0 : 3;
    const int dAt = format == 0 ? 8 : format == 1 ? 3 : 0;
    put(text + yAt, y, 4);
    put(text + mAt, m, 2);
    put(text + dAt, d, 2);
    // The template's dashes sit at 4 and 7 for format 0; formats 1 and 2 write digits over those
    // places, so the dashes go to 2 and 5 instead.
    text[yAt == 0 ? 4 : 2] = '-';
    text[yAt == 0 ? 7 : 5] = '-';
    return CString(text, 10);
}

CString DottedDateText(const COleDateTime& date, int dateFormat) {
    static const char* const kFormats[3] = {"%Y.%m.%d", "%m.%d.%Y", "%d.%m.%Y"};
    return date.Format(kFormats[KnownDateFormat(dateFormat)]);
}

CString ExportDateText(const COleDateTime& date, int dateFormat) {
    static const char* const kFormats[3] = {"%Y-%m-%d %a", "%m/%d/%Y %a", "%d/%m/%Y %a"};
    return date.Format(kFormats[KnownDateFormat(dateFormat)]);
}

CString ChartDateText(const COleDateTime& date, int dateFormat) {
    // Unlike the other date texts, an unknown code gives an empty label here rather than format 0.
    return IsKnownDateFormat(dateFormat) ? DateText(date, dateFormat) : CString();
}

CString StoredDateText(const CString& dateTime, int dateFormat, char separator) {
    // Piece gives "" past the end, so "2024" in format 0 gives "2024--".
    const CString y = Piece(dateTime, 0, 4), m = Piece(dateTime, 4, 2), d = Piece(dateTime, 6, 2);
    switch (KnownDateFormat(dateFormat)) {
    case 1:
        return m + separator + d + separator + y;
    case 2:
        return d + separator + m + separator + y;
    default:
        return y + separator + m + separator + d;
    }
}

CString StoredTimeText(const CString& dateTime, int b24Hour) {
    const CString hh = Piece(dateTime, 8, 2), mm = Piece(dateTime, 10, 2);
    if (b24Hour)
        return hh + ":" + mm;
    const int h = StoredNumber(hh);
    // Hour 0 gives "12 AM", 12 gives "12 PM" and 13 gives "01 PM"; an hour that is not a number is
    // read as 0.
    const int h12 = h % 12 == 0 ? 12 : h % 12;
    return platform::Format("%02d", h12) + ":" + mm + (h >= 12 ? " PM" : " AM");
}

CString TimeText(const COleDateTime& time, int b24Hour) {
    return time.Format(b24Hour ? "%H:%M" : "%I:%M %p");
}
