#include "views/data_list_dlg.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPoint>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "controls/date_time_edit_ctrl.h"
#include "controls/header_ctrl_ext.h"
#include "controls/image_button.h"
#include "controls/list_ctrl_ext.h"
#include "core/data_manager.h"
#include "core/frame_messages.h"
#include "core/language_tables.h"
#include "core/newest_reading.h"
#include "core/reading_text.h"
#include "core/statistics_tables.h"
#include "platform/qt/message_box.h"
#include "platform/qt/platform_qt.h"
#include "platform/text_format.h"
#include "report/csv_report.h"
#include "res/res_init.h"
#include "res/resource_ids.h"
#include "views/keyboard_access.h"
#include "views/screen_fit.h"

int g_nSelectedDayRow = 0;

namespace {

constexpr COLORREF kEvenRowBack = RGB(192, 192, 192);
constexpr COLORREF kHighText = RGB(255, 69, 0);
constexpr COLORREF kLowText = RGB(0, 0, 255);
constexpr COLORREF kTargetText = RGB(34, 139, 34);
constexpr int kLoValue = 10;
constexpr int kHiValue = 600;

// The trailing number as the readings file writes it (and the day lists carry it).
CString TrailerText(int trailer) {
    if (trailer >= 0 && trailer <= 999)
        return platform::Format("%03d", trailer);
    return (std::to_string(trailer) + "   ").substr(0, 3);
}

// A stored reading is the one a row lists: every field the readings file holds.
bool SameReading(const ReadingRecord& stored, const ReadingRecord& listed) {
    return stored.m_strCode == listed.m_strCode && stored.m_strDateTime == listed.m_strDateTime &&
           stored.m_nMealCode == listed.m_nMealCode && stored.m_strValue == listed.m_strValue &&
           TrailerText(stored.m_nTrailer) == listed.m_strTrailerText;
}

// The day of a date as the readings' date-time texts begin.
CString DayText(const COleDateTime& day) {
    return day.Format("%Y%m%d");
}

// Keeps the positions of a list of readings in step with one removed from the
// data manager's readings at position: the entry for it goes, later ones move up.
void RemovePosition(std::vector<ReadingRecord>& list, int position) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [position](const ReadingRecord& r) { return r.m_nIndex == position; }),
               list.end());
    for (ReadingRecord& r : list)
        if (r.m_nIndex > position)
            --r.m_nIndex;
}

} // namespace

CDataListDlg::CDataListDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CDataListDlg"));
    setWindowFlags(kFixedDialogFlags);
    m_pSearch = new CImageButton(this);
    m_pSearch->setObjectName(QStringLiteral("IDC_SEARCH"));
    m_pClose = new CImageButton(this);
    m_pClose->setObjectName(QStringLiteral("IDC_CLOSE"));
    m_pType = new QComboBox(this);
    m_pType->setObjectName(QStringLiteral("IDC_TYPE"));
    m_pStart = new CDateTimeEditCtrl(this, IDC_START);
    m_pStart->setObjectName(QStringLiteral("IDC_START"));
    m_pEnd = new CDateTimeEditCtrl(this, IDC_END);
    m_pEnd->setObjectName(QStringLiteral("IDC_END"));
    m_pList = new CListCtrlExt(this);
    m_pList->setObjectName(QStringLiteral("IDC_LIST"));
    m_pList->SetDlgCtrlID(IDC_LIST);
    m_pTilde = new QLabel(this);

    connect(m_pSearch, &QAbstractButton::clicked, this, &CDataListDlg::OnSearch);
    connect(m_pClose, &QAbstractButton::clicked, this, &CDataListDlg::DialogOnCancel);
    // What the user picks, never the dialog's own fills.
    connect(m_pType, qOverload<int>(&QComboBox::activated), this, &CDataListDlg::OnTypeChanged);
    connect(m_pList, &CListCtrlExt::ItemDblClick, this, &CDataListDlg::OnListDblClk);
    // Enter on a row asks to delete its reading, as a double-click on it does.
    connect(m_pList, &CListCtrlExt::ItemEnter, this,
            [this](int item, int sub) { OnListDblClk(item, std::max(sub, 0)); });
    OnInitDialog();
}

CDataListDlg::~CDataListDlg() {
    g_dataManager.m_vecPeriodDates.clear();
    g_dataManager.m_vecPeriodReadings.clear();
}

void CDataListDlg::OnInitDialog() {
    setWindowTitle(QStringLiteral("List of data"));
    setFixedSize(630, 670);
    // On a screen smaller than the dialog its content scrolls.
    CScreenFit::Watch(this,
                      [this](QPainter& p, const QRect& client) { m_background.OnEraseBkgnd(&p, client); });
    // Placed as on a frame at the screen's corner: relative to the window that
    // opens it, wherever that stands.
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    move((owner ? owner->frameGeometry().topLeft() : QPoint(0, 0)) + QPoint(192, 34));
    g_dataManager.m_vecPeriodReadings.clear();

    m_pSearch->LoadNormalImage(IDP_BTN_SEARCH, "PNG");
    m_pSearch->SetDisabled(FALSE);
    m_pClose->LoadNormalImage(IDP_BTN_CLOSE, "PNG");
    m_pClose->SetDisabled(FALSE);

    StoreNewestReadingDate();
    const COleDateTime newest(PeriodState::m_nNewestYear, PeriodState::m_nNewestMonth,
                              PeriodState::m_nNewestDay, 0, 0, 0);
    const COleDateTime before = newest - COleDateTimeSpan(28.0);
    m_pEnd->SetWindowText(platform::Format("%d-%d-%d", newest.GetYear(), newest.GetMonth(), newest.GetDay()));
    m_pStart->SetWindowText(
        platform::Format("%d-%d-%d", before.GetYear(), before.GetMonth(), before.GetDay()));

    {
        QSignalBlocker block(m_pType);
        m_pType->clear();
        const CLangTotalSet& t = g_langTotalSet;
        for (const CString* text : {&t.m_strTotal, &t.m_strNotChosen, &t.m_strBeforeMeal, &t.m_strAfterMeal,
                                    &t.m_strAfterExercise, &t.m_strAfterMedicine, &t.m_strControlSolution})
            m_pType->addItem(QStr(*text));
        m_pType->setFont(MakePointFont("SYSTEM", 100));
        m_pType->setCurrentIndex(0);
    }

    m_pList->SetSmallImageSize(1, 25);
    m_pList->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_GRIDLINES);
    m_pList->m_bReport = TRUE;
    // The five columns fit the list beside its vertical scroll bar, so the meal
    // names of every language show whole without scrolling sideways.
    m_pList->InsertColumn(0, "No.", LVCFMT_CENTER, 60);
    m_pList->InsertColumn(1, g_langTotalSet.m_strDate, LVCFMT_CENTER, 120);
    m_pList->InsertColumn(2, g_langTotalSet.m_strTime, LVCFMT_CENTER, 110);
    m_pList->InsertColumn(3, g_langTotalSet.m_strResults, LVCFMT_CENTER, 120);
    m_pList->InsertColumn(4, g_langTotalSet.m_strBeforeAfterMeal, LVCFMT_CENTER, 145);
    // A screen reader reads a cell by its reading's date and time, then the
    // column's heading and what the cell shows; the row's first cell, the one
    // that takes the focus in this list of whole rows, reads the whole reading.
    const QStringList headings = {QString(), QString(), QString(),
                                  QStr(g_langTotalSet.m_strResults).simplified(),
                                  QStr(g_langTotalSet.m_strBeforeAfterMeal).simplified()};
    m_pList->GetListModel()->SetCellNamer([this, headings](int nItem, int nSubItem) {
        QString name =
            QStr(m_pList->GetItemText(nItem, 1)) + QLatin1Char(' ') + QStr(m_pList->GetItemText(nItem, 2));
        for (int i = 0; i < headings.size(); ++i)
            if (!headings[i].isEmpty() && (i == nSubItem || nSubItem == 0))
                name += QStringLiteral(", ") + headings[i] + QStringLiteral(": ") +
                        QStr(m_pList->GetItemText(nItem, i)).trimmed();
        return name;
    });
    SetColumnSorts();
    // This list's headings are buttons: a click sorts by its column, the next
    // click turns the order round.
    m_pList->GetHeaderCtrl()->setSectionsClickable(true);
    m_nListMode = 0;
    m_pList->GetHeaderCtrl()->SetColumnHideable(0, FALSE);
    m_pList->LoadColumnState();
    m_pList->DeleteAllItems();

    m_background.LoadBitmap(IDB_DATA_LIST_DIALOG_BG);
    m_background.SetButtons({m_pSearch, m_pClose});
    m_pStart->setGeometry(33, 20, 96, 30);
    m_pEnd->setGeometry(154, 20, 96, 30);
    m_pTilde->setPixmap(QPixmap(ResourcePath("BITMAP", IDB_RANGE_TILDE)));
    m_pTilde->setGeometry(131, 24, 21, 22);
    m_pSearch->setGeometry(260, 20, 40, 30);
    // Wide enough for the longest meal name of the four languages.
    m_pType->setGeometry(443, 20, 164, 30);
    m_pList->setGeometry(33, 59, 574, 548);
    m_pClose->setGeometry(502, 633, 105, 30);
    m_pSearch->setAccessibleName(QStr(g_langMessages.m_strNameSearch));
    m_pClose->setAccessibleName(QStr(g_langSystemEtc.m_strClose));
    SetControlName(m_pStart, QStr(g_langMessages.m_strNameStartDate));
    SetControlName(m_pEnd, QStr(g_langMessages.m_strNameEndDate));
    SetControlName(m_pType, QStr(g_langTotalSet.m_strBeforeAfterMeal));
    SetControlName(m_pList, windowTitle());
    // The dialog opens on the list; Tab goes on to Close, then round as the
    // dialog is read: the row above the list from the left, the list.
    SetTabOrder({m_pList, m_pClose, m_pStart, m_pEnd, m_pSearch, m_pType});
    update();

    // The period the daily table shows, and the day in it.
    m_dtPeriodStart = PeriodState::m_dtStart;
    m_dtPeriodEnd = PeriodState::m_dtEnd;
    m_dtDay.SetStatus(COleDateTime::invalid);
    if (g_nSelectedDayRow >= 0 && g_nSelectedDayRow < PeriodState::m_nDayCount &&
        g_nSelectedDayRow < STAT_DAYS) {
        m_dtDay = m_dtPeriodStart + COleDateTimeSpan(static_cast<double>(g_nSelectedDayRow + 1));
        m_vecDayReadings = g_dayReadings[g_nSelectedDayRow];
    }
    if (!m_vecDayReadings.empty())
        FillList();
    else
        // Shown once the dialog is on the screen, as its own message.
        QTimer::singleShot(0, this, [this] { AfxMessageBox(QuestionText(4), MB_OK, this); });
}

// Each column sorts by what it shows, taken from the row's reading rather than
// read back from its text, whose first number is the month or the day by the
// date format, 0 for "Hi" and "Lo", and the whole part of an mmol/L value.
void CDataListDlg::SetColumnSorts() {
    m_pList->SetColumnSort(0, LCE_SORT_TOGGLE, LCE_CMP_INT);
    const auto byReading = [this](int nCol, int (*compare)(const ReadingRecord&, const ReadingRecord&)) {
        if (ListColumnData* column = m_pList->SetColumnSort(nCol, LCE_SORT_TOGGLE, LCE_CMP_INT))
            column->m_pfnCompare = [this, compare](int nItem1, int nItem2) {
                const RowReading* a = GetRowReading(nItem1);
                const RowReading* b = GetRowReading(nItem2);
                if (!a || !b)
                    return 0;
                return compare(a->record, b->record);
            };
    };
    byReading(1, CompareReadingDateTimes);
    byReading(2, CompareReadingTimesOfDay);
    byReading(3, CompareReadingValues);
    // The labels as words, capitals or not ("Kontrolllösung" among "nach ...").
    m_pList->SetColumnSort(4, LCE_SORT_TOGGLE, LCE_CMP_TEXT_NOCASE);
}

int CDataListDlg::CompareReadingDateTimes(const ReadingRecord& a, const ReadingRecord& b) {
    // Twelve digits, year first: as texts they run in time order.
    return CompareListBytes(a.m_strDateTime, b.m_strDateTime);
}

int CDataListDlg::CompareReadingTimesOfDay(const ReadingRecord& a, const ReadingRecord& b) {
    const auto hhmm = [](const CString& dt) { return dt.size() > 8 ? dt.substr(8) : CString(); };
    return CompareListBytes(hhmm(a.m_strDateTime), hhmm(b.m_strDateTime));
}

int CDataListDlg::CompareReadingValues(const ReadingRecord& a, const ReadingRecord& b) {
    // "Lo" below every value and "Hi" above; the others by the number shown,
    // which in mmol/L is the tenths: 99 and 100 mg/dL are both 5.5.
    const bool mmol = GlucoseUnitOf(g_dataManager.m_profile.m_bMmol) == GlucoseUnit::MmolPerL;
    const auto key = [mmol](const ReadingRecord& r) {
        const int v = std::atoi(r.m_strValue.c_str());
        if (v == kLoValue)
            return std::make_pair(0, 0);
        if (v == kHiValue)
            return std::make_pair(2, 0);
        return std::make_pair(1, mmol ? CDataManager::MgdlToMmolTenths(v) : v);
    };
    const auto x = key(a);
    const auto y = key(b);
    return x < y ? -1 : (y < x ? 1 : 0);
}

const CDataListDlg::RowReading* CDataListDlg::GetRowReading(int nItem) const {
    if (nItem < 0 || nItem >= m_pList->GetItemCount())
        return nullptr;
    const std::uintptr_t index = m_pList->GetItemData(nItem);
    return index < m_vecRows.size() ? &m_vecRows[index] : nullptr;
}

int CDataListDlg::MealCodeOfType(int nIndex) {
    static const int kCodes[] = {-1,
                                 MEAL_NOT_CHOSEN,
                                 MEAL_BEFORE,
                                 MEAL_AFTER,
                                 MEAL_AFTER_EXERCISE,
                                 MEAL_AFTER_MEDICINE,
                                 MEAL_CONTROL_SOLUTION};
    if (nIndex < 0 || nIndex >= static_cast<int>(sizeof kCodes / sizeof kCodes[0]))
        return -1;
    return kCodes[nIndex];
}

std::vector<ReadingRecord>& CDataListDlg::ModeReadings() {
    return m_nListMode == 0 ? m_vecDayReadings : g_dataManager.m_vecPeriodReadings;
}

void CDataListDlg::AddRow(const ReadingRecord& reading, int position, bool filtered) {
    const UserProfile& profile = g_dataManager.m_profile;
    const int row = m_pList->GetItemCount();
    m_pList->InsertItem(row, platform::Format("%d", row + 1));
    const CString& dt = reading.m_strDateTime;
    if (filtered) {
        // A filtered row is written year.month.day on the 24-hour clock, whatever the profile says.
        m_pList->SetItemText(row, 1, StoredDateText(dt, 0, '.'));
        m_pList->SetItemText(row, 2, StoredTimeText(dt, 1));
    } else {
        m_pList->SetItemText(row, 1, StoredDateText(dt, profile.m_nDateFormat));
        m_pList->SetItemText(row, 2, StoredTimeText(dt, profile.m_b24Hour));
    }
    m_pList->SetItemText(row, 3, StoredGlucoseText(reading.m_strValue, GlucoseUnitOf(profile.m_bMmol)));
    m_pList->SetItemText(row, 4, CsvMealLabel(reading.m_nMealCode));

    const bool even = row % 2 == 0;
    if (even)
        m_pList->SetItemColor(row, kEvenRowBack, LCE_NO_COLOR);
    const int v = std::atoi(reading.m_strValue.c_str());
    const COLORREF text = v >= profile.m_nLimit[LIMIT_HIGH]  ? kHighText
                          : v <= profile.m_nLimit[LIMIT_LOW] ? kLowText
                                                             : kTargetText;
    m_pList->SetSubItemColor(row, 3, even ? kEvenRowBack : LCE_NO_COLOR, text);

    RowReading identity;
    identity.position = position;
    identity.record = reading;
    m_pList->SetItemData(row, m_vecRows.size());
    m_vecRows.push_back(identity);
}

void CDataListDlg::FillList() {
    std::vector<ReadingRecord>& readings = ModeReadings();
    std::stable_sort(readings.begin(), readings.end(), ReadingGreater);
    for (const ReadingRecord& r : readings)
        AddRow(r, r.m_nIndex, false);
}

void CDataListDlg::FilterByType(int nIndex) {
    m_pList->DeleteAllItems();
    m_vecRows.clear();
    const int code = MealCodeOfType(nIndex);
    if (code < 0) {
        FillList();
        return;
    }
    for (const ReadingRecord& r : ModeReadings())
        if (r.m_nMealCode == code)
            AddRow(r, r.m_nIndex, true);
}

void CDataListDlg::OnTypeChanged(int nIndex) {
    FilterByType(nIndex);
}

void CDataListDlg::OnSearch() {
    // The dates are checked first: a refused query leaves the list as it was.
    COleDateTime start, end;
    const bool haveStart = m_pStart->GetTime(start);
    const bool haveEnd = m_pEnd->GetTime(end);
    if (!haveStart || !haveEnd || end < start) {
        AfxMessageBox(QuestionText(1) + QuestionText(2), MB_OK, this);
        return;
    }
    const long days = (end - start).GetDays();
    if (days > kMaxQueryDays) {
        AfxMessageBox(QuestionText(3) + QuestionText(2), MB_OK, this);
        return;
    }

    std::vector<CString>& dates = g_dataManager.m_vecPeriodDates;
    std::vector<ReadingRecord>& found = g_dataManager.m_vecPeriodReadings;
    dates.clear();
    m_nListMode = 1;
    m_pList->DeleteAllItems();
    m_vecRows.clear();
    found.clear();

    // From the start day through the end day, both included.
    for (long i = 0; i <= days; ++i)
        dates.push_back(DayText(start + COleDateTimeSpan(static_cast<double>(i))));
    const CString& first = dates.front();
    const CString& last = dates.back();

    const std::vector<ReadingRecord>& all = g_dataManager.Readings();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const ReadingRecord& r = all[i];
        if (r.m_strDateTime.size() < 8)
            continue;
        const CString day = r.m_strDateTime.substr(0, 8);
        // The day texts run in order, so a day between the first and the last is
        // one of them exactly when it is a calendar day.
        if (day < first || day > last || !std::binary_search(dates.begin(), dates.end(), day))
            continue;
        ReadingRecord record;
        record.m_strDateTime = r.m_strDateTime;
        record.m_strCode = r.m_strCode;
        record.m_nMealCode = r.m_nMealCode;
        record.m_strValue = r.m_strValue;
        record.m_strTrailerText = TrailerText(r.m_nTrailer); // as the day lists carry it
        record.m_nIndex = static_cast<int>(i);
        found.push_back(record);
    }
    // The list shows what the type box names.
    FilterByType(m_pType->currentIndex());
}

void CDataListDlg::OnListDblClk(int nItem, int nSubItem) {
    if (nItem < 0 || nSubItem < 0)
        return;
    const RowReading* row = GetRowReading(nItem);
    if (!row)
        return;
    if (AfxMessageBox(QuestionText(36), MB_YESNO | MB_ICONQUESTION, this) != IDYES)
        return;

    // The row's own reading: at its position, or (had the readings moved since
    // the list was made) the one that is the same record in every field.
    const std::vector<ReadingRecord>& all = g_dataManager.Readings();
    int position = -1;
    if (row->position >= 0 && row->position < static_cast<int>(all.size()) &&
        SameReading(all[row->position], row->record)) {
        position = row->position;
    } else {
        for (std::size_t i = 0; i < all.size(); ++i)
            if (SameReading(all[i], row->record)) {
                position = static_cast<int>(i);
                break;
            }
    }
    if (position < 0) {
        FilterByType(m_pType->currentIndex());
        return;
    }

    // The file is replaced in one step; when that fails, it and the screens keep
    // the reading.
    if (!g_dataManager.DeleteReading(static_cast<std::size_t>(position))) {
        AfxMessageBox(g_langMessages.m_strDeletionNotSaved, MB_OK | MB_ICONEXCLAMATION, this);
        return;
    }
    RemovePosition(g_dataManager.m_vecPeriodReadings, position);
    RemovePosition(m_vecDayReadings, position);

    RecomputeDay();
    FilterByType(m_pType->currentIndex());
    SendFrameMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, FC_REFRESH_VIEW);
    update();
}

void CDataListDlg::RecomputeDay() {
    if (m_dtPeriodStart.GetStatus() != COleDateTime::valid ||
        m_dtPeriodEnd.GetStatus() != COleDateTime::valid)
        return;
    PeriodState::m_nFromYear = m_dtPeriodStart.GetYear();
    PeriodState::m_nFromMonth = m_dtPeriodStart.GetMonth();
    PeriodState::m_nFromDay = m_dtPeriodStart.GetDay();
    PeriodState::m_nToYear = m_dtPeriodEnd.GetYear();
    PeriodState::m_nToMonth = m_dtPeriodEnd.GetMonth();
    PeriodState::m_nToDay = m_dtPeriodEnd.GetDay();
    PeriodState::m_bExplicit = 1;
    StoreNewestReadingDate();
    g_dataManager.CalcStatistics();
    // A run without readings returns before it takes the explicit period.
    PeriodState::m_bExplicit = 0;

    m_vecDayReadings.clear();
    if (m_dtDay.GetStatus() != COleDateTime::valid)
        return;
    const long d =
        OleDayNumber(m_dtDay.GetYear(), m_dtDay.GetMonth(), m_dtDay.GetDay()) -
        OleDayNumber(m_dtPeriodStart.GetYear(), m_dtPeriodStart.GetMonth(), m_dtPeriodStart.GetDay()) - 1;
    if (d >= 0 && d < PeriodState::m_nDayCount && d < STAT_DAYS) {
        g_nSelectedDayRow = static_cast<int>(d);
        m_vecDayReadings = g_dayReadings[d];
    }
}

void CDataListDlg::DialogOnCancel() {
    reject();
}

void CDataListDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    m_background.OnEraseBkgnd(&p, rect());
}
