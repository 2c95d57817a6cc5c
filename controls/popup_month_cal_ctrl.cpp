#include "controls/popup_month_cal_ctrl.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QColor>
#include <QDate>
#include <QHash>
#include <QKeyEvent>
#include <QLocale>
#include <QPalette>
#include <QPointer>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>
#include <QTextCharFormat>

#include "controls/date_time_edit_ctrl.h"
#include "core/globals.h"

namespace {

QLocale ProgramLocale() {
    switch (g_nCurrentLang) {
    case 2:
        return QLocale(QLocale::Czech, QLocale::Czechia);
    case 3:
        return QLocale(QLocale::German, QLocale::Germany);
    case 4:
        return QLocale(QLocale::French, QLocale::France);
    default:
        return QLocale(QLocale::English, QLocale::UnitedStates);
    }
}

// The grid's first row of days: the day names take the one above.
int FirstDayRow(const CPopupMonthCalCtrl* pCal) {
    return pCal->horizontalHeaderFormat() == QCalendarWidget::NoHorizontalHeader ? 0 : 1;
}

// The month grid's days, each read by its whole date: the grid's own cells
// give only the day's number.
class CCalendarDayAccessible : public QAccessibleInterface {
public:
    CCalendarDayAccessible(QTableView* pView, CPopupMonthCalCtrl* pCal, int nRow, int nColumn)
        : m_pView(pView), m_pCal(pCal), m_nRow(nRow), m_nColumn(nColumn) {}

    bool isValid() const override { return m_pView && m_pCal && Index().isValid(); }
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_pView); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !isValid())
            return QString();
        return m_pCal->DayName(Date());
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid())
            return QRect();
        const QRect r = m_pView->visualRect(Index());
        return QRect(m_pView->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override {
        QAccessible::State st;
        st.selectable = true;
        st.focusable = true;
        if (isValid() && m_pView->selectionModel() && m_pView->selectionModel()->isSelected(Index()))
            st.selected = true;
        return st;
    }

private:
    QModelIndex Index() const {
        return m_pView && m_pView->model() ? m_pView->model()->index(m_nRow, m_nColumn) : QModelIndex();
    }
    // The grid shows the day's number only; the week it is in tells whether it
    // is the shown month's or a neighbour's.
    QDate Date() const {
        const int nDay = m_pView->model()->data(Index(), Qt::DisplayRole).toInt();
        QDate month(m_pCal->yearShown(), m_pCal->monthShown(), 1);
        const int nWeek = m_nRow - FirstDayRow(m_pCal);
        if (nWeek <= 1 && nDay > 20)
            month = month.addMonths(-1);
        else if (nWeek >= 3 && nDay < 15)
            month = month.addMonths(1);
        return QDate(month.year(), month.month(), nDay);
    }

    QPointer<QTableView> m_pView;
    QPointer<CPopupMonthCalCtrl> m_pCal;
    int m_nRow;
    int m_nColumn;
};

class CCalendarGridAccessible : public QAccessibleWidget {
public:
    CCalendarGridAccessible(QTableView* pView, CPopupMonthCalCtrl* pCal)
        : QAccessibleWidget(pView, QAccessible::Table), m_pView(pView), m_pCal(pCal) {}
    ~CCalendarGridAccessible() override {
        for (QAccessible::Id id : m_cells)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return DayRows() * Columns(); }
    QAccessibleInterface* child(int nIndex) const override {
        if (nIndex < 0 || nIndex >= childCount())
            return nullptr;
        auto it = m_cells.find(nIndex);
        if (it != m_cells.end())
            return QAccessible::accessibleInterface(*it);
        auto* pCell = new CCalendarDayAccessible(m_pView, m_pCal, FirstDayRow() + nIndex / Columns(),
                                                 nIndex % Columns());
        m_cells.insert(nIndex, QAccessible::registerAccessibleInterface(pCell));
        return pCell;
    }
    int indexOfChild(const QAccessibleInterface* pChild) const override {
        for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == pChild)
                return it.key();
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QModelIndex index = m_pView->indexAt(m_pView->viewport()->mapFromGlobal(QPoint(x, y)));
        if (!index.isValid() || index.row() < FirstDayRow())
            return nullptr;
        return child((index.row() - FirstDayRow()) * Columns() + index.column());
    }

private:
    int FirstDayRow() const { return ::FirstDayRow(m_pCal); }
    int Columns() const { return m_pView->model() ? m_pView->model()->columnCount() : 0; }
    int DayRows() const { return m_pView->model() ? m_pView->model()->rowCount() - FirstDayRow() : 0; }

    QTableView* m_pView;
    CPopupMonthCalCtrl* m_pCal;
    mutable QHash<int, QAccessible::Id> m_cells;
};

QAccessibleInterface* CalendarGridFactory(const QString& strClass, QObject* pObject) {
    auto* pView = qobject_cast<QTableView*>(pObject);
    if (!pView || strClass != QLatin1String(pObject->metaObject()->className()))
        return nullptr;
    auto* pCal = qobject_cast<CPopupMonthCalCtrl*>(pView->parent());
    if (!pCal)
        return nullptr;
    return new CCalendarGridAccessible(pView, pCal);
}

} // namespace

CPopupMonthCalCtrl::CPopupMonthCalCtrl(QWidget* pParent) : QCalendarWidget(pParent) {
    setGridVisible(false);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    // The dates a COleDateTime can hold.
    setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
    // Enter in the calendar's own year field ends the year's editing only; it
    // must not reach the popup, where Enter closes the calendar.
    m_pYearEdit = findChild<QSpinBox*>();
    if (m_pYearEdit)
        m_pYearEdit->installEventFilter(this);

    static const bool s_bFactory = [] {
        QAccessible::installFactory(CalendarGridFactory);
        return true;
    }();
    (void)s_bFactory;
    connect(this, &QCalendarWidget::currentPageChanged, this, [this] { UpdateNames(); });
    UpdateNames();
}

QString CPopupMonthCalCtrl::MonthName() const {
    const QLocale locale = ProgramLocale();
    return locale.standaloneMonthName(monthShown()) + QLatin1Char(' ') + QString::number(yearShown());
}

QString CPopupMonthCalCtrl::DayName(const QDate& date) const {
    return ProgramLocale().toString(date, QLocale::LongFormat);
}

void CPopupMonthCalCtrl::UpdateNames() {
    const QString strName = MonthName();
    setAccessibleName(strName);
    if (QTableView* pView = findChild<QTableView*>())
        pView->setAccessibleName(strName);
}

bool CPopupMonthCalCtrl::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pWatched == m_pYearEdit && pEvent->type() == QEvent::KeyPress) {
        const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
        if (nKey == Qt::Key_Return || nKey == Qt::Key_Enter) {
            auto* pSpin = static_cast<QSpinBox*>(m_pYearEdit);
            pSpin->interpretText();
            emit pSpin->editingFinished();
            return true;
        }
    }
    return QCalendarWidget::eventFilter(pWatched, pEvent);
}

void CPopupMonthCalCtrl::SetCurSel(const QDate& date) {
    const QSignalBlocker blocker(this);
    setSelectedDate(date);
    setCurrentPage(date.year(), date.month());
    UpdateNames();
}

void CPopupMonthCalCtrl::SetColor(int nRegion, COLORREF ref) {
    const QColor clr(GetRValue(ref), GetGValue(ref), GetBValue(ref));
    QPalette pal = palette();
    switch (nRegion) {
    case CDateTimeEditCtrl::MCSC_BACKGROUND:
        pal.setColor(QPalette::Window, clr);
        break;
    case CDateTimeEditCtrl::MCSC_TEXT: {
        const QColor clrTrailing = pal.color(QPalette::Disabled, QPalette::Text);
        pal.setColor(QPalette::Text, clr);
        pal.setColor(QPalette::Disabled, QPalette::Text, clrTrailing);
        // Every day in the one text colour, weekends included: the weekday formats
        // would also override the day names' colour, so they are left plain.
        for (int nDay = Qt::Monday; nDay <= Qt::Sunday; ++nDay)
            setWeekdayTextFormat(static_cast<Qt::DayOfWeek>(nDay), QTextCharFormat());
        break;
    }
    case CDateTimeEditCtrl::MCSC_TITLEBK: {
        // The title bar and the selected day; the day names are written in it too.
        pal.setColor(QPalette::Highlight, clr);
        QTextCharFormat format = headerTextFormat();
        format.setForeground(clr);
        setHeaderTextFormat(format);
        break;
    }
    case CDateTimeEditCtrl::MCSC_TITLETEXT:
        pal.setColor(QPalette::HighlightedText, clr);
        break;
    case CDateTimeEditCtrl::MCSC_MONTHBK:
        pal.setColor(QPalette::Base, clr);
        pal.setColor(QPalette::AlternateBase, clr);
        break;
    case CDateTimeEditCtrl::MCSC_TRAILINGTEXT:
        // Days of the neighbouring months are drawn with the disabled text colour.
        pal.setColor(QPalette::Disabled, QPalette::Text, clr);
        break;
    default:
        return;
    }
    setPalette(pal);
}
