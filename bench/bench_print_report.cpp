// The largest print job: a report of both kinds over 1,096 days with the list of
// its readings (six a day, 6,576 rows) and the three charts, to a PDF file.
// The peak resident memory of the process is reported as a counter (MB).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPrinter>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/data_manager.h"
#include "core/globals.h"
#include "core/statistics_tables.h"
#include "platform/ole_date_time.h"
#include "platform/text_format.h"
#include "report/printed_report.h"
#include "views/print_export_dlg.h"

namespace {

constexpr int kDays = 1096;
constexpr int kPerDay = 6;
// Every reading date is counted back from this last day, so the newest readings fall on it.
const COleDateTime kLastDay(2011, 12, 31, 0, 0, 0);

void FillReadings() {
    std::vector<ReadingRecord> readings;
    for (int d = 0; d < kDays; ++d) {
        // Day d is d days before 31 December 2011, formatted as eight digits, year first.
        const std::string date = (kLastDay - COleDateTimeSpan(static_cast<double>(d))).Format("%Y%m%d");
        for (int k = 0; k < kPerDay; ++k) {
            ReadingRecord r;
            r.m_strCode = "121";
            // The meal code cycles through 0 to 4 over each day's readings and shifts by one each
            // day.
            r.m_nMealCode = (d + k) % 5;
            // The hours are 5, 8, 11, 14, 17 and 20. For example, d = 0 and k = 2 gives hour 11,
            // minute 14, and appends "1114" to the date.
            r.m_strDateTime = date + platform::Format("%02d%02d", 3 * k + 5, (7 * k + d) % 60);
            // The values run from 40 to 439 and always take three digits.
            r.m_strValue = platform::Format("%03d", 40 + (d * 37 + k * 53) % 400);
            readings.push_back(r);
        }
    }
    // The readings are sorted with ReadingGreater before they are handed over, the same order the
    // other benchmarks give ReplaceReadings.
    std::sort(readings.begin(), readings.end(), ReadingGreater);
    g_dataManager.ReplaceReadings(std::move(readings));
    g_dataManager.m_profile.SetMissingFileDefaults();
}

// The 1,096 days that end with the newest reading.
void ComputePeriod() {
    const COleDateTime end = kLastDay;
    // The period starts 1,096 days before the last day. The check after Refill confirms that the
    // computed period holds 1,096 days and all 6,576 readings.
    const COleDateTime start = end - COleDateTimeSpan(static_cast<double>(kDays));
    PeriodState::m_nFromYear = start.GetYear();
    PeriodState::m_nFromMonth = start.GetMonth();
    PeriodState::m_nFromDay = start.GetDay();
    PeriodState::m_nToYear = end.GetYear();
    PeriodState::m_nToMonth = end.GetMonth();
    PeriodState::m_nToDay = end.GetDay();
    PeriodState::m_bExplicit = 1;
    g_dataManager.CalcStatistics();
}

// ru_maxrss only grows, so the figure covers the set-up and every iteration, not just the last
// job.
double PeakRssMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0; // kilobytes on Linux
}

void BM_PrintThreeYearsWithListAndChartsToPdf(benchmark::State& state) {
    FillReadings();
    g_nCurrentLang = 1;
    CPrintExportDlg dialog;
    ComputePeriod();
    dialog.Refill();
    // The period is checked once before the loop, so a wrong period cannot be timed as a valid
    // print job.
    if (PeriodState::m_nDayCount != kDays || g_dataManager.m_vecPeriodReadings.size() != kDays * kPerDay) {
        state.SkipWithError("the period was not computed");
        return;
    }
    // The process id keeps concurrent runs from writing to the same PDF.
    const std::string file = "/tmp/quorvane-bench-report-" + std::to_string(getpid()) + ".pdf";
    const bool charts[3] = {true, true, true};
    int pages = 0;
    for (auto _ : state) {
        // A new printer is made for each iteration, so every job writes a complete new PDF over
        // the same file.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(file));
        dialog.m_bPrintReadingList = 1;
        if (dialog.PrintJob(printer, REPORT_BOTH, charts) != 1) {
            state.SkipWithError("the print job failed");
            break;
        }
        // Only the last iteration's count survives the loop to be reported.
        pages = dialog.Layout().GetPageCount() + 3;
    }
    std::remove(file.c_str());
    state.counters["pages"] = pages;
    state.counters["peak_rss_MB"] = PeakRssMegabytes();
}
// Three iterations are fixed because each job prints the whole three-year report.
BENCHMARK(BM_PrintThreeYearsWithListAndChartsToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    // The last argument 0 keeps a QT_QPA_PLATFORM already set in the environment. The other
    // benchmark programs overwrite it.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
