/*
 * Builds a dialog with five check boxes, a period picker, a per-day list, a summary list and three
 * charts. The CPeriodSelection owns the period controls and calls Refill whenever the period
 * changes; Refill collects the period's readings and then fills every chart and list from shared
 * tables. Printing runs OnPrint → PrintTo → PrintJob. PrintTo reads the check boxes and settles
 * m_bPrintReadingList. PrintJob opens one job on a CQtPrintDevice, prints the report through
 * m_layout, adds a page per ticked chart and closes the document. Any failure aborts the job and
 * ShowPrintFailure picks the message.
 */
#include "views/print_export_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>

#include <algorithm>
#include <cstring>

#include "charts/chart_ctrl.h"
#include "controls/date_time_edit_ctrl.h"
#include "controls/header_ctrl_ext.h"
#include "controls/image_button.h"
#include "controls/list_compare.h"
#include "controls/list_ctrl_ext.h"
#include "core/data_manager.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "core/reading_text.h"
#include "core/statistics_tables.h"
#include "platform/qt/message_box.h"
#include "platform/qt/platform_qt.h"
#include "platform/qt/qt_print_device.h"
#include "platform/text_format.h"
#include "report/printed_report.h"
#include "res/res_init.h"
#include "res/resource_ids.h"
#include "views/graph_chart_builders.h"
#include "views/keyboard_access.h"
#include "views/period_selection.h"
#include "views/screen_fit.h"
#include "views/tevrin_summary_view.h"
#include "views/text_fit.h"

using platform::Format;

namespace {

// Daily-list colours: kGrey shades even rows. The text colours mark a day's average as high, low,
// or in target on an even or an odd row.
constexpr COLORREF kGrey = RGB(192, 192, 192);
constexpr COLORREF kHighText = RGB(255, 69, 0);
constexpr COLORREF kLowText = RGB(0, 0, 255);
constexpr COLORREF kTargetEvenText = RGB(34, 139, 34);
constexpr COLORREF kTargetOddText = RGB(154, 205, 50);

// Readings in the period at which the report asks before listing them all.
constexpr size_t kManyReadings = 100;

// The check boxes in order: the two report kinds, then the three charts.
constexpr int kCheckIds[5] = {CPrintExportDlg::IDC_TOTAL_DATA, CPrintExportDlg::IDC_SUMMARY_DATA,
                              CPrintExportDlg::IDC_BY_DATE, CPrintExportDlg::IDC_BY_TIME,
                              CPrintExportDlg::IDC_BY_MEAL};

} // namespace

// Every control is created before OnInitDialog fills and places it. m_pSelection must exist by
// then, because OnInitDialog fills the period combo through it.
CPrintExportDlg::CPrintExportDlg(QWidget* parent) : QDialog(parent), m_printer(QPrinter::HighResolution) {
    setObjectName(QStringLiteral("CPrintExportDlg"));
    setWindowFlags(kFixedDialogFlags);
    // Each check box is named from its id in kCheckIds, so the first is "IDC_CHECK_1181".
    for (int i = 0; i < 5; ++i) {
        m_pChecks[i] = new QCheckBox(this);
        m_pChecks[i]->setObjectName(QStringLiteral("IDC_CHECK_%1").arg(kCheckIds[i]));
    }
    m_pPeriodLabel = new QLabel(this);
    m_pPeriod = new QComboBox(this);
    m_pPeriod->setObjectName(QStringLiteral("IDC_PERIOD"));
    m_pStart = new CDateTimeEditCtrl(this, IDC_START);
    m_pStart->setObjectName(QStringLiteral("IDC_START"));
    m_pTilde = new QLabel(this);
    m_pEnd = new CDateTimeEditCtrl(this, IDC_END);
    m_pEnd->setObjectName(QStringLiteral("IDC_END"));
    m_pSearch = new CImageButton(this);
    m_pSearch->setObjectName(QStringLiteral("IDC_SEARCH"));
    m_pPrint = new CImageButton(this);
    m_pPrint->setObjectName(QStringLiteral("IDC_PRINT"));
    m_pClose = new CImageButton(this);
    m_pClose->setObjectName(QStringLiteral("IDC_CLOSE"));
    m_pDailyList = new CListCtrlExt(this);
    m_pDailyList->setObjectName(QStringLiteral("IDC_DAILY_LIST"));
    m_pDailyList->SetDlgCtrlID(IDC_DAILY_LIST);
    m_pSummaryList = new CListCtrlExt(this);
    m_pSummaryList->setObjectName(QStringLiteral("IDC_SUMMARY_LIST"));
    m_pSummaryList->SetDlgCtrlID(IDC_SUMMARY_LIST);
    static const int kChartIds[3] = {IDC_CHART_BY_DATE, IDC_CHART_BY_TIME, IDC_CHART_BY_MEAL};
    for (int i = 0; i < 3; ++i) {
        m_pCharts[i] = new CChartCtrl(this);
        m_pCharts[i]->setObjectName(QStringLiteral("IDC_CHART_%1").arg(kChartIds[i]));
    }

    // The selection calls Refill on each change and limits a period to kViewDayLimit days.
    CPeriodSelection::Options options;
    options.refill = [this] { Refill(); };
    options.maxDays = CPeriodSelection::kViewDayLimit;
    options.resetRefillsUsers = false;
    // The selection answers the period combo box and the search button itself.
    m_pSelection = new CPeriodSelection(this, m_pPeriod, m_pStart, m_pEnd, m_pSearch, nullptr, options);

    // Close rejects, so exec() in RunFor returns and the dialog is destroyed there.
    connect(m_pPrint, &QAbstractButton::clicked, this, &CPrintExportDlg::OnPrint);
    connect(m_pClose, &QAbstractButton::clicked, this, &QDialog::reject);
    OnInitDialog();
}

// The period collected for this dialog lives in g_dataManager and is emptied here. The layout's
// fonts and column arrays are freed with it.
CPrintExportDlg::~CPrintExportDlg() {
    g_dataManager.m_vecPeriodDates.clear();
    g_dataManager.m_vecPeriodReadings.clear();
    m_layout.FreeFontSets();
    m_layout.FreeColumnArrays();
}

void CPrintExportDlg::RunFor(QWidget* screen, CPeriodSelection* screenSelection) {
    {
        // The inner scope runs the destructor, which empties the shared period vectors, before the
        // screen recomputes its period. In the reverse order the screen's freshly collected period
        // would be wiped.
        CPrintExportDlg dialog(screen != nullptr ? screen->window() : nullptr);
        dialog.exec();
    }
    if (screenSelection != nullptr)
        screenSelection->RecomputeShownPeriod();
}

// Linear search over the five ids. An id that is not a check box, such as IDC_PERIOD, gives
// nullptr.
QCheckBox* CPrintExportDlg::CheckBox(int nId) const {
    for (int i = 0; i < 5; ++i)
        if (kCheckIds[i] == nId)
            return m_pChecks[i];
    return nullptr;
}

void CPrintExportDlg::OnInitDialog() {
    setWindowTitle(QStringLiteral("Print & Export"));
    // The background picture is the whole window; the client area is that less
    // the caption and borders.
    setFixedSize(1058, 742);
    // On a screen smaller than the dialog its content scrolls.
    CScreenFit::Watch(this,
                      [this](QPainter& p, const QRect& client) { m_background.OnEraseBkgnd(&p, client); });

    const CLangTotalPrint& tp = g_langTotalPrint;
    const CString* labels[5] = {&tp.m_strTotalData, &tp.m_strSummaryData, &tp.m_strByDate, &tp.m_strByTime,
                                &tp.m_strBeforeAfterMeal};
    for (int i = 0; i < 5; ++i) {
        m_pChecks[i]->setText(QStr(*labels[i]));
        // Box i starts at x = 10 + 170·i, so the fifth starts at 690 and ends at 850.
        m_pChecks[i]->setGeometry(10 + 170 * i, 1, 160, 20);
    }
    // The total report starts ticked.
    m_pChecks[0]->setChecked(true);

    m_pSummaryList->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_GRIDLINES);
    m_pSummaryList->m_bReport = TRUE;
    const CLangSummarySet& ss = g_langSummarySet;
    // Headings wrap into their columns; a column widens where a word of its
    // heading is longer than the column (the lists scroll sideways).
    const auto insertColumn = [](CListCtrlExt* list, int c, const CString& text, int width) {
        // The heading is wrapped to the column width. The width grows only when one wrapped line
        // is wider than requested, so a request of 60 with a widest line of 72 pixels gives 72.
        const QFontMetrics metrics(list->GetHeaderCtrl()->font());
        const QString heading = WrapHeading(QStr(text), metrics, width);
        list->InsertColumn(c, CStr(heading), LVCFMT_CENTER, std::max(width, WidthNeeded({heading}, metrics)));
    };
    insertColumn(m_pSummaryList, 0, g_langByDateSet.m_strItem, 100);
    const CString* slotTexts[8] = {&ss.m_strEarlyMorning,       &ss.m_strBeforeMealMorning,
                                   &ss.m_strAfterMealMorning,   &ss.m_strBeforeMealAfternoon,
                                   &ss.m_strAfterMealAfternoon, &ss.m_strBeforeMealEvening,
                                   &ss.m_strAfterMealEvening,   &ss.m_strBeforeSleep};
    // Columns 1 to 8 are the time slots. The first and last slots get 60 pixels and the rest get
    // 80.
    for (int k = 0; k < 8; ++k)
        insertColumn(m_pSummaryList, k + 1, *slotTexts[k], k == 0 || k == 7 ? 60 : 80);
    // All nine columns, the item column plus eight slots, sort by integer value and toggle
    // direction on each click.
    for (int c = 0; c < 9; ++c)
        m_pSummaryList->SetColumnSort(c, LCE_SORT_TOGGLE, LCE_CMP_INT);
    // The item column cannot be hidden. The saved column state is loaded before widening, so saved
    // widths narrower than the content still grow.
    m_pSummaryList->GetHeaderCtrl()->SetColumnHideable(0, FALSE);
    m_pSummaryList->LoadColumnState();
    WidenColumnsToFit(m_pSummaryList);

    m_pDailyList->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_GRIDLINES);
    m_pDailyList->m_bReport = TRUE;
    const CLangTotalSet& ts = g_langTotalSet;
    const CString* days[10] = {&ts.m_strDate,
                               &ts.m_strEarlyMorning,
                               &ts.m_strBeforeMealMorning,
                               &ts.m_strAfterMealMorning,
                               &ts.m_strBeforeMealAfternoon,
                               &ts.m_strAfterMealAfternoon,
                               &ts.m_strBeforeMealEvening,
                               &ts.m_strAfterMealEvening,
                               &ts.m_strBeforeSleep,
                               &ts.m_strAverage};
    static const int kDailyWidths[10] = {80, 70, 100, 100, 100, 100, 100, 100, 80, 70};
    // Column 0 numbers the rows. Columns 1 to 10 follow as date, eight slots and average, which is
    // the layout FillDailyList writes into.
    m_pDailyList->InsertColumn(0, "No", LVCFMT_CENTER, 70);
    for (int c = 0; c < 10; ++c)
        insertColumn(m_pDailyList, c + 1, *days[c], kDailyWidths[c]);
    m_pDailyList->GetHeaderCtrl()->SetColumnHideable(0, FALSE);
    m_pDailyList->LoadColumnState();
    WidenColumnsToFit(m_pDailyList);

    // The combo must hold its items before the default index is selected. The range is reset
    // before the default period is shown.
    m_pSelection->FillPeriodCombo();
    m_pPeriod->setCurrentIndex(CPeriodSelection::kDefaultPeriodIndex);
    m_pSelection->ResetRange();
    // The dialog's own period: the default one, whatever the opening screen showed.
    m_pSelection->ShowDefaultPeriod();

    // The background picture paints behind the three image buttons it is given.
    m_background.LoadBitmap(IDB_PRINT_EXPORT_DIALOG_BG);
    m_background.SetButtons({m_pSearch, m_pPrint, m_pClose});

    m_pPeriodLabel->setPixmap(QPixmap(ResourcePath("BITMAP", IDB_PERIOD_LABEL)));
    m_pPeriodLabel->setGeometry(10, 25, 147, 23);
    m_pPeriod->setGeometry(183, 28, 120, 24);
    m_pStart->setGeometry(313, 28, 90, 24);
    m_pTilde->setPixmap(QPixmap(ResourcePath("BITMAP", IDB_RANGE_TILDE)));
    m_pTilde->setGeometry(406, 28, 21, 22);
    m_pEnd->setGeometry(433, 28, 90, 24);
    m_pSearch->LoadNormalImage(IDP_BTN_SEARCH, "PNG");
    m_pSearch->SetDisabled(FALSE);
    m_pSearch->setGeometry(533, 24, 40, 30);
    m_pPrint->LoadNormalImage(IDP_BTN_PRINT, "PNG");
    m_pPrint->SetDisabled(FALSE);
    m_pPrint->setGeometry(580, 24, 40, 30);
    m_pClose->LoadNormalImage(IDP_BTN_CLOSE, "PNG");
    m_pClose->SetDisabled(FALSE);
    m_pClose->setGeometry(891, 8, 105, 30);
    // The charts and lists keep their places of the dialog template.
    m_pCharts[CHART_BY_DATE]->setGeometry(4, 66, 527, 330);
    m_pCharts[CHART_BY_MEAL]->setGeometry(533, 67, 525, 330);
    m_pCharts[CHART_BY_TIME]->setGeometry(0, 401, 563, 330);
    m_pDailyList->setGeometry(567, 401, 489, 189);
    m_pSummaryList->setGeometry(567, 596, 489, 135);
    m_pPrint->setAccessibleName(QStr(g_langMessages.m_strNamePrint));
    m_pClose->setAccessibleName(QStr(g_langSystemEtc.m_strClose));
    SetControlName(m_pDailyList, QStr(g_langTotalPrint.m_strTotalData));
    SetControlName(m_pSummaryList, QStr(g_langTotalPrint.m_strSummaryData));
    // Tab runs across the check boxes, then the period controls, the buttons and the two lists.
    SetTabOrder({m_pChecks[0], m_pChecks[1], m_pChecks[2], m_pChecks[3], m_pChecks[4], m_pPeriod, m_pStart,
                 m_pEnd, m_pSearch, m_pPrint, m_pClose, m_pDailyList, m_pSummaryList});
    update();
}

// When CScreenFit has moved the controls onto a scrolled page, it swallows these paint events. The
// page then paints the same background through the lambda given in Watch.
void CPrintExportDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    m_background.OnEraseBkgnd(&painter, rect());
}

void CPrintExportDlg::Refill() {
    // The readings are collected before any fill, and each fill then reads the shared tables.
    // update() repaints the dialog at the end.
    CollectPeriodReadings();
    FillDateChart();
    FillTimeSlotChart();
    FillMealtimeChart();
    FillSummaryList();
    FillDailyList();
    update();
}

void CPrintExportDlg::FillDateChart() {
    // The builder fills the chart's model, and Redraw shows it. The two fills below work the same
    // way for their charts.
    BuildPrintDateChart(m_pCharts[CHART_BY_DATE]->Model());
    m_pCharts[CHART_BY_DATE]->Redraw();
}

void CPrintExportDlg::FillTimeSlotChart() {
    BuildPrintTimeSlotChart(m_pCharts[CHART_BY_TIME]->Model());
    m_pCharts[CHART_BY_TIME]->Redraw();
}

void CPrintExportDlg::FillMealtimeChart() {
    BuildPrintMealtimeChart(m_pCharts[CHART_BY_MEAL]->Model());
    m_pCharts[CHART_BY_MEAL]->Redraw();
}

void CPrintExportDlg::OnPeriodChanged() {
    m_pSelection->OnPeriodChanged();
}

void CPrintExportDlg::OnSearch() {
    m_pSelection->OnSearch();
}

// The global function is reached with ::. Without the qualifier this member would call itself
// forever.
void CPrintExportDlg::CollectPeriodReadings() {
    ::CollectPeriodReadings();
}

int CPrintExportDlg::FillSummaryList() {
    // The summary rows are filled as the summary view fills its own list. Its return value is
    // passed on.
    const int result = CTevrinSummaryView::FillSummaryRows(m_pSummaryList);
    // The row names are as long as the language makes them, the range cells as
    // the unit makes them ("( 33.3 ~ 33.3 )"): their columns widen.
    WidenColumnsToFit(m_pSummaryList);
    return result;
}

// One row per day of the period, capped at STAT_DAYS. The function always returns 1.
int CPrintExportDlg::FillDailyList() {
    m_pDailyList->DeleteAllItems();
    const UserProfile& profile = g_dataManager.m_profile;
    const GlucoseUnit unit = GlucoseUnitOf(profile.m_bMmol);
    // Compared in the unit shown.
    const double lowLimit = GlucoseValue(profile.m_nLimit[LIMIT_LOW], unit);
    const double highLimit = GlucoseValue(profile.m_nLimit[LIMIT_HIGH], unit);
    for (int d = 0; d < PeriodState::m_nDayCount && d < STAT_DAYS; ++d) {
        m_pDailyList->InsertItem(d, Format("%d", d + 1));
        m_pDailyList->SetItemText(
            d, 1,
            DateText(PeriodState::m_dtStart + COleDateTimeSpan(static_cast<double>(d + 1)),
                     profile.m_nDateFormat));
        for (int k = 0; k < STAT_SLOTS; ++k)
            m_pDailyList->SetItemText(
                d, k + 2, GlucoseText(g_slotDayStats[k][d].m_nMean, unit, GlucoseForm::TableCell));
        const int mean = g_dayStats[d].m_nMean;
        m_pDailyList->SetItemText(d, 10, GlucoseText(mean, unit, GlucoseForm::TableCell));

        // Rows 0, 2, 4, … are shaded grey. The average cell sets its own background, so it repeats
        // the grey on those rows.
        const bool even = d % 2 == 0;
        if (even)
            m_pDailyList->SetItemColor(d, kGrey, LCE_NO_COLOR);
        const double value = GlucoseValue(mean, unit);
        // High is tested first, and a value equal to a limit counts as outside. With limits 70 and
        // 180, a mean of 180 is high and 70 is low; 100 on row 1 takes kTargetOddText.
        const COLORREF text = value >= highLimit  ? kHighText
                              : value <= lowLimit ? kLowText
                              : even              ? kTargetEvenText
                                                  : kTargetOddText;
        m_pDailyList->SetSubItemColor(d, 10, even ? kGrey : LCE_NO_COLOR, text);
    }
    return 1;
}

int CPrintExportDlg::PrintReport(int nKind, platform::IPrintDevice* pDevice, bool bCloseJob) {
    // The report uses this dialog's layout and reading-list choice. PrintJob passes bCloseJob
    // false so chart pages can follow in the same job.
    return ::PrintReport(m_layout, pDevice, nKind, m_bPrintReadingList, bCloseJob);
}

// m_printer is reused, so the printer and file chosen stay selected for later prints in this
// dialog.
void CPrintExportDlg::OnPrint() {
    // PDF output to a file is always offered: on this system it is how a report
    // is kept. The document's name gives the file its default name.
    m_printer.setDocName(QString::fromUtf8(kReportDocumentName));
    QPrintDialog dialog(&m_printer, this);
    // Only the whole job can be printed: selection, page range and current page are turned off.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    // Cancelling the print dialog prints nothing.
    if (dialog.exec() != QDialog::Accepted)
        return;
    PrintTo(m_printer);
}

// Returns false when the page cannot be started or ended. The chart is scaled to the smaller of
// width-fit and height-fit. On a 1000 × 700 page with top 100, room is 900 × 550. A 527 × 330
// chart (aspect 0.626) gets width min(900, 878.5) = 878.5, height 550 and left 60.7.
bool CPrintExportDlg::PrintChartPage(CQtPrintDevice& device, ChartIndex index) {
    if (!device.StartPage())
        return false;
    const CChartCtrl* chart = m_pCharts[index];
    // The report's margins; the chart keeps its on-screen shape and fits both the
    // width and the height left (a landscape or short page is height-bound).
    const double margin = 50;
    const double top = m_layout.PointsToUnits(50);
    const double roomWidth = device.PageWidth() - 2 * margin;
    const double roomHeight = device.PageHeight() - top - margin;
    // The max with 1 keeps a chart that was never sized from dividing by zero.
    const double aspect = static_cast<double>(std::max(1, chart->height())) / std::max(1, chart->width());
    const double width = std::min(roomWidth, roomHeight / aspect);
    const double height = width * aspect;
    const double left = margin + (roomWidth - width) / 2;
    // In the middle of the page down as across it, within the margins.
    const double pageTop =
        std::max(top, std::min((device.PageHeight() - height) / 2, top + roomHeight - height));
    chart->Model().Render(device.Painter(), QRectF(left, pageTop, width, height), device.UnitsPerInch());
    return device.EndPage();
}

void CPrintExportDlg::ShowPrintFailure(const QPrinter& printer, const CQtPrintDevice& device) {
    // The messages are tried in order. A part file that failed to open, then an unusable parts
    // list, then a job never started, then a named PDF not written, and finally a general failure.
    const std::string reason = std::strerror(device.PartError());
    if (device.PartResult() == platform::PartResult::Failed)
        AfxMessageBox(
            FillText(g_langMessages.m_strPdfNotMade, printer.outputFileName().toStdString(), reason),
            MB_OK | MB_ICONEXCLAMATION, this);
    else if (device.PartResult() == platform::PartResult::ListUnusable)
        AfxMessageBox(FillText(g_langMessages.m_strPartsListUnusable,
                               CQtPrintDevice::PartsListIn(g_strUserDataDir), reason),
                      MB_OK | MB_ICONEXCLAMATION, this);
    else if (!m_layout.JobStarted())
        QvMessageBox(g_langMessages.m_strPrinterNotStarted, "", MB_OK, this);
    else if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        AfxMessageBox(FillText(g_langMessages.m_strPdfNotWritten, printer.outputFileName().toStdString()),
                      MB_OK | MB_ICONEXCLAMATION, this);
    else
        // A job that started and then failed: what was printed is not the whole report.
        AfxMessageBox(g_langMessages.m_strPrintingFailed, MB_OK | MB_ICONEXCLAMATION, this);
}

int CPrintExportDlg::PrintTo(QPrinter& printer) {
    // Reset on each call so a previous answer never carries over.
    m_bPrintReadingList = 0;
    const bool total = m_pChecks[0]->isChecked();
    const bool summary = m_pChecks[1]->isChecked();
    const bool charts[3] = {m_pChecks[2]->isChecked(), m_pChecks[3]->isChecked(), m_pChecks[4]->isChecked()};
    // Nothing ticked: no job, and no empty file.
    if (!total && !summary && !charts[0] && !charts[1] && !charts[2])
        return 0;
    // An invalid printer is reported to the user before any job is opened.
    if (!printer.isValid()) {
        QvMessageBox(g_langMessages.m_strPrinterNotStarted, "", MB_OK, this);
        return -1;
    }

    const size_t n = g_dataManager.m_vecPeriodReadings.size();
    int kind = 0;
    // With the total report ticked, 100 or more readings prompt a question and fewer are listed
    // without asking. A summary alone asks whenever there is at least one reading, and with none
    // the list stays off.
    if (total) {
        if (n >= kManyReadings)
            m_bPrintReadingList = AfxMessageBox(QuestionText(37) + QuestionText(38), MB_YESNO, this) == IDYES;
        else
            m_bPrintReadingList = 1;
        // The total report ticked together with the summary gives REPORT_BOTH.
        kind = summary ? REPORT_BOTH : REPORT_TOTAL;
    } else if (summary) {
        if (n >= 1)
            m_bPrintReadingList = AfxMessageBox(QuestionText(38), MB_YESNO, this) == IDYES;
        kind = REPORT_SUMMARY;
    }
    // Kind 0 means only charts were ticked.
    return PrintJob(printer, kind, charts);
}

int CPrintExportDlg::PrintJob(QPrinter& printer, int nKind, const bool charts[3]) {
    // Report and charts share this one device, and so one job and one output file.
    CQtPrintDevice device(&printer, kReportMinimumWidth);
    // A PDF job's temporary file is named in the user data folder while it runs,
    // so that a kill does not leave it beside the chosen file for good.
    device.SetPartsList(CQtPrintDevice::PartsListIn(g_strUserDataDir));
    int result = 1;
    // A report opens the job itself. With charts only, the layout is opened and the document
    // started here, and a failure at either step aborts.
    if (nKind != 0) {
        result = PrintReport(nKind, &device, false);
    } else if (m_layout.Open(&device) != 0 || m_layout.StartDoc(kReportDocumentName) != 0) {
        m_layout.AbortDoc();
        result = -1;
    }
    // Charts print in ChartIndex order. The loop stops at the first page that fails.
    for (int i = 0; i < 3 && result == 1; ++i) {
        if (charts[i] && !PrintChartPage(device, static_cast<ChartIndex>(i))) {
            m_layout.AbortDoc();
            result = -1;
        }
    }
    // EndDoc runs only when every page succeeded. A failed job was already aborted.
    if (result == 1 && m_layout.EndDoc() != 0)
        result = -1;
    // Any failure is shown to the user once and returns -1.
    if (result != 1) {
        ShowPrintFailure(printer, device);
        return -1;
    }
    return 1;
}
