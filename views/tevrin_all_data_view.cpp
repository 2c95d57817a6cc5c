/*
 * Shows the daily table of the Review Data view on top of CTevrinReviewView. The constructor
 * passes kLayout to the base, has the base make its controls with MakeControls, then wires the
 * list's double-click, Enter and cell naming. SetUpOnce inserts the eleven columns once.
 * FillDailyTable writes one row per day from the global statistics tables g_slotDayStats and
 * g_dayStats, and the period selection's refill callback runs it again. A date double-click, or
 * Enter on any row, stores the row in g_nSelectedDayRow and opens the day's reading list.
 */
#include "views/tevrin_all_data_view.h"

#include <QFontMetrics>
#include <QSignalBlocker>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/header_ctrl_ext.h"
#include "controls/list_ctrl_ext.h"
#include "controls/list_ctrl_model.h"
#include "core/data_manager.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "core/reading_text.h"
#include "core/statistics_tables.h"
#include "platform/ole_date_time.h"
#include "platform/qt/platform_qt.h"
#include "platform/text_format.h"
#include "res/resource_ids.h"
#include "views/data_list_dlg.h"
#include "views/keyboard_access.h"
#include "views/mail_report.h"
#include "views/period_selection.h"
#include "views/print_export_dlg.h"
#include "views/text_fit.h"
#include "views/view_buttons.h"

namespace {

// In the order the background is handed out; export and mail get none.
const ViewButtonSpec kButtons[CTevrinReviewView::kButtonCount] = {
    {CTevrinAllDataView::IDC_HOME, 863, 136, 88, 88, IDP_NAV_HOME, IDP_NAV_HOME_HIGHLIGHTED, FC_SHOW_MAIN,
     true},
    {CTevrinAllDataView::IDC_SUMMARY_TAB, 359, 55, 105, 35, IDP_TAB_SUMMARY, IDP_TAB_SUMMARY_HIGHLIGHTED,
     FC_SHOW_SUMMARY, true},
    {CTevrinAllDataView::IDC_SETUP, 863, 556, 88, 88, IDP_NAV_SET_UP, IDP_NAV_SET_UP_HIGHLIGHTED,
     FC_USER_SETTINGS, true},
    {CTevrinAllDataView::IDC_MANUAL, 863, 451, 88, 88, IDP_NAV_MANUAL_INPUT, IDP_NAV_MANUAL_INPUT_HIGHLIGHTED,
     FC_MANUAL_INPUT, true},
    {CTevrinAllDataView::IDC_BY_MEALTIME_TAB, 689, 55, 152, 35, IDP_TAB_BY_MEALTIME,
     IDP_TAB_BY_MEALTIME_HIGHLIGHTED, FC_SHOW_GRAPH_BY_MEALTIME, true},
    {CTevrinAllDataView::IDC_BY_TIME_TAB, 579, 55, 105, 35, IDP_TAB_BY_TIME, IDP_TAB_BY_TIME_HIGHLIGHTED,
     FC_SHOW_GRAPH_BY_TIME, true},
    {CTevrinAllDataView::IDC_BY_DATE_TAB, 469, 55, 105, 35, IDP_TAB_BY_DATE, IDP_TAB_BY_DATE_HIGHLIGHTED,
     FC_SHOW_GRAPH_BY_DATE, true},
    {CTevrinAllDataView::IDC_DOWNLOAD, 863, 241, 88, 88, IDP_NAV_DOWNLOAD, 0, FC_SHOW_DOWNLOAD, true},
    {CTevrinAllDataView::IDC_ALL_DATA, 863, 346, 88, 88, IDP_NAV_REVIEW_DATA_HIGHLIGHTED, 0, FC_SHOW_ALL_DATA,
     true},
    {CTevrinAllDataView::IDC_PRINT, 704, 125, 40, 30, IDP_BTN_PRINT, IDP_BTN_PRINT, 0, true},
    {CTevrinAllDataView::IDC_SEARCH, 554, 125, 40, 30, IDP_BTN_SEARCH, IDP_BTN_SEARCH, 0, true},
    {CTevrinAllDataView::IDC_EXPORT, 604, 125, 40, 30, IDP_BTN_EXPORT_CSV, 0, 0, false},
    {CTevrinAllDataView::IDC_MAIL, 654, 125, 40, 30, IDP_BTN_MAIL, IDP_BTN_MAIL, 0, false},
};

constexpr COLORREF kEvenRowBack = 0xC0C0C0; // RGB(192, 192, 192)
constexpr COLORREF kHighText = 0x0045FF;    // RGB(255, 69, 0)
constexpr COLORREF kLowText = 0xFF0000;     // RGB(0, 0, 255)
constexpr COLORREF kTargetText = 0x228B22;  // RGB(34, 139, 34)

// The description of this view handed to the CTevrinReviewView constructor; in the tab group
// kOwnTab holds this view's own place where the other tabs hold control ids.
const CTevrinReviewView::Layout kLayout = {
    kButtons,
    {CTevrinAllDataView::IDC_HOME, CTevrinAllDataView::IDC_DOWNLOAD, CTevrinAllDataView::IDC_ALL_DATA,
     CTevrinAllDataView::IDC_MANUAL, CTevrinAllDataView::IDC_SETUP},
    {CTevrinReviewView::kOwnTab, CTevrinAllDataView::IDC_SUMMARY_TAB, CTevrinAllDataView::IDC_BY_DATE_TAB,
     CTevrinAllDataView::IDC_BY_TIME_TAB, CTevrinAllDataView::IDC_BY_MEALTIME_TAB},
    {CTevrinAllDataView::IDC_SEARCH, CTevrinAllDataView::IDC_EXPORT, CTevrinAllDataView::IDC_MAIL,
     CTevrinAllDataView::IDC_PRINT},
    CTevrinAllDataView::IDC_EXPORT,
    CTevrinAllDataView::IDC_MAIL,
    CTevrinAllDataView::IDC_PRINT,
    CTevrinAllDataView::IDC_SEARCH,
    CTevrinAllDataView::IDC_START,
    CTevrinAllDataView::IDC_END,
    CTevrinAllDataView::IDC_LIST,
    "IDC_1015",
    IDB_TAB_ALL_DATA_CURRENT,
    QRect(249, 55, 105, 35),
    FC_SHOW_ALL_DATA,
    QRect(222, 130, 90, 30),
    QRect(50, 182, 776, 495),
};

} // namespace

CTevrinAllDataView::CTevrinAllDataView(QWidget* parent)
    : CTevrinReviewView(IDB_ALL_DATA_VIEW_BG, kLayout, parent) {
    CPeriodSelection::Options options;
    // Each refill the period selection asks for rebuilds the whole table from the statistics
    // tables.
    options.refill = [this] { FillDailyTable(); };
    MakeControls(options);
    connect(m_pList, &CListCtrlExt::ItemDblClick, this,
            [this](int item, int sub) { OnListDblClk(item, sub); });
    // Enter on a row, whichever of its cells has the focus, lists its day as
    // a double-click on its date does.
    connect(m_pList, &CListCtrlExt::ItemEnter, this, [this](int item, int) { OnListDblClk(item, 1); });
    // Screen readers get each cell's name from CellName rather than from the bare cell text.
    m_pList->GetListModel()->SetCellNamer([this](int item, int sub) { return CellName(item, sub); });
}

CTevrinAllDataView::~CTevrinAllDataView() = default;

// Loads the total-set texts for g_nCurrentLang through the data manager; SetUpOnce takes its
// column headings from g_langTotalSet.
void CTevrinAllDataView::LoadTexts() {
    g_dataManager.LoadTotalSetTexts(g_nCurrentLang);
}

QString CTevrinAllDataView::ListName() const {
    return QStr(g_langTotalPrint.m_strTotalData);
}

void CTevrinAllDataView::SetUpOnce() {
    m_pList->SetSmallImageSize(1, 32); // 32-pixel rows
    QFont font = MakeFont("SYSTEM", 14, 400);
    m_pList->setFont(font);
    m_pList->GetHeaderCtrl()->setFont(font);
    m_pList->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_GRIDLINES);
    m_pList->m_bReport = TRUE;
    // Column 0 has no language text and is headed "No"; each width is a minimum in pixels that a
    // long heading word can raise.
    const struct {
        const CString* heading;
        int width;
    } columns[] = {{nullptr, 70},
                   {&g_langTotalSet.m_strDate, 80},
                   {&g_langTotalSet.m_strEarlyMorning, 70},
                   {&g_langTotalSet.m_strBeforeMealMorning, 100},
                   {&g_langTotalSet.m_strAfterMealMorning, 100},
                   {&g_langTotalSet.m_strBeforeMealAfternoon, 100},
                   {&g_langTotalSet.m_strAfterMealAfternoon, 100},
                   {&g_langTotalSet.m_strBeforeMealEvening, 100},
                   {&g_langTotalSet.m_strAfterMealEvening, 100},
                   {&g_langTotalSet.m_strBeforeSleep, 80},
                   {&g_langTotalSet.m_strAverage, 70}};
    // Headings are wrapped into their columns, and a column is widened where a
    // word of its heading is longer than the column is wide.
    const QFontMetrics metrics(font);
    int c = 0;
    for (const auto& column : columns) {
        QString heading =
            WrapHeading(QStr(column.heading ? *column.heading : CString("No")), metrics, column.width);
        // For example, a 70-pixel column whose wrapped heading needs 85 pixels is inserted 85
        // wide.
        int width = std::max(column.width, WidthNeeded({heading}, metrics));
        m_pList->InsertColumn(c, CStr(heading), LVCFMT_CENTER, width);
        // The unwrapped, whitespace-simplified heading is kept for CellName, so the line breaks
        // added by wrapping never reach the spoken name.
        m_headings.push_back(QStr(column.heading ? *column.heading : CString("No")).simplified());
        ++c;
    }
    // Rows are written before the saved column state is restored; column 0, the row number, cannot
    // be hidden.
    FillDailyTable();
    m_pList->GetHeaderCtrl()->SetColumnHideable(0, FALSE);
    m_pList->LoadColumnState();
    // A width saved under another language may be too narrow for this one's headings.
    WidenColumnsToFit(m_pList);
}

// Starts from the date in column 1. For example, column 0 of the row numbered 3 reads as its date,
// then ", No: 3". The date column adds no text of its own, since its text already starts the name;
// an empty cell adds only the heading.
QString CTevrinAllDataView::CellName(int nItem, int nSubItem) const {
    QString name = QStr(m_pList->GetItemText(nItem, 1));
    if (nSubItem >= 0 && nSubItem < m_headings.size())
        name += QStringLiteral(", ") + m_headings[nSubItem];
    const QString text = QStr(m_pList->GetItemText(nItem, nSubItem)).trimmed();
    if (nSubItem != 1 && !text.isEmpty())
        name += QStringLiteral(": ") + text;
    return name;
}

// Uses the same GlucoseText form as the table's cells, so a caller gets the text the table shows
// for that value and unit flag.
CString CTevrinAllDataView::MeanText(int value, BOOL bMmol) {
    return GlucoseText(value, GlucoseUnitOf(bMmol), GlucoseForm::TableCell);
}

BOOL CTevrinAllDataView::FillDailyTable() {
    m_pList->DeleteAllItems();
    const UserProfile& profile = g_dataManager.m_profile;
    const GlucoseUnit unit = GlucoseUnitOf(profile.m_bMmol);
    // The mean is coloured by the value shown, compared in the unit shown.
    const double low = GlucoseValue(profile.m_nLimit[LIMIT_LOW], unit);
    const double high = GlucoseValue(profile.m_nLimit[LIMIT_HIGH], unit);
    // A negative day count gives an empty table, and a count above STAT_DAYS is cut to it, so i
    // stays below STAT_DAYS when g_dayStats and g_slotDayStats are indexed.
    const int days = std::clamp(PeriodState::m_nDayCount, 0, STAT_DAYS);
    // The rows go in as one insertion: a shown list lays itself out once, not per row.
    std::vector<CString> numbers(static_cast<std::size_t>(days));
    // Row numbers are 1-based text: the row at index 0 shows "1".
    for (int i = 0; i < days; ++i)
        numbers[static_cast<std::size_t>(i)] = std::to_string(i + 1);
    m_pList->InsertItems(0, numbers);
    {
        // The rows are in; their cells are written without a change signal
        // each and shown by one repaint below.
        const QSignalBlocker quiet(m_pList->GetListModel());
        for (int i = 0; i < days; ++i) {
            // Row i is the date m_dtStart plus i + 1 days, so the first row is the day after the
            // period's start.
            COleDateTime day = PeriodState::m_dtStart + COleDateTimeSpan(i + 1, 0, 0, 0);
            m_pList->SetItemText(i, 1, DateText(day, profile.m_nDateFormat));
            // Slot k fills column 2 + k; a slot with no readings keeps an empty cell rather than
            // showing a mean of zero.
            for (int k = 0; k < STAT_SLOTS; ++k) {
                const SlotStats& cell = g_slotDayStats[k][i];
                if (cell.m_nCount > 0)
                    m_pList->SetItemText(i, 2 + k, GlucoseText(cell.m_nMean, unit, GlucoseForm::TableCell));
            }
            const SlotStats& whole = g_dayStats[i];
            // Rows with even index, the first, third and so on, get the grey back colour; the
            // average cell repeats it below, because its own colour call sets both back and text
            // colour.
            const bool even = i % 2 == 0;
            if (even)
                m_pList->SetItemColor(i, kEvenRowBack, LCE_NO_COLOR);
            if (whole.m_nCount == 0)
                continue; // no readings: an empty average cell
            m_pList->SetItemText(i, 10, GlucoseText(whole.m_nMean, unit, GlucoseForm::TableCell));
            const double shown = GlucoseValue(whole.m_nMean, unit);
            const COLORREF text = shown >= high ? kHighText : shown <= low ? kLowText : kTargetText;
            m_pList->SetSubItemColor(i, 10, even ? kEvenRowBack : LCE_NO_COLOR, text);
        }
    }
    // With the model's signals blocked no per-cell change went out, so the layout and the repaint
    // are asked for explicitly here.
    m_pList->LayOutItems();
    m_pList->viewport()->update();
    return TRUE;
}

void CTevrinAllDataView::OnListDblClk(int nItem, int nSubItem) {
    // A negative row, or any column but the date, does nothing.
    if (nItem < 0 || nSubItem != 1)
        return;
    // The row index is stored before the dialog is constructed; the dialog runs modally over this
    // view's top-level window.
    g_nSelectedDayRow = nItem;
    CDataListDlg dlg(window());
    dlg.exec();
}
