#pragma once
// The date field of the period selectors: a date kept as the text of a real edit
// box that the user types into and steps with the arrow keys, with a calendar that
// drops down from a button at its right. Hosts write the date as "%d-%d-%d"
// (year-month-day) and read it back with GetTime, which parses the text.
//
// Linux has no system date picker with a calendar of its own, so the control
// always drops its own calendar popup.

#include <QWidget>

#include "controls/calendar_popup.h"
#include "platform/ole_date_time.h"
#include "platform/win_types.h"

class CDateMaskEdit;
class CDropDownButton;
class CPopupMonthCalCtrl;
class QPaintEvent;
class QResizeEvent;

class CDateTimeEditCtrl : public QWidget, public CCalendarPopup::Owner {
    Q_OBJECT

public:
    // Notification codes; each is delivered to the host as the signal named after it.
    static constexpr UINT NM_KILLFOCUS = 0U - 8U;
    static constexpr UINT DTN_CLOSEUP = 0U - 753U;
    static constexpr UINT DTN_DROPDOWN = 0U - 754U;
    static constexpr UINT DTN_DATETIMECHANGE = 0U - 759U;
    // Command notifications of the children (passed on by WmCommand).
    static constexpr UINT BN_CLICKED = 0;
    static constexpr UINT EN_CHANGE = 0x0300;
    // The date answer and the flags of DtnDateTimeChange.
    static constexpr DWORD GDT_VALID = 0;
    static constexpr DWORD GDT_NONE = 1;
    // Calendar colour indexes.
    static constexpr int MCSC_BACKGROUND = 0;
    static constexpr int MCSC_TEXT = 1;
    static constexpr int MCSC_TITLEBK = 2;
    static constexpr int MCSC_TITLETEXT = 3;
    static constexpr int MCSC_MONTHBK = 4;
    static constexpr int MCSC_TRAILINGTEXT = 5;
    static constexpr int CALENDAR_COLOR_COUNT = 6;
    // A calendar colour of -1 leaves the calendar's own colour.
    static constexpr COLORREF CLR_CALENDAR_OWN = 0xFFFFFFFFu;
    // Child ids.
    static constexpr int IDC_DTE_EDIT = 1;
    static constexpr int IDC_DTE_DROPBUTTON = 2;
    static constexpr int IDC_DTE_MONTHCAL = 3;
    // Width of the drop button.
    static constexpr int kDropButtonWidth = 16;
    // Closing request of the popup and the edit (wParam nonzero = cancel).
    static constexpr UINT WM_DTE_CLOSEPOPUP = WM_USER + 1;

    explicit CDateTimeEditCtrl(QWidget* pParent = nullptr, int nId = 0);
    ~CDateTimeEditCtrl() override;

    int GetDlgCtrlID() const { return m_nId; }

    // The date text, held by the edit.
    void SetWindowText(const CString& strText);
    CString GetWindowText() const;

    // TRUE with the date the text parses to, at midnight: a time after the date
    // is ignored. An empty text gives FALSE with the status null, a text that is
    // no date ("x", "2011-2-30", a time alone) FALSE with the status invalid; the
    // date is zeroed in both cases.
    BOOL GetTime(COleDateTime& timeDest) const;
    // Writes a valid date as "%d-%d-%d"; any other empties the field.
    BOOL SetTime(const COleDateTime& time);
    // The text's date with GDT_VALID, or GDT_NONE (date zeroed) when it holds none.
    // Besides year-month-day, a date with the year last ("11-01-2026",
    // "01.11.2026") in the order the user reads dates in.
    static DWORD ParseDateText(const CString& strText, COleDateTime& date);
    // Whether a date with the year last has the month first: the profile's date
    // format where it puts the year last, else the program's language.
    static bool YearLastMonthFirst();
    static bool ParseYearLastDate(const CString& strText, bool bMonthFirst, COleDateTime& date);

    // Colour of a calendar part (MCSC_*), applied whenever the calendar opens.
    // Returns the previous colour, or CLR_CALENDAR_OWN for an unknown index.
    COLORREF SetMonthCalColor(int nRegion, COLORREF ref);
    COLORREF GetMonthCalColor(int nRegion) const;

    // The open calendar, or null while it is closed.
    CPopupMonthCalCtrl* GetMonthCalCtrl() const;
    CCalendarPopup* GetPopup() const { return m_pPopup; }
    CDateMaskEdit* GetEdit() const { return m_pEdit; }
    CDropDownButton* GetDropButton() const { return m_pDropButton; }

    void ShowCalendar();
    void CloseCalendar(BOOL bCancel);
    // The closing request of the edit, the drop button and the popup; returns
    // whether a calendar was open.
    LRESULT OnClosePopup(WPARAM bCancel) override;
    // Command notification of a child: the drop button toggles the calendar, the
    // edit's are passed on to the host.
    void OnCommand(int nId, UINT nCode);
    // MCN_SELECT / MCN_SELCHANGE of the calendar with its selected date.
    BOOL OnMonthCalNotify(UINT nCode, const COleDateTime& date) override;

    // Delivery of the children's notifications to the host.
    void SendDateTimeChange(DWORD dwFlags, const COleDateTime& date);
    void SendKillFocus();

    QSize sizeHint() const override;

signals:
    void DtnDateTimeChange(DWORD dwFlags, const COleDateTime& date);
    void DtnDropDown();
    void DtnCloseUp();
    void NmKillFocus();
    void WmCommand(int nId, UINT nCode);

protected:
    void resizeEvent(QResizeEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;

private:
    void LayoutChildren();

    CDateMaskEdit* m_pEdit = nullptr;
    CDropDownButton* m_pDropButton = nullptr;
    CCalendarPopup* m_pPopup = nullptr;
    CString m_strSavedText;
    COLORREF m_clrCalendar[CALENDAR_COLOR_COUNT];
    int m_nId = 0;
};
