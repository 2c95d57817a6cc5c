#include "controls/date_time_ctrl.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTime>

#include "controls/date_part_typing.h"
#include "controls/popup_month_cal_ctrl.h"
#include "platform/qt/platform_qt.h"

CDateTimeCtrl::CDateTimeCtrl(QWidget* parent) : QDateEdit(parent) {
    setCalendarPopup(true);
    // Wide enough for every year a user may type: the hosts refuse those outside
    // their own range with their own message, not the control by clamping.
    setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    SetDateFormat(0);
    CDatePartTyping::Attach(this);
}

QString CDateTimeCtrl::DisplayFormat(int nDateFormat) {
    switch (nDateFormat) {
    case 1:
        return QStringLiteral("MM/dd/yyyy");
    case 2:
        return QStringLiteral("dd/MM/yyyy");
    default:
        return QStringLiteral("yyyy-MM-dd");
    }
}

void CDateTimeCtrl::SetDateFormat(int nDateFormat) {
    setDisplayFormat(DisplayFormat(nDateFormat));
}

BOOL CDateTimeCtrl::SetTime(const COleDateTime& time) {
    if (time.GetStatus() != COleDateTime::valid)
        return FALSE;
    const QDate d(time.GetYear(), time.GetMonth(), time.GetDay());
    if (!d.isValid())
        return FALSE;
    setDate(d);
    return TRUE;
}

BOOL CDateTimeCtrl::GetTime(COleDateTime& timeDest) const {
    // The text, not date(): while the user types, the text may name a day that
    // the control has not taken (or cannot take).
    const QDate d = WholeDate(lineEdit()->text());
    // A year typed below the field's range ("0050") is none that the date can hold.
    if (!d.isValid() || d < minimumDate() || d > maximumDate()) {
        timeDest = COleDateTime();
        timeDest.SetStatus(COleDateTime::invalid);
        return FALSE;
    }
    timeDest.SetDate(d.year(), d.month(), d.day());
    return TRUE;
}

CString CDateTimeCtrl::GetWindowText() const {
    return CStr(lineEdit()->text());
}

bool CDateTimeCtrl::DateFields(const QString& text, int& year, int& month, int& day) const {
    // The year, month and day fields in the order of the display format.
    static const QRegularExpression fields(
        QStringLiteral("^\\s*(\\d{1,4})[-/](\\d{1,2})[-/](\\d{1,4})\\s*$"));
    const QRegularExpressionMatch m = fields.match(text);
    if (!m.hasMatch())
        return false;
    const QString f = displayFormat();
    if (f.startsWith(QLatin1String("yyyy"))) {
        year = m.captured(1).toInt();
        month = m.captured(2).toInt();
        day = m.captured(3).toInt();
    } else if (f.startsWith(QLatin1String("MM"))) {
        month = m.captured(1).toInt();
        day = m.captured(2).toInt();
        year = m.captured(3).toInt();
    } else {
        day = m.captured(1).toInt();
        month = m.captured(2).toInt();
        year = m.captured(3).toInt();
    }
    return true;
}

bool CDateTimeCtrl::IsImpossibleDate(const QString& text) const {
    int year = 0, month = 0, day = 0;
    return DateFields(text, year, month, day) && year >= 1 && month >= 1 && month <= 12 && day >= 1 &&
           day <= 31 && !QDate(year, month, day).isValid();
}

QDate CDateTimeCtrl::WholeDate(const QString& text) const {
    return QDate::fromString(text.trimmed(), displayFormat());
}

QValidator::State CDateTimeCtrl::validate(QString& input, int& pos) const {
    if (IsImpossibleDate(input))
        return QValidator::Intermediate;
    const QDate d = WholeDate(input);
    if (d.isValid() && d >= minimumDate() && d <= maximumDate())
        return QValidator::Acceptable;
    return QDateEdit::validate(input, pos);
}

QDateTime CDateTimeCtrl::dateTimeFromText(const QString& text) const {
    const QDate d = WholeDate(text);
    if (d.isValid())
        return QDateTime(d, QTime(0, 0));
    return QDateEdit::dateTimeFromText(text);
}

void CDateTimeCtrl::focusOutEvent(QFocusEvent* event) {
    const QString typed = lineEdit()->text();
    QDateEdit::focusOutEvent(event);
    int year = 0, month = 0, day = 0;
    if (DateFields(typed, year, month, day) && lineEdit()->text() != typed) {
        // Unheard by the date edit, which would make it a day of the month.
        const QSignalBlocker blocker(lineEdit());
        lineEdit()->setText(typed);
    }
}

void CDateTimeCtrl::keyPressEvent(QKeyEvent* event) {
    const bool bAltDown = event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier);
    const bool bF4 = event->key() == Qt::Key_F4 && !(event->modifiers() & Qt::AltModifier);
    if ((bAltDown || bF4) && calendarPopup() && !isReadOnly()) {
        ShowCalendar();
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

QRect CDateTimeCtrl::ArrowRect() const {
    QStyleOptionComboBox opt;
    opt.initFrom(this);
    opt.editable = true;
    opt.frame = hasFrame();
    opt.subControls = QStyle::SC_All;
    return style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, this);
}

void CDateTimeCtrl::mousePressEvent(QMouseEvent* event) {
    if (!m_bOwnCalendar && calendarPopup() && ArrowRect().contains(event->position().toPoint())) {
        // The period fields' calendar, whose days a screen reader reads as whole
        // dates; made as it opens, since one made earlier takes the focus of the
        // window it is made in, and its day is read out while it is closed.
        setCalendarWidget(new CPopupMonthCalCtrl(this));
        m_bOwnCalendar = true;
    }
    QDateEdit::mousePressEvent(event);
}

void CDateTimeCtrl::ShowCalendar() {
    // The date edit opens its calendar only from a press on its arrow: the
    // keys press it there.
    const QRect arrow = ArrowRect();
    if (!arrow.isValid())
        return;
    const QPointF at = QRectF(arrow).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(this, &press);
}
