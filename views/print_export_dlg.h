#pragma once
// The modal "Print & Export" dialog: the current user's statistics for a period
// of its own, as a summary list, a per-day list and three charts, and printing
// of the text report and of the ticked charts.
//
// One print job holds everything: the report's pages, then one page per ticked
// chart, on the printer or PDF file chosen in the print dialog.

#include <QDialog>
#include <QPrinter>

#include "controls/background_painter.h"
#include "platform/win_types.h"
#include "printing/print_layout.h"

class CChartCtrl;
class CDateTimeEditCtrl;
class CImageButton;
class CListCtrlExt;
class CPeriodSelection;
class QCheckBox;
class QComboBox;
class QLabel;

namespace platform {
class IPrintDevice;
}

class CPrintExportDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDC_TOTAL_DATA = 1181;
    static constexpr int IDC_SUMMARY_DATA = 1182;
    static constexpr int IDC_BY_DATE = 1183;
    static constexpr int IDC_BY_TIME = 1184;
    static constexpr int IDC_BY_MEAL = 1185;
    static constexpr int IDC_PERIOD = 1095;
    static constexpr int IDC_START = 1086;
    static constexpr int IDC_END = 1087;
    static constexpr int IDC_SEARCH = 1060;
    static constexpr int IDC_PRINT = 1167;
    static constexpr int IDC_CLOSE = 1168;
    static constexpr int IDC_DAILY_LIST = 1179;
    static constexpr int IDC_SUMMARY_LIST = 1180;
    static constexpr int IDC_CHART_BY_DATE = 1176;
    static constexpr int IDC_CHART_BY_TIME = 1186;
    static constexpr int IDC_CHART_BY_MEAL = 1178;

    // The charts in print order.
    enum ChartIndex { CHART_BY_DATE = 0, CHART_BY_TIME = 1, CHART_BY_MEAL = 2 };

    explicit CPrintExportDlg(QWidget* parent = nullptr);
    ~CPrintExportDlg() override;

    // What a screen's Print button does: the dialog, modal; when it has closed,
    // the screen computes its own period again (the dialog computed another).
    static void RunFor(QWidget* screen, CPeriodSelection* screenSelection);

    void OnPeriodChanged();
    void OnSearch();
    // The print dialog, then the print job on the printer chosen there.
    void OnPrint();
    // The print job on printer, as the check boxes ask: returns 1 when it was
    // printed, 0 when nothing was to be printed, -1 after a failure (told to the user).
    int PrintTo(QPrinter& printer);
    // The job itself, without questions: the report of kind nKind (0: none) with
    // the reading list as m_bPrintReadingList says, then the charts whose flags
    // are set (by date, by time of day, before and after meals).
    int PrintJob(QPrinter& printer, int nKind, const bool charts[3]);

    int FillSummaryList();
    int FillDailyList();
    void FillDateChart();
    void FillTimeSlotChart();
    void FillMealtimeChart();
    // The days of the computed period and the current user's readings of them
    // (CollectPeriodReadings of the printed report).
    void CollectPeriodReadings();
    // Everything the dialog shows, from the statistics tables as they are now.
    void Refill();

    // The report on a device, as PrintReport of the printed report does it, with
    // this dialog's engine and reading-list choice.
    int PrintReport(int nKind, platform::IPrintDevice* pDevice, bool bCloseJob = true);

    QPrinter& Printer() { return m_printer; }
    QCheckBox* CheckBox(int nId) const;
    QComboBox* PeriodCombo() const { return m_pPeriod; }
    CDateTimeEditCtrl* StartPicker() const { return m_pStart; }
    CDateTimeEditCtrl* EndPicker() const { return m_pEnd; }
    CImageButton* SearchButton() const { return m_pSearch; }
    CImageButton* PrintButton() const { return m_pPrint; }
    CImageButton* CloseButton() const { return m_pClose; }
    CListCtrlExt* SummaryList() const { return m_pSummaryList; }
    CListCtrlExt* DailyList() const { return m_pDailyList; }
    CChartCtrl* Chart(ChartIndex index) const { return m_pCharts[index]; }
    CPrintLayout& Layout() { return m_layout; }

    int m_bPrintReadingList = 0;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnInitDialog();
    void ShowPrintFailure(const QPrinter& printer, const class CQtPrintDevice& device);
    // One page with the chart in its on-screen shape, as large as the printable
    // area's width and height allow, centred on the page.
    bool PrintChartPage(class CQtPrintDevice& device, ChartIndex index);

    QCheckBox* m_pChecks[5];
    QLabel* m_pPeriodLabel;
    QComboBox* m_pPeriod;
    CDateTimeEditCtrl* m_pStart;
    QLabel* m_pTilde;
    CDateTimeEditCtrl* m_pEnd;
    CImageButton* m_pSearch;
    CImageButton* m_pPrint;
    CImageButton* m_pClose;
    CListCtrlExt* m_pDailyList;
    CListCtrlExt* m_pSummaryList;
    CChartCtrl* m_pCharts[3];
    CPeriodSelection* m_pSelection;
    CBackgroundPainter m_background;
    CPrintLayout m_layout;
    QPrinter m_printer;
};
