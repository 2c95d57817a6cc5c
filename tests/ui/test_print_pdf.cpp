// The report printed to a PDF file through the Qt print device, read back with
// the poppler tools: page count, texts, and pixels of the rules.

#include <gtest/gtest.h>

#include <QImage>
#include <QPrinter>

#include <algorithm>
#include <string>
#include <vector>

#include "core/data_manager.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "core/statistics_tables.h"
#include "platform/qt/qt_print_device.h"
#include "printing/print_layout.h"
#include "report/printed_report.h"
#include "tests/test_support.h"
#include "tests/ui/print_faults.h"
#include "tests/ui/test_print_tools.h"

namespace {

using qvtest::PdfPage;
using qvtest::PdfPages;

using qvtest::Listing;

void SetUpPrinter(QPrinter& printer, const std::string& file) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(file));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// The profile, language and period the report reads, given back afterwards.
class ReportInputs {
public:
    ReportInputs()
        : m_profile(g_dataManager.m_profile), m_lang(g_nCurrentLang), m_start(PeriodState::m_dtStart),
          m_days(PeriodState::m_nDayCount) {
        g_nCurrentLang = 1;
        g_dataManager.m_profile.m_nDateFormat = 0;
        g_dataManager.m_profile.m_bMmol = 0;
        PeriodState::m_dtStart.SetDate(2011, 3, 1);
        PeriodState::m_nDayCount = 90;
        g_slotDayStats[2][0].m_nMean = 600;
        g_dayStats[0].m_nMean = 345;
    }
    ~ReportInputs() {
        g_dataManager.m_profile = m_profile;
        g_nCurrentLang = m_lang;
        PeriodState::m_dtStart = m_start;
        PeriodState::m_nDayCount = m_days;
        g_slotDayStats[2][0].m_nMean = 0;
        g_dayStats[0].m_nMean = 0;
    }

private:
    UserProfile m_profile;
    int m_lang;
    COleDateTime m_start;
    int m_days;
};

// A printer set up for one PDF file, before a device is made over it.
struct PdfPrinter {
    explicit PdfPrinter(const std::string& file) : printer(QPrinter::HighResolution) {
        SetUpPrinter(printer, file);
    }
    QPrinter printer;
};

// The printer, the report's device over it and a layout engine.
struct PdfJob : PdfPrinter {
    explicit PdfJob(const std::string& file) : PdfPrinter(file) {}
    // The daily report of the period set: 1, or -1 after a failure.
    int PrintTotalReport() { return PrintReport(layout, &device, REPORT_TOTAL, 0); }

    CQtPrintDevice device{&printer, kReportMinimumWidth};
    CPrintLayout layout;
};

// The daily report of the period set, printed whole to pdf: 1, or -1 after a failure.
int PrintTotalReport(const std::string& pdf) {
    return PdfJob(pdf).PrintTotalReport();
}

} // namespace

TEST(PrintPdf, ReportTextsPagesAndRulesInThePdf) {
    if (!qvtest::HavePopplerTools())
        GTEST_SKIP() << "poppler-utils are not installed";
    qvtest::TempDir dir;
    const std::string pdf = dir.file("report.pdf");
    ReportInputs inputs;
    PdfJob job(pdf);
    ASSERT_EQ(job.PrintTotalReport(), 1);

    EXPECT_EQ(PdfPages(pdf), 3);
    const std::string text = qvtest::PdfText(pdf);
    for (const char* s : {"Blood Glucose Report", "(Term : 2011-03-02 ~ 2011-05-30 )", "B(morning)",
                          "2011-05-30", "Hi", "345"})
        EXPECT_NE(text.find(s), std::string::npos) << s;

    // Page 1 at 100 dpi: the yellow head rule runs across the page.
    const QImage page = PdfPage(dir, pdf, 1);
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.width(), 827); // A4, 210 mm
    int yellowRow = -1;
    for (int y = 0; y < page.height() / 4 && yellowRow < 0; ++y) {
        const QColor c = page.pixelColor(page.width() / 2, y);
        if (c.red() > 200 && c.green() > 170 && c.green() < 230 && c.blue() < 80)
            yellowRow = y;
    }
    ASSERT_GE(yellowRow, 0);
    int yellowFrom = -1, yellowTo = -1;
    for (int x = 0; x < page.width(); ++x) {
        const QColor c = page.pixelColor(x, yellowRow);
        if (c.red() > 200 && c.blue() < 80) {
            if (yellowFrom < 0)
                yellowFrom = x;
            yellowTo = x;
        }
    }
    // 50 units is 1/6 inch: the rule starts about 17 dots from the edge and stops as
    // far from the other edge.
    EXPECT_NEAR(yellowFrom, 17, 2);
    EXPECT_NEAR(yellowTo, 827 - 17, 3);
}

TEST(PrintPdf, ANarrowPrintableAreaScalesThePageDownInsteadOfCuttingTheTable) {
    if (!qvtest::HavePopplerTools())
        GTEST_SKIP() << "poppler-utils are not installed";
    qvtest::TempDir dir;
    const std::string pdf = dir.file("narrow.pdf");
    ReportInputs inputs;
    PeriodState::m_nDayCount = 5;
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer, pdf);
    // 20 mm on each side leaves 170 mm, about 2,008 units: the 2,490 must be scaled.
    printer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    CQtPrintDevice device(&printer, kReportMinimumWidth);
    CPrintLayout layout;
    ASSERT_EQ(PrintReport(layout, &device, REPORT_TOTAL, 0), 1);
    EXPECT_EQ(layout.GetPageWidth(), kReportMinimumWidth);
    EXPECT_GT(layout.GetPageHeight(), 3000);

    const QImage page = PdfPage(dir, pdf, 1);
    ASSERT_FALSE(page.isNull());
    // The printable area at 100 dpi runs from 79 to 748, 669 dots for 2,490 units:
    // the rules and the table run from unit 50 to unit 2,440, dots 92 to 735.
    int left = page.width(), right = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_NEAR(left, 92, 2);
    EXPECT_NEAR(right, 735, 2);
}

TEST(PrintPdf, AFileThatCannotBeWrittenIsAPrinterThatCannotStart) {
    ReportInputs inputs;
    PdfJob job("/nonexistent-folder/report.pdf");
    EXPECT_EQ(job.PrintTotalReport(), -1);
    EXPECT_FALSE(job.layout.JobStarted());
}

TEST(PrintPdf, ACellTextWiderThanItsColumnIsCutAtTheColumnEdges) {
    if (!qvtest::HavePopplerTools())
        GTEST_SKIP() << "poppler-utils are not installed";
    qvtest::TempDir dir;
    const std::string pdf = dir.file("clip.pdf");
    PdfJob job(pdf);
    CPrintLayout& layout = job.layout;
    ASSERT_EQ(layout.Open(&job.device), 0);
    ASSERT_EQ(layout.StartDoc("Quorvane"), 0);
    layout.AddFontSet("SYSTEM", 20, 20);
    layout.SetMargins(50, 50, 50, 50);
    layout.SetLineGap(5);
    ASSERT_EQ(layout.StartPage(), 0);
    layout.SetColumns({{200, PRINT_ALIGN_CENTER}, {600, PRINT_ALIGN_LEFT}});
    layout.SetColumnGap(40);
    layout.SetCellBorders(false);
    layout.SetRowRules(false);
    // Far wider than 200 units; the second cell fits and is not cut.
    layout.PrintRow(0, "WWWWWWWWWWWWWWWWWWWW|MMMM");
    ASSERT_EQ(layout.EndPage(), 0);
    ASSERT_EQ(layout.EndDoc(), 0);

    const QImage page = PdfPage(dir, pdf, 1);
    ASSERT_FALSE(page.isNull());
    // The first column runs from unit 60 to 260, the second starts at 300: at 100
    // dpi (a unit is 0.332 dots here) dots 20 to 86 and from 100 on.
    std::vector<int> darkColumns(page.width(), 0);
    for (int y = 0; y < page.height() / 4; ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128)
                ++darkColumns[x];
    for (int x = 0; x < page.width(); ++x) {
        if (darkColumns[x] > 0) {
            EXPECT_TRUE((x >= 19 && x <= 87) || (x >= 99 && x <= 99 + 200)) << x;
        }
    }
    EXPECT_GT(darkColumns[20] + darkColumns[21], 0);   // the cut text reaches the left edge...
    EXPECT_GT(darkColumns[85] + darkColumns[86], 0);   // ...and the right one
    EXPECT_GT(darkColumns[101] + darkColumns[102], 0); // the second cell is drawn
}

TEST(PrintPdf, AFileThatCouldNotBeWrittenWholeIsAFailedJob) {
    if (!qvtest::FileExists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    ReportInputs inputs;
    // Every write fails, as on a full disk.
    PdfJob job("/dev/full");
    EXPECT_EQ(job.PrintTotalReport(), -1);
    EXPECT_TRUE(job.layout.JobStarted());
    EXPECT_TRUE(qvtest::FileExists("/dev/full")); // only a plain file is removed
}

TEST(PrintPdf, AJobCutShortLeavesTheEarlierReportUntouched) {
    if (!qvtest::HavePopplerTools())
        GTEST_SKIP() << "poppler-utils are not installed";
    qvtest::TempDir dir;
    const std::string pdf = dir.file("report.pdf");
    ReportInputs inputs;
    PeriodState::m_nDayCount = 5;
    ASSERT_EQ(PrintTotalReport(pdf), 1);
    const std::string before = qvtest::ReadWholeFile(pdf);
    ASSERT_NE(before.find("%%EOF"), std::string::npos);

    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer, pdf);
    {
        CQtPrintDevice device(&printer, kReportMinimumWidth);
        CPrintLayout layout;
        ASSERT_EQ(layout.Open(&device), 0);
        ASSERT_EQ(layout.StartDoc("Quorvane"), 0);
        layout.AddFontSet("SYSTEM", 20, 20);
        ASSERT_EQ(layout.StartPage(), 0);
        layout.SetColumns({{600, PRINT_ALIGN_LEFT}});
        layout.PrintRow(0, "a page of the new job");
        ASSERT_EQ(layout.EndPage(), 0);
        // What a kill at this moment leaves: the earlier report, whole.
        EXPECT_TRUE(qvtest::ReadWholeFile(pdf) == before);
        layout.AbortDoc();
    }
    EXPECT_TRUE(qvtest::ReadWholeFile(pdf) == before);
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"report.pdf"});
    EXPECT_EQ(printer.outputFileName().toStdString(), pdf);

    // A job that ends whole replaces it, through the same printer.
    PeriodState::m_nDayCount = 90;
    CQtPrintDevice device(&printer, kReportMinimumWidth);
    CPrintLayout layout;
    ASSERT_EQ(PrintReport(layout, &device, REPORT_TOTAL, 0), 1);
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"report.pdf"});
    EXPECT_EQ(PdfPages(pdf), 3);
}

TEST(PrintPdf, OnAFullDiskTheJobFailsAndTheEarlierReportStays) {
    qvtest::TempDir dir;
    const std::string folder = dir.file("disk");
    qvtest::SmallDisk disk(folder, "size=1m");
    if (!disk.Mounted())
        GTEST_SKIP() << "a small disk takes root to mount";
    const std::string pdf = folder + "/report.pdf";
    ReportInputs inputs;
    PeriodState::m_nDayCount = 5;
    ASSERT_EQ(PrintTotalReport(pdf), 1);
    const std::string before = qvtest::ReadWholeFile(pdf);
    qvtest::FillDisk(folder);

    // A longer report than the one it would replace.
    PeriodState::m_nDayCount = 90;
    EXPECT_EQ(PrintTotalReport(pdf), -1);
    EXPECT_TRUE(qvtest::ReadWholeFile(pdf) == before);
    EXPECT_EQ(Listing(folder), (std::vector<std::string>{"filler", "report.pdf"}));
}
