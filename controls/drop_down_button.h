#pragma once
// The drop button at the right of the date-time edit control: a push button with
// a drawn down arrow; its click and F4 open or close the control's calendar.

#include <QToolButton>

class CDateTimeEditCtrl;
class QKeyEvent;
class QMouseEvent;
class QPaintEvent;

class CDropDownButton : public QToolButton {
    Q_OBJECT

public:
    explicit CDropDownButton(CDateTimeEditCtrl* pOwner);

protected:
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;

private:
    CDateTimeEditCtrl* m_pOwner;
};
