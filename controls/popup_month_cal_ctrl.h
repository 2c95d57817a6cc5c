#pragma once
// The month calendar inside the date-time edit control's popup.

#include <QCalendarWidget>

#include "platform/win_types.h"

class QDate;

class CPopupMonthCalCtrl : public QCalendarWidget {
    Q_OBJECT

public:
    explicit CPopupMonthCalCtrl(QWidget* pParent);

    // Selects the date and shows its month, without a selection notification.
    void SetCurSel(const QDate& date);
    // One of the six calendar colours (the control's MCSC_* indexes).
    void SetColor(int nRegion, COLORREF ref);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    QWidget* m_pYearEdit = nullptr;
};
