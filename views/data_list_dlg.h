#pragma once
// The modal "List of data": the single readings of the day double-clicked in the
// daily table, or of a range of days chosen with two date pickers; a type box
// limits the rows to one meal, and a double-click on a row deletes that reading
// from the current user's readings file after a question.
//
// Every row carries the identity of its reading: its position in the data
// manager's readings and a copy of the whole record. A deletion removes exactly
// that reading; rows that only look alike (99 and 100 mg/dL both show 5.5 mmol/L)
// are never mistaken for it.

#include <QDialog>

#include <vector>

#include "controls/background_painter.h"
#include "core/reading_record.h"
#include "platform/ole_date_time.h"
#include "platform/win_types.h"

class CDateTimeEditCtrl;
class CImageButton;
class CListCtrlExt;
class QComboBox;
class QLabel;

// The day of the daily table's period whose date was double-clicked (its row);
// set by the daily table before it opens the dialog.
extern int g_nSelectedDayRow;

class CDataListDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDC_SEARCH = 1060;
    static constexpr int IDC_CLOSE = 1168;
    static constexpr int IDC_TYPE = 1058;
    static constexpr int IDC_START = 1086;
    static constexpr int IDC_END = 1087;
    static constexpr int IDC_LIST = 1182;

    static constexpr int kMaxQueryDays = 366;

    // Takes the period the daily table shows now (the statistics' period) and the
    // selected day in it; lists that day's readings.
    explicit CDataListDlg(QWidget* parent = nullptr);
    ~CDataListDlg() override;

    void OnSearch();
    void OnTypeChanged(int nIndex);
    void OnListDblClk(int nItem, int nSubItem);
    void DialogOnCancel();
    // Adds one row per reading of the current mode, sorted; the list is not emptied.
    void FillList();
    // Lists the readings of the current mode that the type-box index selects.
    void FilterByType(int nIndex);

    // The meal code a type-box index selects; -1 for "total" (and no selection).
    static int MealCodeOfType(int nIndex);
    // How a click on a heading orders two readings: -1, 0 or 1. By the date and
    // time; by the time of day; by the value shown, "Lo" lowest and "Hi" highest.
    static int CompareReadingDateTimes(const ReadingRecord& a, const ReadingRecord& b);
    static int CompareReadingTimesOfDay(const ReadingRecord& a, const ReadingRecord& b);
    static int CompareReadingValues(const ReadingRecord& a, const ReadingRecord& b);

    int m_nListMode = 0; // 0: the selected day; 1: the range of the last query

    // What a row stands for.
    struct RowReading {
        int position = -1;    // in the data manager's readings when the list was made
        ReadingRecord record; // the reading as listed: code, date-time, meal, value, trailer text
    };
    const RowReading* GetRowReading(int nItem) const;

    CDateTimeEditCtrl* StartPicker() const { return m_pStart; }
    CDateTimeEditCtrl* EndPicker() const { return m_pEnd; }
    CImageButton* SearchButton() const { return m_pSearch; }
    CImageButton* CloseButton() const { return m_pClose; }
    QComboBox* TypeBox() const { return m_pType; }
    CListCtrlExt* List() const { return m_pList; }
    // The day the dialog was opened for, and the period it belongs to.
    const COleDateTime& SelectedDay() const { return m_dtDay; }
    const std::vector<ReadingRecord>& DayReadings() const { return m_vecDayReadings; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnInitDialog();
    void SetColumnSorts();
    void AddRow(const ReadingRecord& reading, int position, bool filtered);
    // The readings the current mode lists.
    std::vector<ReadingRecord>& ModeReadings();
    // Recomputes the statistics for the period the dialog was opened with and
    // takes the selected day's readings again, found by the day's date.
    void RecomputeDay();

    CImageButton* m_pSearch;
    CImageButton* m_pClose;
    QComboBox* m_pType;
    CDateTimeEditCtrl* m_pStart;
    CDateTimeEditCtrl* m_pEnd;
    CListCtrlExt* m_pList;
    QLabel* m_pTilde;
    CBackgroundPainter m_background;

    COleDateTime m_dtPeriodStart; // exclusive, as the statistics hold it
    COleDateTime m_dtPeriodEnd;   // inclusive
    COleDateTime m_dtDay;         // the selected day; status invalid when none
    std::vector<ReadingRecord> m_vecDayReadings;
    std::vector<RowReading> m_vecRows; // by the rows' item data
};
