#pragma once
// The month calendar inside the date-time edit control's popup.

#include <QCalendarWidget>
#include <QString>

#include "platform/win_types.h"

class QDate;
class QTableView;

class CPopupMonthCalCtrl : public QCalendarWidget {
    Q_OBJECT

public:
    explicit CPopupMonthCalCtrl(QWidget* pParent);

    // Selects the date and shows its month, without a selection notification.
    void SetCurSel(const QDate& date);
    // One of the six calendar colours (the control's MCSC_* indexes).
    void SetColor(int nRegion, COLORREF ref);

    // The shown month and year ("March 2011"), a day's whole date and the
    // weekday of a grid column, in the program's language: what a screen reader
    // says for the calendar, a day and a column.
    QString MonthName() const;
    QString DayName(const QDate& date) const;
    QString WeekdayName(int nColumn) const;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    // A closed calendar still follows its field's date, and the grid tells each
    // new current day to a screen reader as focused: only an open one tells.
    void showEvent(QShowEvent* pEvent) override;
    void hideEvent(QHideEvent* pEvent) override;

private:
    void TellDayChanges(bool bTell);
    void UpdateNames();
    // Tells a screen reader the day the keyboard stands on.
    void TellFocusedDay();

    QWidget* m_pYearEdit = nullptr;
    QTableView* m_pGrid = nullptr;
};
