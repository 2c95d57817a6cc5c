// The Print & Export dialog: its own default period on opening, the lists, the
// reading-list question, and print jobs to PDF files through the print dialog.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>

#include <cstdlib>
#include <memory>
#include <string>
#include <sys/mount.h>
#include <vector>

#include "charts/chart_ctrl.h"
#include "controls/date_time_edit_ctrl.h"
#include "controls/image_button.h"
#include "controls/list_ctrl_ext.h"
#include "core/data_manager.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "core/statistics_tables.h"
#include "platform/file_io.h"
#include "platform/qt/qt_print_device.h"
#include "platform/text_format.h"
#include "tests/test_support.h"
#include "tests/ui/print_faults.h"
#include "tests/ui/test_print_tools.h"
#include "tests/ui/ui_test_support.h"
#include "views/period_selection.h"
#include "views/print_export_dlg.h"
#include "views/tevrin_all_data_view.h"
#include "views/tevrin_graph1_view.h"
#include "views/tevrin_graph2_view.h"
#include "views/tevrin_graph3_view.h"
#include "views/tevrin_summary_view.h"

namespace {

ReadingRecord Reading(const COleDateTime& day, int hour, int value) {
    ReadingRecord r;
    r.m_strCode = "001";
    r.m_strDateTime = day.Format("%Y%m%d") + platform::Format("%02d00", hour);
    r.m_nMealCode = 1;
    r.m_strValue = platform::Format("%03d", value);
    return r;
}

class PrintExportDlgTest : public ::testing::Test {
protected:
    PrintExportDlgTest() : m_lang(g_nCurrentLang), m_tp(g_langTotalPrint), m_ss(g_langSummarySet) {
        qvtest::UseTestFolders(m_env);
        g_nCurrentLang = 1;
        g_langTotalPrint = CLangTotalPrint();
        g_langSummarySet = CLangSummarySet();
        g_dataManager.m_profile = UserProfile();
        g_dataManager.m_profile.m_nDateFormat = 0;
        g_dataManager.m_profile.m_bMmol = 0;
        g_dataManager.m_profile.m_nLimit[LIMIT_LOW] = 70;
        g_dataManager.m_profile.m_nLimit[LIMIT_HIGH] = 180;
        g_strCurrentUser = "anna";
    }
    ~PrintExportDlgTest() override {
        g_nCurrentLang = m_lang;
        g_langTotalPrint = m_tp;
        g_langSummarySet = m_ss;
    }

    // n readings (at most 113) in the default period that ends on 31 March 2011:
    // one 600 on the 31st, the others from the 30th back, four a day at 20, 16, 12
    // and 8 o'clock; then one on 2 March, outside it, and one 200 days earlier.
    void SetReadings(int n) {
        std::vector<ReadingRecord> all;
        const COleDateTime last(2011, 3, 31, 0, 0, 0);
        all.push_back(Reading(last, 8, 600));
        for (int i = 1; i < n; ++i) {
            const COleDateTime day = last - COleDateTimeSpan(static_cast<double>(1 + (i - 1) / 4));
            all.push_back(Reading(day, 20 - 4 * ((i - 1) % 4), 120));
        }
        all.push_back(Reading(COleDateTime(2011, 3, 2, 0, 0, 0), 12, 150));
        all.push_back(Reading(last - COleDateTimeSpan(200.0), 12, 150));
        g_dataManager.ReplaceReadings(std::move(all));
    }

    qvtest::IsolatedEnvironment m_env;
    qvtest::ReportGlobals m_globals;
    qvtest::TempDir m_dir;

private:
    int m_lang;
    CLangTotalPrint m_tp;
    CLangSummarySet m_ss;
};

void OnlyTicked(CPrintExportDlg& dlg, std::initializer_list<int> ids) {
    for (int id : {CPrintExportDlg::IDC_TOTAL_DATA, CPrintExportDlg::IDC_SUMMARY_DATA,
                   CPrintExportDlg::IDC_BY_DATE, CPrintExportDlg::IDC_BY_TIME, CPrintExportDlg::IDC_BY_MEAL})
        dlg.CheckBox(id)->setChecked(std::find(ids.begin(), ids.end(), id) != ids.end());
}

void ToPdf(CPrintExportDlg& dlg, const std::string& file) {
    dlg.Printer().setOutputFormat(QPrinter::PdfFormat);
    dlg.Printer().setOutputFileName(QString::fromStdString(file));
}

} // namespace

TEST_F(PrintExportDlgTest, OpensOnTheDefaultPeriodWhateverTheScreenShowed) {
    SetReadings(99);
    // The opening screen showed a year.
    PeriodState::m_nFromYear = 2010, PeriodState::m_nFromMonth = 3, PeriodState::m_nFromDay = 31;
    PeriodState::m_nToYear = 2011, PeriodState::m_nToMonth = 3, PeriodState::m_nToDay = 31;
    PeriodState::m_bExplicit = 1;
    g_dataManager.CalcStatistics();
    ASSERT_EQ(PeriodState::m_nDayCount, 365);

    CPrintExportDlg dlg;
    EXPECT_EQ(dlg.PeriodCombo()->currentIndex(), 1);
    EXPECT_EQ(dlg.PeriodCombo()->currentText().toStdString(), "4 weeks");
    EXPECT_EQ(dlg.PeriodCombo()->count(), 7);
    EXPECT_EQ(dlg.StartPicker()->GetWindowText(), "2011-3-3");
    EXPECT_EQ(dlg.EndPicker()->GetWindowText(), "2011-3-31");
    EXPECT_TRUE(dlg.CheckBox(CPrintExportDlg::IDC_TOTAL_DATA)->isChecked());
    EXPECT_FALSE(dlg.CheckBox(CPrintExportDlg::IDC_SUMMARY_DATA)->isChecked());
    EXPECT_EQ(dlg.CheckBox(CPrintExportDlg::IDC_BY_MEAL)->text().toStdString(), " before/after meal");

    EXPECT_EQ(PeriodState::m_nDayCount, 29);
    const auto& dates = g_dataManager.m_vecPeriodDates;
    ASSERT_EQ(dates.size(), 29u);
    EXPECT_EQ(dates.front(), "20110303");
    EXPECT_EQ(dates.back(), "20110331");
    EXPECT_EQ(g_dataManager.m_vecPeriodReadings.size(), 99u);
    EXPECT_EQ(g_dataManager.m_vecPeriodReadings.front().m_strDateTime, "201103310800");

    // The per-day list: 29 rows, the 31st's mean of 600 as "Hi", a day without
    // readings empty.
    CListCtrlExt* daily = dlg.DailyList();
    ASSERT_EQ(daily->GetItemCount(), 29);
    EXPECT_EQ(daily->GetItemText(0, 0), "1");
    EXPECT_EQ(daily->GetItemText(0, 1), "2011-03-03");
    EXPECT_EQ(daily->GetItemText(28, 1), "2011-03-31");
    EXPECT_EQ(daily->GetItemText(28, 10), "Hi");
    EXPECT_EQ(daily->GetItemText(27, 10), "120");
    CListCtrlExt* summary = dlg.SummaryList();
    ASSERT_EQ(summary->GetItemCount(), 6);
    EXPECT_EQ(summary->GetItemText(3, 0), "Excess (>180) ");
    EXPECT_EQ(summary->GetItemText(4, 0), "target (70~180) ");
    EXPECT_EQ(summary->GetItemText(5, 0), "Below (<70) ");
    // No reading before 5 o'clock: the early-morning cells stay empty, as on the screen.
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(summary->GetItemText(row, 1), "") << row;

    // "1 year": the readings of that year, the one 200 days back among them.
    dlg.PeriodCombo()->setCurrentIndex(4);
    dlg.OnPeriodChanged();
    EXPECT_EQ(PeriodState::m_nDayCount, 365);
    EXPECT_EQ(g_dataManager.m_vecPeriodReadings.size(), 101u);
    EXPECT_EQ(dlg.StartPicker()->GetWindowText(), "2011-3-3"); // the pickers keep their texts
}

TEST_F(PrintExportDlgTest, ReadingListQuestionByCountAndKind) {
    if (!qvtest::HavePopplerTools())
        GTEST_SKIP() << "poppler-utils are not installed";
    const std::string listTitle = "Blood Glucose data(total)";
    const struct {
        int readings;
        std::initializer_list<int> ticked;
        std::string question; // empty: none asked
        bool answerYes;
        bool listed;
    } cases[] = {
        {99, {CPrintExportDlg::IDC_TOTAL_DATA, CPrintExportDlg::IDC_SUMMARY_DATA}, "", true, true},
        {100,
         {CPrintExportDlg::IDC_TOTAL_DATA, CPrintExportDlg::IDC_SUMMARY_DATA},
         qvtest::ShownQuestionTexts({37, 38}),
         false,
         false},
        {100, {CPrintExportDlg::IDC_TOTAL_DATA}, qvtest::ShownQuestionTexts({37, 38}), true, true},
        {3, {CPrintExportDlg::IDC_SUMMARY_DATA}, qvtest::ShownQuestionTexts({38}), true, true},
    };
    int run = 0;
    for (const auto& c : cases) {
        SetReadings(c.readings);
        CPrintExportDlg dlg;
        OnlyTicked(dlg, c.ticked);
        const std::string pdf = m_dir.file("report" + std::to_string(++run) + ".pdf");
        ToPdf(dlg, pdf);
        std::vector<std::string> asked;
        qvtest::ModalAnswerer answerer([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box)
                return false;
            asked.push_back(box->text().toStdString());
            box->button(c.answerYes ? QMessageBox::Yes : QMessageBox::No)->click();
            return true;
        });
        EXPECT_EQ(dlg.PrintTo(dlg.Printer()), 1) << run;
        EXPECT_EQ(asked,
                  c.question.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.question})
            << run;
        const std::string text = qvtest::PdfText(pdf);
        EXPECT_EQ(text.find(listTitle) != std::string::npos, c.listed) << run;
        EXPECT_NE(text.find("Blood Glucose Report"), std::string::npos) << run;
    }
}

TEST_F(PrintExportDlgTest, NothingTickedIsNoJobAndNoFile) {
    SetReadings(10);
    CPrintExportDlg dlg;
    OnlyTicked(dlg, {});
    const std::string pdf = m_dir.file("none.pdf");
    ToPdf(dlg, pdf);
    EXPECT_EQ(dlg.PrintTo(dlg.Printer()), 0);
    EXPECT_FALSE(qvtest::FileExists(pdf));
}

TEST_F(PrintExportDlgTest, APrinterThatCannotStartOrFailsDuringTheJobIsTold) {
    SetReadings(10);
    const struct {
        const char* file;
        std::string told;
    } cases[] = {
        {"/nonexistent-folder/report.pdf", "The PDF file /nonexistent-folder/report.pdf cannot be written "
                                           "there (No such file or directory).\nA "
                                           "file of that name from before is left as it was."},
        // Every write fails, as on a full disk.
        {"/dev/full", FillText(g_langMessages.m_strPdfNotWritten, "/dev/full")},
    };
    for (const auto& c : cases) {
        if (std::string(c.file) == "/dev/full" && !qvtest::FileExists(c.file))
            continue;
        CPrintExportDlg dlg;
        ToPdf(dlg, c.file);
        qvtest::ModalAnswerer answerer;
        EXPECT_EQ(dlg.PrintTo(dlg.Printer()), -1) << c.file;
        EXPECT_EQ(answerer.texts(), std::vector<std::string>{c.told}) << c.file;
    }
    EXPECT_FALSE(qvtest::FileExists("/nonexistent-folder/report.pdf"));
}

TEST_F(PrintExportDlgTest, AJobThatCannotMakeItsFileSaysWhyAndKeepsTheEarlierOne) {
    SetReadings(10);
    const std::string folder = m_dir.file("reports");
    qvtest::SmallDisk disk(folder, "size=256k");
    if (!disk.Mounted())
        GTEST_SKIP() << "a read-only disk takes root to mount";
    qvtest::WriteWholeFile(folder + "/report.pdf", "the earlier report");
    const std::string list = CQtPrintDevice::PartsListIn(g_strUserDataDir);
    // A list far larger than any a job writes is not read, and so not used.
    const std::string tooLarge(1100000, '\n');
    const struct {
        const char* what;
        bool readOnly;
        std::string list;
        std::string told;
    } cases[] = {
        {"a read-only folder", true, "",
         "The PDF file " + folder +
             "/report.pdf cannot be written there (Read-only file system).\nA file of that "
             "name from before is left as it was."},
        {"a parts list that cannot be read", false, tooLarge,
         "The list " + list +
             " of the files that unfinished saves leave behind cannot be read or written (File "
             "too large).\nIt is kept as it is, and no file is saved until the list can be used."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.list.empty())
            qvtest::WriteWholeFile(list, c.list);
        ASSERT_EQ(
            ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | (c.readOnly ? MS_RDONLY : 0), nullptr), 0);
        CPrintExportDlg dlg;
        ToPdf(dlg, folder + "/report.pdf");
        qvtest::ModalAnswerer answerer;
        EXPECT_EQ(dlg.PrintTo(dlg.Printer()), -1);
        EXPECT_EQ(answerer.texts(), std::vector<std::string>{c.told});
        ASSERT_EQ(::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT, nullptr), 0);
        EXPECT_EQ(qvtest::Listing(folder), std::vector<std::string>{"report.pdf"});
        EXPECT_EQ(qvtest::ReadWholeFile(folder + "/report.pdf"), "the earlier report");
        if (!c.list.empty()) {
            EXPECT_TRUE(qvtest::ReadWholeFile(list) == c.list) << "the list changed";
        }
    }
}

namespace {

// Answers the standard print dialog with its Print button, as it stands.
bool AcceptPrintDialog(QWidget* w) {
    auto* print = qobject_cast<QPrintDialog*>(w);
    if (!print)
        return false;
    print->accept();
    return true;
}

} // namespace

TEST_F(PrintExportDlgTest, AJobAfterAFailedOneInTheSameDialogPrintsWhole) {
    if (!qvtest::HavePopplerTools())
        GTEST_SKIP() << "poppler-utils are not installed";
    SetReadings(10);
    const std::string fullFolder = m_dir.file("full");
    qvtest::SmallDisk disk(fullFolder, "size=256k");
    if (disk.Mounted())
        qvtest::FillDisk(fullFolder);
    const struct {
        const char* what;
        std::string file;
        bool sizeLimit; // writes past 4 KB fail, as on a full disk
        bool available;
    } cases[] = {
        {"a device that takes no bytes", "/dev/full", false, qvtest::FileExists("/dev/full")},
        {"a file that may not grow", m_dir.file("limited.pdf"), true, true},
        {"a full disk", fullFolder + "/report.pdf", false, disk.Mounted()},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.available)
            continue;
        CPrintExportDlg dlg;
        ToPdf(dlg, c.file);
        qvtest::ModalAnswerer answerer(AcceptPrintDialog);
        {
            std::unique_ptr<qvtest::FileSizeLimit> limit;
            if (c.sizeLimit)
                limit = std::make_unique<qvtest::FileSizeLimit>(4096);
            QTest::mouseClick(dlg.PrintButton(), Qt::LeftButton);
        }
        ASSERT_EQ(answerer.texts(),
                  std::vector<std::string>{FillText(g_langMessages.m_strPdfNotWritten, c.file)});

        // The disk has room again, or the next file is on one that has.
        const std::string next = m_dir.file("next" + std::to_string(++run) + ".pdf");
        ToPdf(dlg, next);
        QTest::mouseClick(dlg.PrintButton(), Qt::LeftButton);
        EXPECT_EQ(answerer.texts().size(), 1u) << answerer.texts().back();
        EXPECT_EQ(qvtest::PdfPages(next), 2);
        EXPECT_NE(qvtest::PdfText(next).find("(Term : 2011-03-03 ~ 2011-03-31 )"), std::string::npos);
    }
    EXPECT_FALSE(qvtest::FileExists(m_dir.file("limited.pdf")));
}

TEST_F(PrintExportDlgTest, WhatAKilledJobLeftBesideItsFileGoesWithTheNextJobIntoThatFolder) {
    if (!qvtest::HavePopplerTools())
        GTEST_SKIP() << "poppler-utils are not installed";
    SetReadings(10);
    const std::string folder = m_dir.file("reports");
    ASSERT_TRUE(platform::EnsureFolder(folder));
    // The user's own files, of the same look as the program's but not made by it.
    qvtest::WriteWholeFile(folder + "/notes.pdf.tmp-Ab12Cd", "mine");
    qvtest::WriteWholeFile(folder + "/march.pdf", "the March report");
    const std::vector<std::string> dataFolder = qvtest::Listing(g_strUserDataDir);
    qvtest::LeaveKilledPdfJob(folder + "/march.pdf", CQtPrintDevice::PartsListIn(g_strUserDataDir));
    const std::vector<std::string> killed = qvtest::Listing(folder);
    ASSERT_EQ(killed.size(), 3u);
    EXPECT_EQ(killed[1].substr(0, 14), "march.pdf.tmp-");

    CPrintExportDlg dlg;
    ToPdf(dlg, folder + "/april.pdf");
    qvtest::ModalAnswerer answerer(AcceptPrintDialog);
    QTest::mouseClick(dlg.PrintButton(), Qt::LeftButton);
    EXPECT_TRUE(answerer.texts().empty());
    EXPECT_EQ(qvtest::Listing(folder),
              (std::vector<std::string>{"april.pdf", "march.pdf", "notes.pdf.tmp-Ab12Cd"}));
    EXPECT_EQ(qvtest::ReadWholeFile(folder + "/notes.pdf.tmp-Ab12Cd"), "mine");
    EXPECT_EQ(qvtest::ReadWholeFile(folder + "/march.pdf"), "the March report");
    EXPECT_EQ(qvtest::PdfPages(folder + "/april.pdf"), 2);
    // The job leaves nothing of its own in the user data folder either.
    EXPECT_EQ(qvtest::Listing(g_strUserDataDir), dataFolder);
}

TEST_F(PrintExportDlgTest, PrintGoesThroughTheStandardPrintDialogToAPdfFile) {
    if (!qvtest::HavePopplerTools())
        GTEST_SKIP() << "poppler-utils are not installed";
    SetReadings(10);
    CPrintExportDlg dlg;
    const std::string pdf = m_dir.file("chosen.pdf");
    ToPdf(dlg, pdf);
    bool sawPrintDialog = false;
    qvtest::ModalAnswerer answerer([&](QWidget* w) {
        auto* print = qobject_cast<QPrintDialog*>(w);
        if (!print)
            return false;
        sawPrintDialog = true;
        print->accept();
        return true;
    });
    dlg.OnPrint();
    EXPECT_TRUE(sawPrintDialog);
    // The 29 days' table does not fit the first page below the particulars and
    // legends (25 rows do); the rest and the reading list go on page 2.
    EXPECT_EQ(qvtest::PdfPages(pdf), 2);
    EXPECT_NE(qvtest::PdfText(pdf).find("(Term : 2011-03-03 ~ 2011-03-31 )"), std::string::npos);
}

namespace {

// Print on a screen that shows a year: the dialog opens on its own 29 days, and
// once it has closed the screen shows its year again.
template <class View> void PrintFromScreen() {
    View view;
    view.OnInitialUpdate();
    view.PeriodCombo()->setCurrentIndex(4);
    view.Selection()->OnPeriodChanged();
    ASSERT_EQ(PeriodState::m_nDayCount, 365);
    int daysInDialog = -1;
    qvtest::ModalAnswerer answerer([&](QWidget* w) {
        auto* dialog = qobject_cast<CPrintExportDlg*>(w);
        if (!dialog)
            return false;
        daysInDialog = PeriodState::m_nDayCount;
        QTest::mouseClick(dialog->CloseButton(), Qt::LeftButton);
        return true;
    });
    QTest::mouseClick(view.Button(View::IDC_PRINT), Qt::LeftButton);
    EXPECT_EQ(daysInDialog, 29);
    EXPECT_EQ(PeriodState::m_nDayCount, 365);
    EXPECT_TRUE(g_dataManager.m_vecPeriodReadings.empty()); // emptied when the dialog went
}

} // namespace

TEST_F(PrintExportDlgTest, PrintOnTheDailyTableTheSummaryAndTheGraphsOpensTheDialog) {
    SetReadings(20);
    g_dataManager.m_vecUserIds = {"anna"};
    PrintFromScreen<CTevrinAllDataView>();
    PrintFromScreen<CTevrinSummaryView>();
    PrintFromScreen<CTevrinGraph1View>();
    PrintFromScreen<CTevrinGraph2View>();
    PrintFromScreen<CTevrinGraph3View>();
    g_dataManager.m_vecUserIds.clear();
}

namespace {

// Dots of page that have the colour (0x00BBGGRR) within a small tolerance.
int DotsOfColour(const QImage& page, std::uint32_t bgr) {
    const QColor want(GetRValue(bgr), GetGValue(bgr), GetBValue(bgr));
    int n = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (std::abs(c.red() - want.red()) < 12 && std::abs(c.green() - want.green()) < 12 &&
                std::abs(c.blue() - want.blue()) < 12)
                ++n;
        }
    return n;
}

} // namespace

TEST_F(PrintExportDlgTest, TickedChartsFollowTheReportInTheSameJob) {
    if (!qvtest::HavePopplerTools())
        GTEST_SKIP() << "poppler-utils are not installed";
    SetReadings(10);
    CPrintExportDlg dlg;
    OnlyTicked(dlg, {CPrintExportDlg::IDC_TOTAL_DATA, CPrintExportDlg::IDC_BY_DATE,
                     CPrintExportDlg::IDC_BY_TIME, CPrintExportDlg::IDC_BY_MEAL});
    const std::string pdf = m_dir.file("all.pdf");
    ToPdf(dlg, pdf);
    qvtest::ModalAnswerer answerer;
    ASSERT_EQ(dlg.PrintTo(dlg.Printer()), 1);
    EXPECT_TRUE(answerer.texts().empty());
    // Two report pages (see above), then one page per chart, in the order by date,
    // by time of day, before and after meals.
    ASSERT_EQ(qvtest::PdfPages(pdf), 5);
    const CChartModel& byDate = dlg.Chart(CPrintExportDlg::CHART_BY_DATE)->Model();
    const CChartModel& byTime = dlg.Chart(CPrintExportDlg::CHART_BY_TIME)->Model();
    const CChartModel& byMeal = dlg.Chart(CPrintExportDlg::CHART_BY_MEAL)->Model();
    const std::pair<int, const CChartModel*> pages[] = {{3, &byDate}, {4, &byTime}, {5, &byMeal}};
    for (const auto& [page, model] : pages) {
        const std::string text = qvtest::RunTool("pdftotext -f " + std::to_string(page) + " -l " +
                                                 std::to_string(page) + " '" + pdf + "' -");
        EXPECT_NE(text.find(model->Title(0).toStdString()), std::string::npos) << page;
    }
    // The target band of the chart by date fills a wide stretch of its page, and
    // nothing of that colour is on the report's first page.
    ASSERT_TRUE(byDate.HasBand());
    const QImage chartPage = qvtest::PdfPage(m_dir, pdf, 3);
    ASSERT_FALSE(chartPage.isNull());
    EXPECT_GT(DotsOfColour(chartPage, byDate.BandColor(0)), 20000);
    EXPECT_EQ(DotsOfColour(qvtest::PdfPage(m_dir, pdf, 1), byDate.BandColor(0)), 0);

    // Charts alone: a job of chart pages only.
    OnlyTicked(dlg, {CPrintExportDlg::IDC_BY_TIME});
    const std::string chartOnly = m_dir.file("chart.pdf");
    ToPdf(dlg, chartOnly);
    ASSERT_EQ(dlg.PrintTo(dlg.Printer()), 1);
    EXPECT_EQ(qvtest::PdfPages(chartOnly), 1);
}

namespace {

// The box of the chart's outer border (RGB 169, 169, 169) on a page: the rows
// and columns where a long run of that grey is.
struct Box {
    int left = -1, top = -1, right = -1, bottom = -1;
};
Box BorderBox(const QImage& page) {
    const auto grey = [&page](int x, int y) {
        const QColor c = page.pixelColor(x, y);
        return std::abs(c.red() - 169) < 16 && std::abs(c.green() - 169) < 16 &&
               std::abs(c.blue() - 169) < 16;
    };
    const int longRun = 100; // dots: far more than any text or tick of that grey
    Box box;
    for (int y = 0; y < page.height(); ++y) {
        int n = 0;
        for (int x = 0; x < page.width(); ++x)
            n += grey(x, y);
        if (n > longRun) {
            box.top = box.top < 0 ? y : box.top;
            box.bottom = y;
        }
    }
    for (int x = 0; x < page.width(); ++x) {
        int n = 0;
        for (int y = 0; y < page.height(); ++y)
            n += grey(x, y);
        if (n > longRun) {
            box.left = box.left < 0 ? x : box.left;
            box.right = x;
        }
    }
    return box;
}

} // namespace

TEST_F(PrintExportDlgTest, EachChartPageFitsALandscapeEnvelopeWhole) {
    if (!qvtest::HavePopplerTools())
        GTEST_SKIP() << "poppler-utils are not installed";
    SetReadings(10);
    CPrintExportDlg dlg;
    OnlyTicked(dlg,
               {CPrintExportDlg::IDC_BY_DATE, CPrintExportDlg::IDC_BY_TIME, CPrintExportDlg::IDC_BY_MEAL});
    const std::string pdf = m_dir.file("envelope.pdf");
    ToPdf(dlg, pdf);
    // An envelope of 110 by 220 mm turned on its side, 5 mm printer margins: at
    // 100 dpi a page of 866 by 433 dots (one more where the tool rounds up), the
    // printable area 20 dots in from each edge.
    dlg.Printer().setPageSize(QPageSize(QPageSize::EnvelopeDL));
    dlg.Printer().setPageOrientation(QPageLayout::Landscape);
    dlg.Printer().setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
    ASSERT_EQ(dlg.PrintTo(dlg.Printer()), 1);
    ASSERT_EQ(qvtest::PdfPages(pdf), 3);
    const CPrintExportDlg::ChartIndex order[] = {
        CPrintExportDlg::CHART_BY_DATE, CPrintExportDlg::CHART_BY_TIME, CPrintExportDlg::CHART_BY_MEAL};
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const QImage image = qvtest::PdfPage(m_dir, pdf, page);
        ASSERT_NEAR(image.width(), 866, 1);
        ASSERT_NEAR(image.height(), 433, 1);
        const int right = image.width() - 20, bottom = image.height() - 20;
        const Box box = BorderBox(image);
        // All four edges of the frame are on the page, inside the printable area
        // (the bottom edge and the legend above it used to be cut off)...
        ASSERT_GE(box.top, 20);
        EXPECT_GT(box.bottom - box.top, 200);
        EXPECT_LE(box.bottom, bottom);
        EXPECT_GE(box.left, 20);
        EXPECT_LE(box.right, right);
        // ...the chart keeps its shape on screen, and stands in the middle of the page.
        const QSize shown = dlg.Chart(order[page - 1])->size();
        EXPECT_NEAR(double(box.bottom - box.top) / (box.right - box.left),
                    double(shown.height()) / shown.width(), 0.02);
        EXPECT_NEAR(box.left - 20, right - box.right, 3);
    }
}

TEST_F(PrintExportDlgTest, EachChartPageStandsInTheMiddleOfAPortraitPage) {
    if (!qvtest::HavePopplerTools())
        GTEST_SKIP() << "poppler-utils are not installed";
    SetReadings(10);
    CPrintExportDlg dlg;
    OnlyTicked(dlg,
               {CPrintExportDlg::IDC_BY_DATE, CPrintExportDlg::IDC_BY_TIME, CPrintExportDlg::IDC_BY_MEAL});
    const std::string pdf = m_dir.file("a4.pdf");
    ToPdf(dlg, pdf);
    // A4 upright without printer margins: 2,480 by 3,507 units, at 100 dpi a page
    // of 827 by 1,170 dots, 3 units a dot.
    dlg.Printer().setPageSize(QPageSize(QPageSize::A4));
    dlg.Printer().setPageOrientation(QPageLayout::Portrait);
    dlg.Printer().setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    qvtest::ModalAnswerer answerer(AcceptPrintDialog);
    QTest::mouseClick(dlg.PrintButton(), Qt::LeftButton);
    EXPECT_TRUE(answerer.texts().empty());
    ASSERT_EQ(qvtest::PdfPages(pdf), 3);
    const CPrintExportDlg::ChartIndex order[] = {
        CPrintExportDlg::CHART_BY_DATE, CPrintExportDlg::CHART_BY_TIME, CPrintExportDlg::CHART_BY_MEAL};
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const QImage image = qvtest::PdfPage(m_dir, pdf, page);
        ASSERT_NEAR(image.width(), 827, 1);
        ASSERT_NEAR(image.height(), 1170, 1);
        const Box box = BorderBox(image);
        // The width between the 50-unit side margins, 2,380 units (793 dots), in the
        // chart's shape on the screen; of the page's 3,507 units the rest of its
        // height is left half above it and half below.
        const QSize shown = dlg.Chart(order[page - 1])->size();
        const double height = 2380.0 * shown.height() / shown.width();
        const double top = (3507 - height) / 2;
        EXPECT_NEAR(box.right - box.left, 2380 / 3.0, 3);
        EXPECT_NEAR(box.top, top / 3, 3);
        EXPECT_NEAR(box.bottom, (top + height) / 3, 3);
    }
}

TEST_F(PrintExportDlgTest, SearchTakesThePickersDaysWithTheViewsLimit) {
    SetReadings(20);
    CPrintExportDlg dlg;
    dlg.StartPicker()->SetWindowText("2011-3-1");
    dlg.EndPicker()->SetWindowText("2011-3-31");
    QTest::mouseClick(dlg.SearchButton(), Qt::LeftButton);
    EXPECT_EQ(PeriodState::m_nDayCount, 31);
    ASSERT_EQ(g_dataManager.m_vecPeriodDates.size(), 31u);
    EXPECT_EQ(g_dataManager.m_vecPeriodDates.front(), "20110301");
    EXPECT_EQ(dlg.DailyList()->GetItemCount(), 31);
    EXPECT_EQ(g_dataManager.m_vecPeriodReadings.size(), 21u); // with the one of 2 March

    // 1,096 days apart is the longest: 1,097 days shown; 1,097 apart is refused
    // and the period stays.
    dlg.StartPicker()->SetWindowText("2008-3-30");
    QTest::mouseClick(dlg.SearchButton(), Qt::LeftButton);
    EXPECT_EQ(PeriodState::m_nDayCount, 1097);
    dlg.StartPicker()->SetWindowText("2008-3-29");
    qvtest::ModalAnswerer answerer;
    QTest::mouseClick(dlg.SearchButton(), Qt::LeftButton);
    EXPECT_EQ(answerer.texts(), std::vector<std::string>{qvtest::ShownQuestionTexts({3, 2})});
    EXPECT_EQ(PeriodState::m_nDayCount, 1097);
}
