/*
 * Shows the summary for the chosen period: thirteen labels carry the total count, the readings per
 * day, the highest and lowest reading and the counts and shares above, within and below the
 * target, and a six-row table gives per-slot statistics. The constructor creates the labels and
 * gives the base view its layout and a refill callback. SetUpOnce places the labels, sizes the
 * table's font and columns to the language texts, and fills the table. Refill rebuilds the table
 * from g_slotStats and rewrites the labels from PeriodTotals and g_dayStats, with every caption
 * built from the profile's low and high limits in the profile's unit.
 */
#include "views/tevrin_summary_view.h"

#include <QFontMetrics>
#include <QLabel>
#include <QStringList>

#include <algorithm>
#include <vector>

#include "controls/header_ctrl_ext.h"
#include "controls/list_compare.h"
#include "controls/list_ctrl_ext.h"
#include "controls/list_ctrl_model.h"
#include "core/data_manager.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "core/reading_text.h"
#include "core/statistics_tables.h"
#include "platform/qt/platform_qt.h"
#include "platform/text_format.h"
#include "res/res_init.h"
#include "res/resource_ids.h"
#include "views/csv_report.h"
#include "views/keyboard_access.h"
#include "views/mail_report.h"
#include "views/period_selection.h"
#include "views/print_export_dlg.h"
#include "views/text_fit.h"
#include "views/view_buttons.h"

namespace {

// In the order the background is handed out; search, export and mail get none.
const ViewButtonSpec kButtons[CTevrinReviewView::kButtonCount] = {
    {CTevrinSummaryView::IDC_SETUP, 863, 556, 88, 88, IDP_NAV_SET_UP, IDP_NAV_SET_UP_HIGHLIGHTED,
     FC_USER_SETTINGS, true},
    {CTevrinSummaryView::IDC_MANUAL, 863, 451, 88, 88, IDP_NAV_MANUAL_INPUT, IDP_NAV_MANUAL_INPUT_HIGHLIGHTED,
     FC_MANUAL_INPUT, true},
    {CTevrinSummaryView::IDC_HOME, 863, 136, 88, 88, IDP_NAV_HOME, IDP_NAV_HOME_HIGHLIGHTED, FC_SHOW_MAIN,
     true},
    {CTevrinSummaryView::IDC_BY_MEALTIME_TAB, 689, 55, 152, 35, IDP_TAB_BY_MEALTIME,
     IDP_TAB_BY_MEALTIME_HIGHLIGHTED, FC_SHOW_GRAPH_BY_MEALTIME, true},
    {CTevrinSummaryView::IDC_BY_TIME_TAB, 579, 55, 105, 35, IDP_TAB_BY_TIME, IDP_TAB_BY_TIME_HIGHLIGHTED,
     FC_SHOW_GRAPH_BY_TIME, true},
    {CTevrinSummaryView::IDC_BY_DATE_TAB, 469, 55, 105, 35, IDP_TAB_BY_DATE, IDP_TAB_BY_DATE_HIGHLIGHTED,
     FC_SHOW_GRAPH_BY_DATE, true},
    {CTevrinSummaryView::IDC_DOWNLOAD, 863, 241, 88, 88, IDP_NAV_DOWNLOAD, IDP_NAV_DOWNLOAD_HIGHLIGHTED,
     FC_SHOW_DOWNLOAD, true},
    {CTevrinSummaryView::IDC_ALL_DATA, 863, 346, 88, 88, IDP_NAV_REVIEW_DATA_HIGHLIGHTED, 0, FC_SHOW_ALL_DATA,
     true},
    {CTevrinSummaryView::IDC_PRINT, 704, 125, 40, 30, IDP_BTN_PRINT, 0, 0, true},
    {CTevrinSummaryView::IDC_ALL_DATA_TAB, 249, 55, 105, 35, IDP_TAB_ALL_DATA, IDP_TAB_ALL_DATA_HIGHLIGHTED,
     FC_SHOW_ALL_DATA, true},
    {CTevrinSummaryView::IDC_SEARCH, 554, 125, 40, 30, IDP_BTN_SEARCH, 0, 0, false},
    {CTevrinSummaryView::IDC_EXPORT, 604, 125, 40, 30, IDP_BTN_EXPORT_CSV, 0, 0, false},
    {CTevrinSummaryView::IDC_MAIL, 654, 125, 40, 30, IDP_BTN_MAIL, 0, 0, false},
};

// One static text's place: its control id, left, top and width; every text is 24 pixels high, a
// height set in SetUpOnce.
struct TextSpec {
    int id;
    int x, y, w;
};

// Indexed in step with m_pTexts, so entry i places label i and gives it its object name, and
// Text(id) finds a label by searching this table. Total and per day sit at x 249, highest and
// lowest at x 620, and the rows at y 331, 357 and 383 hold the above, within and below
// distribution.
const TextSpec kTexts[CTevrinSummaryView::kTextCount] = {
    {CTevrinSummaryView::IDC_TOTAL, 249, 190, 90},
    {CTevrinSummaryView::IDC_PER_DAY, 249, 239, 90},
    {CTevrinSummaryView::IDC_HIGHEST, 620, 190, 90},
    {CTevrinSummaryView::IDC_LOWEST, 620, 239, 90},
    {CTevrinSummaryView::IDC_COUNT_ABOVE, 305, 331, 160},
    {CTevrinSummaryView::IDC_COUNT_WITHIN, 305, 357, 160},
    {CTevrinSummaryView::IDC_COUNT_BELOW, 305, 383, 160},
    {CTevrinSummaryView::IDC_PERCENT_ABOVE, 565, 331, 160},
    {CTevrinSummaryView::IDC_PERCENT_WITHIN, 565, 357, 160},
    {CTevrinSummaryView::IDC_PERCENT_BELOW, 565, 383, 160},
    {CTevrinSummaryView::IDC_LABEL_ABOVE, 55, 331, 160},
    {CTevrinSummaryView::IDC_LABEL_WITHIN, 55, 357, 160},
    {CTevrinSummaryView::IDC_LABEL_BELOW, 55, 383, 160},
};

// The layout for CTevrinReviewView: the button table, then the navigation order, the tab order
// with kOwnTab standing for this view's own tab, and the toolbar order, followed by single ids and
// rectangles. The own tab's rectangle at x 359 lies between the all-data tab at 249 and the
// by-date tab at 469, matching its place in the tab order.
const CTevrinReviewView::Layout kLayout = {
    kButtons,
    {CTevrinSummaryView::IDC_HOME, CTevrinSummaryView::IDC_DOWNLOAD, CTevrinSummaryView::IDC_ALL_DATA,
     CTevrinSummaryView::IDC_MANUAL, CTevrinSummaryView::IDC_SETUP},
    {CTevrinSummaryView::IDC_ALL_DATA_TAB, CTevrinReviewView::kOwnTab, CTevrinSummaryView::IDC_BY_DATE_TAB,
     CTevrinSummaryView::IDC_BY_TIME_TAB, CTevrinSummaryView::IDC_BY_MEALTIME_TAB},
    {CTevrinSummaryView::IDC_SEARCH, CTevrinSummaryView::IDC_EXPORT, CTevrinSummaryView::IDC_MAIL,
     CTevrinSummaryView::IDC_PRINT},
    CTevrinSummaryView::IDC_EXPORT,
    CTevrinSummaryView::IDC_MAIL,
    CTevrinSummaryView::IDC_PRINT,
    CTevrinSummaryView::IDC_SEARCH,
    CTevrinSummaryView::IDC_START,
    CTevrinSummaryView::IDC_END,
    CTevrinSummaryView::IDC_LIST,
    "IDC_1012",
    IDB_TAB_SUMMARY_CURRENT,
    QRect(359, 55, 105, 35),
    FC_SHOW_SUMMARY,
    QRect(222, 130, 90, 24),
    QRect(55, 437, 770, 200),
};

// The background of the striped table columns set in FillSummaryRows.
constexpr COLORREF kStripeBack = 0xC0C0C0; // RGB(192, 192, 192)

// A stored value, taken as mg/dL, as a plain number in the given unit; used both for table cells
// and for the limits inside captions.
CString Number(int mgdl, GlucoseUnit unit) {
    return GlucoseText(mgdl, unit, GlucoseForm::Number);
}

// The table's row labels: the language text followed by a formatted suffix.
std::vector<CString> RowLabels(GlucoseUnit unit) {
    // The six labels must stay in the row order FillSummaryRows relies on: range, mean, count,
    // above, within, below. Because the limits come from the profile, the labels change with the
    // limits and with the unit.
    const UserProfile& profile = g_dataManager.m_profile;
    const CString low = Number(profile.m_nLimit[LIMIT_LOW], unit);
    const CString high = Number(profile.m_nLimit[LIMIT_HIGH], unit);
    return {
        g_langSummarySet.m_strResultsRange,
        g_langSummarySet.m_strAverageResult,
        g_langSummarySet.m_strMeasuringTimes,
        g_langSummarySet.m_strExcessTarget + " (>" + high + ") ",
        g_langSummarySet.m_strTarget + " (" + low + "~" + high + ") ",
        g_langSummarySet.m_strBelowTarget + " (<" + low + ") ",
    };
}

} // namespace

// The labels are only created here, with object names and centered text; their places and fonts
// are set in SetUpOnce.
CTevrinSummaryView::CTevrinSummaryView(QWidget* parent)
    : CTevrinReviewView(IDB_SUMMARY_VIEW_BG, kLayout, parent) {
    for (int i = 0; i < kTextCount; ++i) {
        m_pTexts[i] = new QLabel(this);
        m_pTexts[i]->setObjectName(QStringLiteral("IDC_%1").arg(kTexts[i].id));
        m_pTexts[i]->setAlignment(Qt::AlignCenter);
    }
    CPeriodSelection::Options options;
    // Refill brings both the table and the texts up to date from the current statistics.
    options.refill = [this] { Refill(); };
    options.resetRefillsUsers = false; // the texts' update refills the user combo box
    MakeControls(options);
}

CTevrinSummaryView::~CTevrinSummaryView() = default;

// A linear search of kTexts for the id, giving the label at the same index; null for an id that is
// not in the table.
QLabel* CTevrinSummaryView::Text(int id) const {
    for (int i = 0; i < kTextCount; ++i)
        if (kTexts[i].id == id)
            return m_pTexts[i];
    return nullptr;
}

void CTevrinSummaryView::LoadTexts() {
    g_dataManager.LoadSummarySetTexts(g_nCurrentLang);
}

QString CTevrinSummaryView::ListName() const {
    return QStr(g_langTotalPrint.m_strSummaryData);
}

void CTevrinSummaryView::SetUpOnce() {
    const QFont textFont = MakePointFont("SYSTEM", 100);
    for (int i = 0; i < kTextCount; ++i) {
        m_pTexts[i]->setGeometry(kTexts[i].x, kTexts[i].y, kTexts[i].w, 24);
        m_pTexts[i]->setFont(textFont);
    }
    m_pList->SetSmallImageSize(1, 25); // 25-pixel rows
    m_pList->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_GRIDLINES);
    m_pList->m_bReport = TRUE;
    // One heading per column: the item column, then the slots in column order. Its nine entries
    // fill the 1 + STAT_SLOTS array, so column k + 1 shows slot k of g_slotStats.
    const CString* headings[1 + STAT_SLOTS] = {
        &g_langByDateSet.m_strItem,
        &g_langSummarySet.m_strEarlyMorning,
        &g_langSummarySet.m_strBeforeMealMorning,
        &g_langSummarySet.m_strAfterMealMorning,
        &g_langSummarySet.m_strBeforeMealAfternoon,
        &g_langSummarySet.m_strAfterMealAfternoon,
        &g_langSummarySet.m_strBeforeMealEvening,
        &g_langSummarySet.m_strAfterMealEvening,
        &g_langSummarySet.m_strBeforeSleep,
    };
    // The table's own font, made smaller until the headings, the row labels and
    // the widest cells ("( 33.3 ~ 33.3 )") fit the table's width; the columns
    // are at least as wide as their first widths of 80 and 60.
    QStringList labels;
    // Labels in both units are measured, so the widths that result do not depend on the unit in
    // use.
    for (GlucoseUnit unit : {GlucoseUnit::MgPerDl, GlucoseUnit::MmolPerL})
        for (const CString& label : RowLabels(unit))
            labels << QStr(label);
    // The widest range cells in mg/dL and in mmol/L, each using the largest digits that unit
    // shows.
    const QStringList cells = {QStringLiteral("( 600 ~ 600 )"), QStringLiteral("( 33.3 ~ 33.3 )")};
    // The table's 770-pixel width from the layout, less 4.
    const int room = 770 - 4;
    QFont font;
    QString wrapped[1 + STAT_SLOTS];
    int widths[1 + STAT_SLOTS] = {};
    // Tries pixel heights 21 down to 12 and stops at the first one that fits. If none fits, the
    // 12-pixel font and its widths are kept even though their total exceeds room.
    for (int height = 21; height >= 12; --height) {
        font = MakeFont("SYSTEM", height, 400);
        const QFontMetrics metrics(font);
        // Example: labels needing 150 pixels give the item column 150, and each of the 8 slot
        // columns gets at least (766 - 150) / 8 = 77, or more if a range cell or the minimum of 60
        // needs more.
        widths[0] = std::max(80, WidthNeeded(labels, metrics));
        const int slotWidth = std::max({60, WidthNeeded(cells, metrics), (room - widths[0]) / STAT_SLOTS});
        int total = 0;
        for (int c = 0; c <= STAT_SLOTS; ++c) {
            int width = c == 0 ? widths[0] : slotWidth;
            // A heading is wrapped to its column's width, but a single word wider than that still
            // widens the column, so total can exceed room and force a smaller font.
            wrapped[c] = WrapHeading(QStr(*headings[c]), metrics, width);
            widths[c] = std::max(width, WidthNeeded({wrapped[c]}, metrics));
            total += widths[c];
        }
        if (total <= room)
            break;
    }
    // The rows and the header both take the chosen font, the one the widths were measured in,
    // before the columns are inserted.
    m_pList->setFont(font);
    m_pList->GetHeaderCtrl()->setFont(font);
    for (int c = 0; c <= STAT_SLOTS; ++c) {
        m_pList->InsertColumn(c, CStr(wrapped[c]), LVCFMT_CENTER, widths[c]);
        m_pList->SetColumnSort(c, LCE_SORT_TOGGLE, LCE_CMP_INT);
    }
    FillSummaryList();
    m_pList->GetHeaderCtrl()->SetColumnHideable(0, FALSE);
    // Loaded last, once the columns exist with their measured widths and column 0 can no longer be
    // hidden.
    m_pList->LoadColumnState();
}

// The table is rebuilt first, then the texts, both from the statistics as they stand now.
void CTevrinSummaryView::Refill() {
    FillSummaryList();
    UpdateSummaryTexts();
}

BOOL CTevrinSummaryView::FillSummaryList() {
    return FillSummaryRows(m_pList);
}

// Static, so that any list with the same nine columns can be filled. There are always six rows,
// one per RowLabels entry.
BOOL CTevrinSummaryView::FillSummaryRows(CListCtrlExt* pList) {
    pList->DeleteAllItems();
    const UserProfile& profile = g_dataManager.m_profile;
    const GlucoseUnit unit = GlucoseUnitOf(profile.m_bMmol);
    const std::vector<CString> labels = RowLabels(unit);
    for (int row = 0; row < 6; ++row) {
        pList->InsertItem(row, labels[row]);
        for (int k = 0; k < STAT_SLOTS; ++k) {
            const SlotStats& s = g_slotStats[k];
            if (s.m_nCount == 0)
                continue; // a slot without readings stays empty
            CString cell;
            switch (row) {
            case 0:
                // The range cell puts the highest reading first: a slot with readings from 70 to
                // 180 mg/dL shows "( 180 ~ 70 )".
                cell = "( " + Number(s.m_nMax, unit) + " ~ " + Number(s.m_nMin, unit) + " )";
                break;
            case 1:
                cell = Number(s.m_nMean, unit);
                break;
            case 2:
                cell = platform::Format("%d", s.m_nCount);
                break;
            case 3:
                cell = platform::Format("%d", s.m_excess.m_nCount);
                break;
            case 4:
                cell = platform::Format("%d", s.m_target.m_nCount);
                break;
            // Reached only by row 5, the count below the target.
            default:
                cell = platform::Format("%d", s.m_below.m_nCount);
                break;
            }
            pList->SetItemText(row, 1 + k, cell);
        }
    }
    // Columns 0, 2, 3, 6 and 7 get the gray stripe; the other columns are left without a color of
    // their own.
    for (int c : {0, 2, 3, 6, 7})
        pList->SetColumnColor(c, kStripeBack, LCE_NO_COLOR);
    pList->LayOutItems();
    return TRUE;
}

CString CTevrinSummaryView::PercentText(int n, int total) {
    if (n == 0 || total == 0)
        return "0 %";
    // The product is taken in 64 bits, so n × 100 cannot overflow an int; 1 of 3 gives 100 / 3 =
    // 33, shown as "33 %".
    long long share = static_cast<long long>(n) * 100 / total;
    return platform::Format("%lld %%", share);
}

void CTevrinSummaryView::UpdateSummaryTexts() {
    const UserProfile& profile = g_dataManager.m_profile;
    const GlucoseUnit unit = GlucoseUnitOf(profile.m_bMmol);
    const CString low = Number(profile.m_nLimit[LIMIT_LOW], unit);
    const CString high = Number(profile.m_nLimit[LIMIT_HIGH], unit);
    // A figure reads by its caption, the words the background picture puts
    // beside it, and then by the figure itself.
    auto set = [this](int id, const CString& caption, const CString& text) {
        QLabel* label = Text(id);
        label->setText(QStr(text));
        label->setAccessibleName(QStr(caption));
        label->setAccessibleDescription(QStr(text));
    };
    // The distribution labels are as long as the language and the unit make them.
    auto setLabel = [this](int id, const CString& text) {
        QLabel* label = Text(id);
        label->setFont(FontToFit(MakePointFont("SYSTEM", 100), {QStr(text)}, label->width() - 4));
        label->setText(QStr(text));
    };

    // Unlike RowLabels, these captions put blanks around the signs and limits. They end in a blank
    // that inRow trims away.
    const CString belowLabel = g_langSummarySet.m_strBelowTarget + " ( < " + low + " ) ";
    const CString withinLabel = g_langSummarySet.m_strTarget + " ( " + low + " ~ " + high + " ) ";
    const CString aboveLabel = g_langSummarySet.m_strExcessTarget + " ( > " + high + " ) ";
    setLabel(IDC_LABEL_BELOW, belowLabel);
    setLabel(IDC_LABEL_WITHIN, withinLabel);
    setLabel(IDC_LABEL_ABOVE, aboveLabel);

    const CString& counted = g_langSummarySet.m_strMeasuringTimes;
    // The count of all readings in the period; it also decides below whether the highest and
    // lowest are shown.
    const int total = PeriodTotals::m_all.m_nCount;
    set(IDC_TOTAL, counted, platform::Format("%d", total));

    // The day count is clamped to 0..STAT_DAYS so g_dayStats is never read past its end; 15
    // readings over 7 days give 15 / 7, shown as "2.14".
    const int days = std::clamp(PeriodState::m_nDayCount, 0, STAT_DAYS);
    long long perDay = 0;
    for (int d = 0; d < days; ++d)
        perDay += g_dayStats[d].m_nCount;
    set(IDC_PER_DAY, g_langSummarySet.m_strAverage,
        days == 0 || perDay == 0 ? CString("0")
                                 : platform::Format("%2.2f", static_cast<double>(perDay) / days));

    // Without readings there is no highest or lowest reading to show.
    auto valueText = [unit, total](int v) {
        // With no readings the highest and lowest labels get an empty text, so no value is shown.
        if (total == 0)
            return CString();
        return GlucoseText(v, unit, GlucoseForm::Extreme);
    };
    set(IDC_HIGHEST, g_langByTimeSet.m_strMaximum, valueText(PeriodTotals::m_all.m_nMax));
    set(IDC_LOWEST, g_langByTimeSet.m_strMinimum, valueText(PeriodTotals::m_all.m_nMin));

    const int above = PeriodTotals::m_excess.m_nCount;
    const int within = PeriodTotals::m_target.m_nCount;
    const int below = PeriodTotals::m_below.m_nCount;
    // The distribution's figures by their row and their column: the number of
    // readings, then the share.
    auto inRow = [](const CString& row, const char* column) { return platform::Trim(row) + ", " + column; };
    set(IDC_COUNT_ABOVE, inRow(aboveLabel, counted.c_str()), platform::Format("%d", above));
    set(IDC_COUNT_WITHIN, inRow(withinLabel, counted.c_str()), platform::Format("%d", within));
    set(IDC_COUNT_BELOW, inRow(belowLabel, counted.c_str()), platform::Format("%d", below));
    set(IDC_PERCENT_ABOVE, inRow(aboveLabel, "%"), PercentText(above, total));
    set(IDC_PERCENT_WITHIN, inRow(withinLabel, "%"), PercentText(within, total));
    set(IDC_PERCENT_BELOW, inRow(belowLabel, "%"), PercentText(below, total));

    Selection()->FillUserCombo();
}
