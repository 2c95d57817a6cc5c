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

// One child of the month grid, at a row and column of the grid's model; -1 is
// the view's own (hidden) header row or column, as the view counts them in its
// focus and selection events. Days read by their whole date, the day names'
// row and the column headers by the whole weekday.
class CCalendarCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    CCalendarCellAccessible(QTableView* pView, CPopupMonthCalCtrl* pCal, int nRow, int nColumn)
        : m_pView(pView), m_pCal(pCal), m_nRow(nRow), m_nColumn(nColumn) {}

    bool isValid() const override { return m_pView && m_pCal && m_pView->model(); }
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_pView); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !isValid() || m_nColumn < 0)
            return QString();
        if (IsDay())
            return m_pCal->DayName(Date());
        return m_nRow < FirstDayRow(m_pCal) ? m_pCal->WeekdayName(m_nColumn) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid() || m_nRow < 0 || m_nColumn < 0)
            return QRect();
        const QRect r = m_pView->visualRect(Index());
        return QRect(m_pView->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override {
        if (m_nRow < 0)
            return m_nColumn < 0 ? QAccessible::Pane : QAccessible::ColumnHeader;
        return m_nColumn < 0 ? QAccessible::RowHeader : QAccessible::Cell;
    }
    QAccessible::State state() const override {
        QAccessible::State st;
        if (!IsDay())
            return st;
        st.selectable = true;
        st.focusable = true;
        st.selected = isSelected();
        st.focused = m_pView->hasFocus() && m_pView->currentIndex() == Index();
        return st;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableCellInterface && role() == QAccessible::Cell)
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    bool isSelected() const override {
        return IsDay() && m_pView->selectionModel() && m_pView->selectionModel()->isSelected(Index());
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override {
        QAccessibleInterface* pGrid = parent();
        QAccessibleInterface* pHeader = pGrid ? pGrid->child(m_nColumn + 1) : nullptr;
        return pHeader ? QList<QAccessibleInterface*>{pHeader} : QList<QAccessibleInterface*>();
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_nColumn; }
    int rowIndex() const override { return m_nRow; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    bool IsDay() const { return isValid() && m_nColumn >= 0 && m_nRow >= FirstDayRow(m_pCal); }
    QModelIndex Index() const { return m_pView->model()->index(m_nRow, m_nColumn); }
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

// The month grid as a table of such cells. Its children are numbered as the
// view numbers them in its own focus and selection events: a header row and a
// header column before the model's rows and columns.
class CCalendarGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    CCalendarGridAccessible(QTableView* pView, CPopupMonthCalCtrl* pCal)
        : QAccessibleWidget(pView, QAccessible::Table), m_pView(pView), m_pCal(pCal) {}
    ~CCalendarGridAccessible() override {
        for (QAccessible::Id id : m_cells)
            QAccessible::deleteAccessibleInterface(id);
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    int childCount() const override { return (rowCount() + 1) * (columnCount() + 1); }
    QAccessibleInterface* child(int nIndex) const override {
        if (nIndex < 0 || nIndex >= childCount())
            return nullptr;
        auto it = m_cells.find(nIndex);
        if (it != m_cells.end())
            return QAccessible::accessibleInterface(*it);
        const int nStride = columnCount() + 1;
        auto* pCell =
            new CCalendarCellAccessible(m_pView, m_pCal, nIndex / nStride - 1, nIndex % nStride - 1);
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
        return index.isValid() ? cellAt(index.row(), index.column()) : nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        const QModelIndex index = m_pView->currentIndex();
        return index.isValid() ? cellAt(index.row(), index.column()) : nullptr;
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int nRow, int nColumn) const override {
        if (nRow < 0 || nRow >= rowCount() || nColumn < 0 || nColumn >= columnCount())
            return nullptr;
        return child((nRow + 1) * (columnCount() + 1) + nColumn + 1);
    }
    int selectedCellCount() const override { return static_cast<int>(SelectedIndexes().size()); }
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> cells;
        for (const QModelIndex& index : SelectedIndexes())
            cells.append(cellAt(index.row(), index.column()));
        return cells;
    }
    QString columnDescription(int nColumn) const override { return m_pCal->WeekdayName(nColumn); }
    QString rowDescription(int) const override { return QString(); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return m_pView->model() ? m_pView->model()->columnCount() : 0; }
    int rowCount() const override { return m_pView->model() ? m_pView->model()->rowCount() : 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // The grid's rows and columns never change; its cells read the shown month
    // whenever they are asked.
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    QModelIndexList SelectedIndexes() const {
        return m_pView->selectionModel() ? m_pView->selectionModel()->selectedIndexes() : QModelIndexList();
    }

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
    static const bool s_bFactory = [] {
        QAccessible::installFactory(CalendarGridFactory);
        return true;
    }();
    (void)s_bFactory;
    // A screen reader on the bus asks for the grid while the base calendar is
    // still being built, before the factory can tell it is this calendar's;
    // the interface it got then is let go, so the next question gets ours.
    m_pGrid = findChild<QTableView*>();
    if (m_pGrid) {
        QAccessibleInterface* pGrid = QAccessible::queryAccessibleInterface(m_pGrid);
        if (pGrid && !dynamic_cast<CCalendarGridAccessible*>(pGrid))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(pGrid));
        m_pGrid->installEventFilter(this);
    }
    TellDayChanges(false);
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

QString CPopupMonthCalCtrl::WeekdayName(int nColumn) const {
    const int nDay = (firstDayOfWeek() - Qt::Monday + nColumn) % 7 + Qt::Monday;
    return ProgramLocale().dayName(nDay, QLocale::LongFormat);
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
    // The grid's own focus event, sent once the keyboard is in, names the grid
    // alone: the day it stands on follows it.
    if (pWatched == m_pGrid && pEvent->type() == QEvent::FocusIn)
        QMetaObject::invokeMethod(this, &CPopupMonthCalCtrl::TellFocusedDay, Qt::QueuedConnection);
    return QCalendarWidget::eventFilter(pWatched, pEvent);
}

void CPopupMonthCalCtrl::TellDayChanges(bool bTell) {
    if (m_pGrid && m_pGrid->selectionModel())
        m_pGrid->selectionModel()->blockSignals(!bTell);
}

void CPopupMonthCalCtrl::showEvent(QShowEvent* pEvent) {
    TellDayChanges(true);
    QCalendarWidget::showEvent(pEvent);
}

void CPopupMonthCalCtrl::hideEvent(QHideEvent* pEvent) {
    QCalendarWidget::hideEvent(pEvent);
    TellDayChanges(false);
}

void CPopupMonthCalCtrl::TellFocusedDay() {
    if (!QAccessible::isActive() || !m_pGrid || !m_pGrid->hasFocus())
        return;
    QAccessibleInterface* pGrid = QAccessible::queryAccessibleInterface(m_pGrid);
    if (QAccessibleInterface* pDay = pGrid ? pGrid->focusChild() : nullptr) {
        QAccessibleEvent event(pDay, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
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
