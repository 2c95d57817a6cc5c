#pragma once
// How a reading looks as text: its glucose value in the user's unit and its date
// and time in the user's formats. Every screen, list, chart, export and the
// printed report takes these texts from here, so that one value never shows in
// two ways.

#include "platform/ole_date_time.h"
#include "platform/win_types.h"

// The unit values are shown and typed in; they are kept in mg/dL whatever it is.
enum class GlucoseUnit { MgPerDl, MmolPerL };

// The unit of a profile's unit flag (UserProfile::m_bMmol): 0 mg/dL, any other
// value mmol/L (the user settings save any other value back as 1).
GlucoseUnit GlucoseUnitOf(int bMmol);

// "mg/dL" or "mmol/L".
const char* UnitName(GlucoseUnit unit);

// A mg/dL value in the unit: as it is, or CDataManager::MgdlToMmol of it. Values
// are compared with limits in the unit they are shown in.
double GlucoseValue(int mgdl, GlucoseUnit unit);

// An mmol/L value with one decimal ("%2.1f"), as every screen shows it.
CString MmolText(double mmol);

// A typed mmol/L value (the limits, a reading typed in): a plain decimal number,
// blanks around it allowed, with "," or "." as its decimal sign, since in Czech,
// German and French the comma is one. Anything else (a second sign, a sign in
// front, an exponent, a hexadecimal or other text) is no value: false.
bool ParseMmolText(const CString& text, double& mmol);

// The forms a glucose value is written in. In mmol/L every form writes the
// converted value with one decimal in place of the mg/dL number.
enum class GlucoseForm {
    Number,         // "%d": limits, ranges and means of the summaries
    TableCell,      // "" for 0, "Hi" at 600, "Lo" at 10, else "%3d": the daily tables
    PrintedCell,    // " " for 0 and below, "Hi", "Lo", else "%d": the printed daily table
    PrintedReading, // "Hi", "Lo", else "%d mg/dL" or "... mmol/L": the printed list of readings
    Extreme,        // "%d mg/dl" or "... mmol/L": the summary's highest and lowest reading
};
CString GlucoseText(int mgdl, GlucoseUnit unit, GlucoseForm form);

// A reading's stored value text (three digits): "Hi" at 600, "Lo" at 10, else in
// mg/dL the text as stored ("095"), in mmol/L the converted value. The lists of
// readings and the CSV export.
CString StoredGlucoseText(const CString& storedValue, GlucoseUnit unit);

// Dates by the profile's date format (UserProfile::m_nDateFormat): 0 year-month-day,
// 1 month-day-year, 2 day-month-year; any other code is shown as 0, except by
// ChartDateText. An invalid date gives "".
CString DateText(const COleDateTime& date, int dateFormat);       // "%Y-%m-%d", "%m-%d-%Y", "%d-%m-%Y"
CString DottedDateText(const COleDateTime& date, int dateFormat); // "%Y.%m.%d", "%m.%d.%Y", "%d.%m.%Y"
CString ExportDateText(const COleDateTime& date,
                       int dateFormat); // "%Y-%m-%d %a", "%m/%d/%Y %a", "%d/%m/%Y %a"
// A chart's x label: DateText, or "" for an unknown code.
CString ChartDateText(const COleDateTime& date, int dateFormat);

// The date of a reading's date-time text (YYYYMMDDhhmm) in the date format's
// order, its fields joined by separator; a short text gives what it has.
CString StoredDateText(const CString& dateTime, int dateFormat, char separator = '-');
// The time of a reading's date-time text: "hh:mm" on the 24-hour clock (b24Hour
// not 0), else "hh:mm AM" / "hh:mm PM".
CString StoredTimeText(const CString& dateTime, int b24Hour);
// A time of day the same way: "%H:%M" or "%I:%M %p".
CString TimeText(const COleDateTime& time, int b24Hour);
