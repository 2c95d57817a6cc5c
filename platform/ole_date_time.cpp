/*
 * Keeps a date-time as a double whose whole part counts days from 30 December 1899 and whose
 * fraction is the time of day; before that day the fraction is subtracted from a negative whole
 * part. Calendar conversion goes through days since 1970, using era-based civil arithmetic. The
 * accessors, Format and operator+ first split the value into Parts, which fails on an invalid
 * status or an out-of-range value. ParseDateTime reads text with a small cursor and passes the
 * fields to SetDateTime, which checks the ranges and sets the status.
 */
#include "platform/ole_date_time.h"

#include <cctype>
#include <cmath>
#include <ctime>

#include "platform/text_format.h"

namespace {

// Days since 1970-01-01 (after H. Hinnant's civil calendar algorithm).
constexpr long daysFromCivil(long y, unsigned m, unsigned d) {
    // January and February count as the last months of the previous year. A leap day then falls at
    // the end of a year and never shifts the months after it.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Example: 1970-01-01 gives 0, and 1899-12-30 gives -25569.
    return era * 146097 + static_cast<long>(doe) - 719468;
}

// Inverse of daysFromCivil: splits the count into a 400-year era, the year within it and a day of
// a March-based year, then maps back to January-based months.
void civilFromDays(long z, int& y, int& m, int& d) {
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long yy = static_cast<long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

// A constant, not computed at start-up: a date made while another file's
// statics are initialised would otherwise see 0.
constexpr long kOleEpoch = daysFromCivil(1899, 12, 30);

const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

bool isLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int y, int m) {
    static const int n[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : n[m - 1];
}

} // namespace

long OleDayNumber(int year, int month, int day) {
    return daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kOleEpoch;
}

// Only years 100 to 9999 pass, so a date built or parsed outside them becomes invalid.
bool IsValidCalendarDate(int year, int month, int day) {
    return year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= daysInMonth(year, month);
}

COleDateTimeSpan::COleDateTimeSpan(long days, int hours, int minutes, int seconds)
    : m_span(static_cast<double>(days) + (hours * 3600.0 + minutes * 60.0 + seconds) / 86400.0) {}

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second) {
    SetDateTime(year, month, day, hour, minute, second);
}

// Returns 0 on success. When any field is out of range it returns 1, resets the value to 0.0 and
// sets the status to invalid.
int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
    if (!IsValidCalendarDate(year, month, day) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59) {
        m_dt = 0.0;
        m_status = invalid;
        return 1;
    }
    long n = OleDayNumber(year, month, day);
    double f = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
    // Before the epoch the fraction is subtracted: 29 December 1899 06:00 has n = -1 and f = 0.25,
    // and is stored as -1.25.
    m_dt = n >= 0 ? n + f : n - f;
    m_status = valid;
    return 0;
}

COleDateTime COleDateTime::GetCurrentTime() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return COleDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

// Rejects an invalid status, NaN, infinity and magnitudes above 3,000,000 days. The time comes
// from the fraction's magnitude rounded to whole seconds: -1.25 gives n = -1 and 21600 s, which is
// 29 December 1899 06:00.
bool COleDateTime::parts(Parts& p) const {
    if (m_status != valid || !std::isfinite(m_dt) || std::fabs(m_dt) > 3000000.0)
        return false;
    double whole = std::trunc(m_dt);
    double frac = std::fabs(m_dt - whole);
    long n = static_cast<long>(whole);
    long secs = std::lround(frac * 86400.0);
    if (secs >= 86400) {
        // Rounding carried into the next day; before the epoch the fraction still
        // runs forward from the day's midnight, so the next day is n + 1 there too.
        secs -= 86400;
        n += 1;
    }
    civilFromDays(n + kOleEpoch, p.year, p.month, p.day);
    p.hour = static_cast<int>(secs / 3600);
    p.minute = static_cast<int>((secs / 60) % 60);
    p.second = static_cast<int>(secs % 60);
    // Adding 4 puts 1970-01-01 on 4, so 0 is Sunday. A negative remainder is lifted by 7, and the
    // result runs from 1 (Sunday) to 7.
    long dow = (n + kOleEpoch + 4) % 7; // 1970-01-01 was a Thursday
    p.dayOfWeek = static_cast<int>(dow < 0 ? dow + 7 : dow) + 1;
    p.dayOfYear = static_cast<int>(n - OleDayNumber(p.year, 1, 1)) + 1;
    return true;
}

// Each accessor returns -1 when the value cannot be split into parts.
#define QV_PART(field)                                                                                       \
    Parts p;                                                                                                 \
    return parts(p) ? p.field : -1

int COleDateTime::GetYear() const {
    QV_PART(year);
}
int COleDateTime::GetMonth() const {
    QV_PART(month);
}
int COleDateTime::GetDay() const {
    QV_PART(day);
}
int COleDateTime::GetHour() const {
    QV_PART(hour);
}
int COleDateTime::GetMinute() const {
    QV_PART(minute);
}
int COleDateTime::GetSecond() const {
    QV_PART(second);
}
int COleDateTime::GetDayOfWeek() const {
    QV_PART(dayOfWeek);
}
int COleDateTime::GetDayOfYear() const {
    QV_PART(dayOfYear);
}
#undef QV_PART

// Text outside specifiers is copied as it is. A lone '%' at the end, or an unknown specifier, is
// written out with its '%'. Example: day 5 gives "05" for "%d" and "5" for "%#d".
std::string COleDateTime::Format(const char* fmt) const {
    Parts p;
    if (!fmt || !parts(p))
        return std::string();
    std::string out;
    for (const char* c = fmt; *c; ++c) {
        if (*c != '%' || !c[1]) {
            out += *c;
            continue;
        }
        ++c;
        bool noPad = false;
        if (*c == '#' && c[1]) {
            noPad = true;
            ++c;
        }
        auto two = [&](int v) { out += platform::Format(noPad ? "%d" : "%02d", v); };
        // On the 12-hour clock, hour 0 gives 12 and hour 13 gives 1.
        int h12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
        switch (*c) {
        case 'Y':
            out += platform::Format("%d", p.year);
            break;
        case 'y':
            two(p.year % 100);
            break;
        case 'm':
            two(p.month);
            break;
        case 'd':
            two(p.day);
            break;
        case 'H':
            two(p.hour);
            break;
        case 'M':
            two(p.minute);
            break;
        case 'S':
            two(p.second);
            break;
        case 'I':
            two(h12);
            break;
        case 'p':
            out += p.hour < 12 ? "AM" : "PM";
            break;
        case 'j':
            out += platform::Format(noPad ? "%d" : "%03d", p.dayOfYear);
            break;
        case 'a':
            // Takes the first three letters of the English name, whatever the locale.
            out += std::string(kDays[p.dayOfWeek - 1], 3);
            break;
        case 'A':
            out += kDays[p.dayOfWeek - 1];
            break;
        case 'b':
            out += std::string(kMonths[p.month - 1], 3);
            break;
        case 'B':
            out += kMonths[p.month - 1];
            break;
        case '%':
            out += '%';
            break;
        default:
            out += '%';
            out += *c;
            break;
        }
    }
    return out;
}

namespace {

// Holds a reference to the text it reads, so it must not outlive that text; i is the read
// position.
struct Cursor {
    const std::string& s;
    std::size_t i = 0;
    void blanks() {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
            ++i;
    }
    // Reads at most maxDigits digits and fails only when there are none; with 4 digits, "20240"
    // stops after "2024".
    bool number(int& v, int maxDigits) {
        std::size_t start = i;
        v = 0;
        while (i < s.size() && i - start < static_cast<std::size_t>(maxDigits) &&
               std::isdigit(static_cast<unsigned char>(s[i])))
            v = v * 10 + (s[i++] - '0');
        return i > start;
    }
    bool take(char c) {
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    bool end() const { return i >= s.size(); }
};

// Needs H:M, with an optional :S; "7:5" is read as 07:05:00.
bool parseTime(Cursor& c, int& h, int& mi, int& se) {
    h = mi = se = 0;
    if (!c.number(h, 2) || !c.take(':') || !c.number(mi, 2))
        return false;
    if (c.take(':') && !c.number(se, 2))
        return false;
    c.blanks();
    // When text remains, its next two characters are compared with AM and PM, in any case.
    // Anything else is left for the caller's end check.
    if (c.i + 1 < c.s.size() + 1 && c.i < c.s.size()) {
        std::string rest = platform::ToUpperAscii(c.s.substr(c.i, 2));
        if (rest == "AM" || rest == "PM") {
            // With AM or PM the hour must be 1 to 12: "12:30 am" becomes 00:30, and "1:00 PM"
            // becomes 13:00.
            if (h < 1 || h > 12)
                return false;
            if (rest == "AM" && h == 12)
                h = 0;
            else if (rest == "PM" && h != 12)
                h += 12;
            c.i += 2;
        }
    }
    // Without AM or PM the 24-hour ranges apply, so "25:00" fails.
    return h <= 23 && mi <= 59 && se <= 59;
}

} // namespace

// Example: "2024-03-05 14:07" gives 2024, 3, 5 and 14:07:00. Without a date, the fields keep 30
// December 1899.
bool COleDateTime::ParseDateTime(const std::string& text, unsigned flags) {
    Cursor c{text};
    c.blanks();
    int y = 1899, mo = 12, d = 30, h = 0, mi = 0, se = 0;
    bool ok = true;
    if (flags & VAR_TIMEVALUEONLY) {
        ok = parseTime(c, h, mi, se);
        y = 1899, mo = 12, d = 30;
    } else {
        const std::size_t start = c.i;
        ok = c.number(y, 4);
        // The character after the year is the separator, and the second separator must match it,
        // so "2024-03/05" fails.
        char sep = c.i < text.size() ? text[c.i] : '\0';
        ok = ok && (sep == '-' || sep == '/' || sep == '.') && c.take(sep) && c.number(mo, 2) &&
             c.take(sep) && c.number(d, 2);
        bool timeAlone = false;
        // Text such as "10:30" first reads 10 as a year, meets ':' and comes here to be read again
        // as a time.
        if (!ok && !(flags & VAR_DATEVALUEONLY)) {
            // A time alone, on the epoch's day.
            c.i = start;
            y = 1899, mo = 12, d = 30;
            ok = timeAlone = parseTime(c, h, mi, se);
        }
        c.blanks();
        if (ok && !timeAlone && !c.end()) {
            if (flags & VAR_DATEVALUEONLY) {
                int hh, mm, ss;
                ok = parseTime(c, hh, mm, ss); // a time is accepted and dropped
            } else {
                ok = parseTime(c, h, mi, se);
            }
        }
    }
    c.blanks();
    // Leftover text, or a date that SetDateTime rejects such as 2023-02-29, fails the whole parse
    // and resets the value.
    if (!ok || !c.end() || SetDateTime(y, mo, d, h, mi, se) != 0) {
        m_dt = 0.0;
        m_status = invalid;
        return false;
    }
    return true;
}

// An invalid value gives an invalid result at 0.0. A valid value loses any fraction of a second,
// because parts rounds to whole seconds.
COleDateTime COleDateTime::operator+(const COleDateTimeSpan& s) const {
    Parts p;
    if (!parts(p)) {
        COleDateTime r;
        r.m_status = invalid;
        return r;
    }
    // Work in a linear day count so spans across the epoch stay exact.
    double linear =
        OleDayNumber(p.year, p.month, p.day) + (p.hour * 3600.0 + p.minute * 60 + p.second) / 86400.0;
    linear += s.m_span;
    double day = std::floor(linear);
    double frac = linear - day;
    COleDateTime r;
    // Converts back to the epoch encoding: 29 December 1899 18:00 (-1.75) is linear -0.25, and
    // adding 0.5 gives 0.25, stored as 0.25 (30 December 06:00). A linear -0.25 would give day -1
    // and be stored as -1.75.
    r.m_dt = day >= 0 ? day + frac : day - frac;
    return r;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& s) const {
    return *this + COleDateTimeSpan(-s.m_span);
}

// Ignores the status of both values. Each encoded value becomes a linear day count before the
// subtraction; for example, -1.75 becomes -0.25.
COleDateTimeSpan COleDateTime::operator-(const COleDateTime& o) const {
    auto linear = [](const COleDateTime& t) {
        double whole = std::trunc(t.m_dt);
        double frac = std::fabs(t.m_dt - whole);
        return whole + frac;
    };
    return COleDateTimeSpan(linear(*this) - linear(o));
}
