#pragma once
// The printed report of the current user for the period last computed: the
// particulars, legends, the daily table, the summary table and, on request, the
// list of the period's readings, laid out by the print layout engine.

#include "platform/print_device.h"
#include "printing/print_layout.h"

// Report kinds.
inline constexpr int REPORT_TOTAL = 1;   // daily table
inline constexpr int REPORT_SUMMARY = 2; // summary table
inline constexpr int REPORT_BOTH = 3;    // summary table, then daily table

// The widest line of the report: the daily table ends 2,440 units from the
// page's left edge; with the right margin it needs 2,490 across the page.
inline constexpr int kReportMinimumWidth = 2490;

// The document's name in print queues.
inline constexpr const char* kReportDocumentName = "Quorvane";

// Prints the report through layout onto pDevice: 1 when every page was taken,
// -1 when the job could not start or a page was refused (the job is then
// dropped). With bCloseJob false the job stays open after the last report page
// so that more pages (the charts) can follow in the same job; the caller ends it.
int PrintReport(CPrintLayout& layout, platform::IPrintDevice* pDevice, int nKind, int bPrintReadingList,
                bool bCloseJob = true);

// The days of the period last computed, as "YYYYMMDD" texts, into the data
// manager's m_vecPeriodDates, and the current user's readings of those days, in
// their order, into m_vecPeriodReadings: the report's list of readings.
void CollectPeriodReadings();

// Page callback: the report title at the head of every page, a rule at its foot.
void ReportPageCallback(CPrintLayout* pLayout, int nPage, int bHeader);
