#pragma once
// A date-time kept as days since 30 December 1899 (the fraction is the time of
// day), with a valid/invalid status, calendar access, strftime-style formatting
// and parsing that never depend on the process's locale.

#include <string>

class COleDateTimeSpan {
public:
    COleDateTimeSpan() = default;
    explicit COleDateTimeSpan(double days) : m_span(days) {}
    COleDateTimeSpan(long days, int hours, int minutes, int seconds);
    double GetTotalDays() const { return m_span; }
    double GetTotalSeconds() const { return m_span * 86400.0; }
    long GetDays() const { return static_cast<long>(m_span); }

    double m_span = 0.0;
};

class COleDateTime {
public:
    enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };
    // Parse flags.
    static constexpr unsigned VAR_TIMEVALUEONLY = 0x1;
    static constexpr unsigned VAR_DATEVALUEONLY = 0x2;

    COleDateTime() = default; // 0.0, valid: 30 December 1899, midnight
    explicit COleDateTime(double dt) : m_dt(dt) {}
    COleDateTime(int year, int month, int day, int hour, int minute, int second);

    static COleDateTime GetCurrentTime();

    int SetDateTime(int year, int month, int day, int hour, int minute, int second);
    int SetDate(int year, int month, int day) { return SetDateTime(year, month, day, 0, 0, 0); }
    int SetTime(int hour, int minute, int second) { return SetDateTime(1899, 12, 30, hour, minute, second); }
    void SetStatus(DateTimeStatus s) { m_status = s; }
    DateTimeStatus GetStatus() const { return m_status; }

    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const; // 1 = Sunday
    int GetDayOfYear() const; // 1 = 1 January

    // %Y %y %m %d %H %M %S %I %p %j %a %A %b %B %%; "%#d" drops leading zeros.
    // An invalid date formats as "".
    std::string Format(const char* fmt) const;

    // Accepts year-month-day with '-', '/' or '.' separators, optionally followed
    // by a time; a time alone is "H:M[:S]" with an optional AM or PM. Returns false
    // and sets the status to invalid when the text does not parse.
    bool ParseDateTime(const std::string& text, unsigned flags = 0);

    COleDateTime operator+(const COleDateTimeSpan& s) const;
    COleDateTime operator-(const COleDateTimeSpan& s) const;
    COleDateTimeSpan operator-(const COleDateTime& o) const;
    COleDateTime& operator+=(const COleDateTimeSpan& s) { return *this = *this + s; }
    COleDateTime& operator-=(const COleDateTimeSpan& s) { return *this = *this - s; }
    bool operator==(const COleDateTime& o) const { return m_dt == o.m_dt; }
    bool operator!=(const COleDateTime& o) const { return m_dt != o.m_dt; }
    bool operator<(const COleDateTime& o) const { return m_dt < o.m_dt; }
    bool operator>(const COleDateTime& o) const { return m_dt > o.m_dt; }
    bool operator<=(const COleDateTime& o) const { return m_dt <= o.m_dt; }
    bool operator>=(const COleDateTime& o) const { return m_dt >= o.m_dt; }

    double m_dt = 0.0;
    DateTimeStatus m_status = valid;

private:
    struct Parts {
        int year, month, day, hour, minute, second, dayOfWeek, dayOfYear;
    };
    bool parts(Parts& p) const;
};

// Days since 30 December 1899 for a proleptic Gregorian date (no range check).
long OleDayNumber(int year, int month, int day);
bool IsValidCalendarDate(int year, int month, int day);
