#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "controls/date_time_edit_ctrl.h"
#include "controls/image_button.h"
#include "controls/list_ctrl_ext.h"
#include "core/data_manager.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "core/serial_port.h"
#include "platform/file_io.h"
#include "tests/test_support.h"
#include "tests/ui/ui_test_support.h"
#include "testsupport/meter_sim_runner.h"
#include "views/data_save_dlg.h"
#include "views/meter_download_dlg.h"
#include "views/process_dlg.h"
#include "views/tevrin_all_data_view.h"
#include "views/tevrin_down_data_view.h"
#include "views/tevrin_main_view.h"

namespace {

// Readings-file records: code, meal code, YYYYMMDD, hhmm, value, trailing number.
const char* const kNewest = "0011202602280700150100";    // 28 February 2026
const char* const kSecond = "0012202602271200160100";    // 27 February 2026
const char* const kMonth13 = "0011202613010900120100";   // 1st of month 13
const char* const kFeb29 = "0011202602290800130100";     // 2026 is no leap year
const char* const kDec32 = "0011202612320900120100";     // 32 December
const char* const kFirstDay = "0011202601310700170100";  // the period's first day
const char* const kDayBefore = "0011202601300700180100"; // the day before it

class MeterRecordDates : public ::testing::Test {
protected:
    void TearDown() override {
        m_frame.reset();
        m_sim.reset();
        qvtest::ClearDataManager();
        unsetenv("QUORVANE_PORTS");
        unsetenv("XDG_RUNTIME_DIR");
    }

    void writeUsers() { ASSERT_NO_FATAL_FAILURE(qvtest::AnnaAndBenBeforeADownload(m_env)); }
    void startFrame() {
        qvtest::ModalAnswerer none{qvtest::NoModalExpected{}};
        m_frame = std::make_unique<CMainFrame>();
        m_frame->show();
        m_frame->SendMessage(WM_FRAME_STARTUP, 0, 0);
    }
    // A meter holding the readings of these records, each sent with right check bytes.
    void startMeter(const std::vector<const char*>& records) {
        std::string bytes;
        for (const char* r : records)
            bytes += r;
        const std::string file = m_env.root() + "/meter-readings";
        qvtest::WriteWholeFile(file, bytes);
        m_sim = std::make_unique<qvsim::MeterSimProcess>(
            std::vector<std::string>{"--readings", file, "--baud", "115200"});
        ASSERT_TRUE(m_sim->Started());
        const std::string ports = "COM7=" + m_sim->Path() + "|Prolific USB-to-Serial Comm Port";
        setenv("QUORVANE_PORTS", ports.c_str(), 1);
    }

    CTevrinMainView* startPage() const { return qobject_cast<CTevrinMainView*>(m_frame->View(1)); }
    CTevrinAllDataView* allData() const { return qobject_cast<CTevrinAllDataView*>(m_frame->View(3)); }
    void click(QAbstractButton* button) {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // The daily table of the default period ending on 28 February 2026, as the
    // Review button shows it: 31 January to 28 February.
    void expectDefaultPeriodOfTheRealReadings() {
        ASSERT_NE(startPage(), nullptr);
        click(startPage()->Button(CTevrinMainView::IDC_REVIEW));
        ASSERT_EQ(m_frame->ShownSlot(), 3);
        CTevrinAllDataView* view = allData();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->StartPicker()->GetWindowText(), "2026-1-31");
        EXPECT_EQ(view->EndPicker()->GetWindowText(), "2026-2-28");
        CListCtrlExt* list = view->List();
        ASSERT_EQ(list->GetItemCount(), 29);
        EXPECT_EQ(list->GetItemText(28, 1), "2026-02-28");
        EXPECT_EQ(list->GetItemText(28, 10), "150"); // the day's mean
        EXPECT_EQ(list->GetItemText(27, 10), "160");
    }

    CString processText() const { return g_pProcessDlg ? g_pProcessDlg->Message() : CString(); }

    // Starts the program, downloads the meter's readings and saves them for ben:
    // the Data Save dialog shows once, the user is told once that n records were
    // left out, and ben's file holds the two real readings.
    void downloadForBenLeavingOut(int n) {
        startFrame();
        int dataSaveShown = 0;
        qvtest::ModalAnswerer answerer([&](QWidget* w) {
            if (auto* dlg = qobject_cast<CMeterDownloadDlg*>(w)) {
                QTest::mouseClick(dlg->Button(CMeterDownloadDlg::IDC_GET_DATA), Qt::LeftButton);
                return true;
            }
            if (auto* dlg = qobject_cast<CDataSaveDlg*>(w)) {
                ++dataSaveShown;
                dlg->UserCombo()->setCurrentIndex(dlg->UserCombo()->findText("ben"));
                QTest::mouseClick(dlg->SaveButton(), Qt::LeftButton);
                return true;
            }
            return false;
        });
        click(startPage()->Button(CTevrinMainView::IDC_DOWNLOAD));
        const CString done = QuestionText(31); // "Receiving data is completed."
        ASSERT_TRUE(qvtest::WaitUntil([&] { return processText() == done; }, 20000)) << processText();

        EXPECT_EQ(dataSaveShown, 1);
        // The message box shows the text's CR LF as one line break.
        const std::string leftOut = "Records from the meter left out: " + std::to_string(n) +
                                    ".\nOne of their fields could not be read as it was sent.";
        EXPECT_EQ(std::count(answerer.texts().begin(), answerer.texts().end(), leftOut), 1)
            << ::testing::PrintToString(answerer.texts());
        EXPECT_EQ(qvtest::ReadWholeFile(g_strUserDataDir + "/ben.vxr"), std::string(kNewest) + kSecond);
    }

    qvtest::IsolatedEnvironment m_env;
    std::unique_ptr<qvsim::MeterSimProcess> m_sim;
    std::unique_ptr<CMainFrame> m_frame;
};

// Records dated on days that do not exist are left out at the check; the
// others reach the chosen user's file and the download list, and the user is
// told how many were left out.
TEST_F(MeterRecordDates, ImpossibleDatesAreLeftOutOfADownloadAndTheRestIsSaved) {
    writeUsers();
    startMeter({kMonth13, kNewest, kFeb29, kSecond, kDec32});
    ASSERT_NO_FATAL_FAILURE(downloadForBenLeavingOut(3));

    auto* view = qobject_cast<CTevrinDownDataView*>(m_frame->View(2));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(m_frame->ShownSlot(), 2);
    CListCtrlExt* list = view->List();
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(0, 1), "2026-02-28");
    EXPECT_EQ(list->GetItemText(0, 2), "07:00 AM");
    EXPECT_EQ(list->GetItemText(1, 1), "2026-02-27");
    EXPECT_EQ(list->GetItemText(1, 2), "12:00 PM");

    g_serialPort.Close();
    click(view->Button(CTevrinDownDataView::IDC_HOME));
    expectDefaultPeriodOfTheRealReadings();
}

// Records whose code, meal code or trailing number the readings file could not
// hold as sent are left out and counted like impossible dates; what is saved
// loads cleanly at the next start, and the next save goes through.
TEST_F(MeterRecordDates, SpoiltFieldsAreLeftOutOfADownloadAndTheSavedFileLoadsCleanly) {
    const std::string controlInCode = std::string("\x01") + "011202602230700599199";
    writeUsers();
    startMeter({" 011202602260700150100", kNewest, "001x202602250700150100", kSecond,
                "001120260224070015010 ", controlInCode.c_str()});
    ASSERT_NO_FATAL_FAILURE(downloadForBenLeavingOut(4));
    g_serialPort.Close();

    ASSERT_EQ(g_strCurrentUser, "ben");
    {
        qvtest::ModalAnswerer none{qvtest::NoModalExpected{}};
        g_dataManager.LoadReadings(); // a damaged file would be reported here
    }
    ASSERT_EQ(g_dataManager.Readings().size(), 2u);
    EXPECT_TRUE(g_dataManager.DeleteReading(1));
    EXPECT_EQ(qvtest::ReadWholeFile(g_strUserDataDir + "/ben.vxr"), kNewest);
}

// A file written before the check knew calendar dates keeps such records: the
// screens show the other readings in the period they had, and nothing rewrites
// the file while only looking.
TEST_F(MeterRecordDates, AFileHoldingImpossibleDatesShowsTheOtherReadingsAndKeepsThemAll) {
    writeUsers();
    const std::string file =
        std::string(kMonth13) + kDec32 + kFeb29 + kNewest + kSecond + kFirstDay + kDayBefore;
    qvtest::WriteWholeFile(g_strUserDataDir + "/anna.vxr", file);
    startFrame();
    expectDefaultPeriodOfTheRealReadings();
    EXPECT_EQ(allData()->List()->GetItemText(0, 10), "170"); // 31 January; 30 January is outside
    EXPECT_EQ(qvtest::ReadWholeFile(g_strUserDataDir + "/anna.vxr"), file);
}

} // namespace
