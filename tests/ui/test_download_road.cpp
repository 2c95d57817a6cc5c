/*
 * Drives the download from the start page to the saved files, against a simulated meter run as a
 * separate process whose pty is offered to the program as COM7 through the QUORVANE_PORTS
 * variable. Each test calls startWith, then installs a ModalAnswerer whose handler answers the
 * download and Data Save dialogs and records into m_portShown and m_dataSaveShown. It then presses
 * Download and waits on the Process window's text or on the modal texts the answerer collected.
 * Finally it checks the user data folder, the download list and the exchange and port state;
 * TearDown releases the frame before the simulator.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "controls/image_button.h"
#include "controls/list_ctrl_ext.h"
#include "core/data_manager.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "core/meter_exchange.h"
#include "core/meter_record.h"
#include "core/serial_port.h"
#include "platform/file_io.h"
#include "platform/profile_ini.h"
#include "tests/test_support.h"
#include "tests/ui/ui_test_support.h"
#include "testsupport/meter_sim_runner.h"
#include "views/data_save_dlg.h"
#include "views/meter_download_dlg.h"
#include "views/process_dlg.h"
#include "views/tevrin_down_data_view.h"
#include "views/tevrin_main_view.h"

namespace {

// The readings of a meter reply, converted as the program stores them, sorted.
std::vector<std::string> convertedRecords(const std::string& raw) {
    // Walks whole records only, so a trailing partial record is dropped; sorting lets the result
    // be compared with the file's records whatever order the program wrote them in.
    std::vector<std::string> out;
    for (std::size_t i = 0; i + METER_RECORD_LENGTH <= raw.size(); i += METER_RECORD_LENGTH)
        out.push_back(ConvertMeterRecord(raw.data() + i));
    std::sort(out.begin(), out.end());
    return out;
}

// Splits the stored file into 22-byte records, dropping any tail shorter than that: 110 bytes give
// 5 records, and 115 bytes still give 5.
std::vector<std::string> fileRecords(const std::string& bytes) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i + 22 <= bytes.size(); i += 22)
        out.push_back(bytes.substr(i, 22));
    std::sort(out.begin(), out.end());
    return out;
}

class DownloadRoad : public ::testing::Test {
protected:
    void startWith(const std::vector<std::string>& simOptions) {
        // Prepares m_env before any simulator, environment variable or frame exists; the cancel
        // test relies on the current user it leaves set, which must survive a rejected Data Save
        // dialog.
        ASSERT_NO_FATAL_FAILURE(qvtest::AnnaAndBenBeforeADownload(m_env));

        m_sim = std::make_unique<qvsim::MeterSimProcess>(simOptions);
        ASSERT_TRUE(m_sim->Started());
        // Maps COM7 to the simulator's device path with a description after the '|'; the first
        // test checks that the download dialog preselects COM7.
        std::string ports = "COM7=" + m_sim->Path() + "|Prolific USB-to-Serial Comm Port";
        setenv("QUORVANE_PORTS", ports.c_str(), 1);

        // Any modal window during construction and startup is unexpected; this answerer lives only
        // until startWith returns, before each test installs its own.
        qvtest::ModalAnswerer none{qvtest::NoModalExpected{}};
        m_frame = std::make_unique<CMainFrame>();
        m_frame->show();
        m_frame->SendMessage(WM_FRAME_STARTUP, 0, 0);
    }
    void TearDown() override {
        // The frame goes first, while the simulator is still there for it to close against; the
        // variables are removed so the next test starts without them.
        m_frame.reset();
        m_sim.reset();
        unsetenv("QUORVANE_PORTS");
        unsetenv("XDG_RUNTIME_DIR");
    }

    // Answers the road's dialogs: the download dialog with its preselected port,
    // the question with Yes, the Data Save dialog with the given user.
    qvtest::ModalAnswerer::Handler answers(const char* user) {
        // Returning false leaves any other window, such as a message box, to the answerer itself;
        // user must outlive the handler, which the string literals passed here do.
        return [this, user](QWidget* w) {
            if (auto* dlg = qobject_cast<CMeterDownloadDlg*>(w)) {
                m_portShown = dlg->PortCombo()->currentText().toStdString();
                QTest::mouseClick(dlg->Button(CMeterDownloadDlg::IDC_GET_DATA), Qt::LeftButton);
                return true;
            }
            if (auto* dlg = qobject_cast<CDataSaveDlg*>(w)) {
                ++m_dataSaveShown;
                // If user is not in the list, findText gives -1 and setCurrentIndex(-1) leaves no
                // user selected.
                int index = dlg->UserCombo()->findText(QString::fromUtf8(user));
                dlg->UserCombo()->setCurrentIndex(index);
                QTest::mouseClick(dlg->SaveButton(), Qt::LeftButton);
                return true;
            }
            return false;
        };
    }

    void pressDownloadOnTheStartPage() {
        // Slot 1 holds the start page and slot 2 the downloaded-data view, which ShownSlot reports
        // after a good download.
        auto* start = qobject_cast<CTevrinMainView*>(m_frame->View(1));
        ASSERT_NE(start, nullptr);
        QTest::mouseClick(start->Button(CTevrinMainView::IDC_DOWNLOAD), Qt::LeftButton);
    }

    // Empty while no Process window exists yet, so a wait keeps polling instead of failing.
    CString processText() const { return g_pProcessDlg ? g_pProcessDlg->Message() : CString(); }
    // rfind(start, 0) only tests position 0, so this is a prefix match: a collected text "Error.
    // X" counts for start "Error.".
    static bool shown(const qvtest::ModalAnswerer& answerer, const std::string& start) {
        return std::any_of(answerer.texts().begin(), answerer.texts().end(),
                           [&](const std::string& t) { return t.rfind(start, 0) == 0; });
    }
    static std::size_t count(const qvtest::ModalAnswerer& answerer, const std::string& start) {
        return static_cast<std::size_t>(
            std::count_if(answerer.texts().begin(), answerer.texts().end(),
                          [&](const std::string& t) { return t.rfind(start, 0) == 0; }));
    }

    qvtest::IsolatedEnvironment m_env;
    std::unique_ptr<qvsim::MeterSimProcess> m_sim;
    std::unique_ptr<CMainFrame> m_frame;
    std::string m_portShown;
    int m_dataSaveShown = 0;
};

TEST_F(DownloadRoad, ReadingsReachTheChosenUsersFileAndTheList) {
    // Five records, with the Data Save dialog choosing the second user.
    startWith({"--count", "5"});
    qvtest::ModalAnswerer answerer(answers("ben"));
    pressDownloadOnTheStartPage();
    const CString done = QuestionText(31); // "Receiving data is completed."
    ASSERT_TRUE(qvtest::WaitUntil([&] { return processText() == done; }, 20000)) << processText();

    EXPECT_EQ(m_portShown, "COM7");
    EXPECT_EQ(m_frame->ShownSlot(), 2);
    EXPECT_EQ(g_strCurrentUser, "ben");
    std::string raw = qvtest::ReadWholeFile(g_strUserDataDir + "/gr_lowdata.dat");
    // Five records of 22 bytes give 110 bytes in the raw file the exchange writes.
    ASSERT_EQ(raw.size(), 5u * 22u);
    // Compares the sorted 22-byte records of the chosen user's file with the sorted conversions of
    // the raw reply, so only the content counts, not its order.
    EXPECT_EQ(fileRecords(qvtest::ReadWholeFile(g_strUserDataDir + "/ben.vxr")), convertedRecords(raw));
    EXPECT_FALSE(platform::FileExists(g_strUserDataDir + "/anna.vxr"));

    auto* view = qobject_cast<CTevrinDownDataView*>(m_frame->View(2));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->List()->GetItemCount(), 5);
    EXPECT_EQ(view->List()->GetItemText(0, 0), "1");
    // The only modal text collected is the question asked before receiving.
    EXPECT_TRUE(answerer.texts().size() == 1u) << "only the question whether to receive";

    // The same meter again: nothing new.
    g_serialPort.Close();
    // The port is closed before Home and Download start a second exchange with the same simulator.
    QTest::mouseClick(view->Button(CTevrinDownDataView::IDC_HOME), Qt::LeftButton);
    pressDownloadOnTheStartPage();
    const CString nothingNew = QuestionText(32); // "No new data from meter."
    ASSERT_TRUE(qvtest::WaitUntil([&] { return processText() == nothingNew; }, 20000)) << processText();
    EXPECT_EQ(fileRecords(qvtest::ReadWholeFile(g_strUserDataDir + "/ben.vxr")).size(), 5u);
    // The Data Save dialog came up in both rounds, though the second round added nothing to the
    // five stored records.
    EXPECT_EQ(m_dataSaveShown, 2);
}

TEST_F(DownloadRoad, CancellingTheDataSaveDialogKeepsUserAndFiles) {
    startWith({"--count", "3"});
    // Selects a user and then rejects, to prove a selection that is never confirmed changes
    // neither the current user nor any file.
    qvtest::ModalAnswerer answerer([this](QWidget* w) {
        if (auto* dlg = qobject_cast<CMeterDownloadDlg*>(w)) {
            QTest::mouseClick(dlg->Button(CMeterDownloadDlg::IDC_GET_DATA), Qt::LeftButton);
            return true;
        }
        if (auto* dlg = qobject_cast<CDataSaveDlg*>(w)) {
            dlg->UserCombo()->setCurrentIndex(dlg->UserCombo()->findText("ben"));
            ++m_dataSaveShown;
            dlg->reject();
            return true;
        }
        return false;
    });
    pressDownloadOnTheStartPage();
    ASSERT_TRUE(qvtest::WaitUntil([&] { return m_dataSaveShown == 1; }, 20000));
    // A predicate that is never true makes this a fixed 300 ms pause, giving late work after the
    // rejection time to show before the checks.
    qvtest::WaitUntil([] { return false; }, 300);
    EXPECT_EQ(g_strCurrentUser, "anna");
    EXPECT_FALSE(platform::FileExists(g_strUserDataDir + "/ben.vxr"));
    EXPECT_FALSE(platform::FileExists(g_strUserDataDir + "/anna.vxr"));
}

TEST_F(DownloadRoad, BadCheckByteIsReportedAndNothingIsSaved) {
    // The simulator corrupts the check byte of record 2 of 4.
    startWith({"--count", "4", "--mode", "bad-check", "--bad-record", "2"});
    qvtest::ModalAnswerer answerer(answers("anna"));
    pressDownloadOnTheStartPage();
    const std::string error = "Error. Test results data is incorrect data.";
    ASSERT_TRUE(qvtest::WaitUntil(
        [&] { return std::count(answerer.texts().begin(), answerer.texts().end(), error) == 1; }, 20000));
    EXPECT_EQ(m_dataSaveShown, 0);
    EXPECT_FALSE(platform::FileExists(g_strUserDataDir + "/anna.vxr"));
    EXPECT_FALSE(platform::FileExists(g_strUserDataDir + "/gr_data.dat"));
}

TEST_F(DownloadRoad, EmptyMeterSaysNoData) {
    startWith({"--mode", "empty"});
    qvtest::ModalAnswerer answerer(answers("anna"));
    pressDownloadOnTheStartPage();
    ASSERT_TRUE(qvtest::WaitUntil(
        [&] { return std::count(answerer.texts().begin(), answerer.texts().end(), "No data") == 1; }, 20000));
    EXPECT_EQ(m_dataSaveShown, 0);
    EXPECT_FALSE(platform::FileExists(g_strUserDataDir + "/anna.vxr"));
}

// The message ending an exchange that never completes; the tests below match it as a prefix.
const char* const kNoAnswer = "Receiving the data from the meter is not working.";

// A transfer file that cannot be replaced (a folder stands in its place) is
// reported, and the readings just received still reach the user's file.
TEST_F(DownloadRoad, AnUnwritableTransferFileIsReportedAndTheReadingsAreSaved) {
    startWith({"--count", "5", "--baud", "115200"});
    // Putting a folder at the transfer file's path makes writing it fail.
    ASSERT_TRUE(platform::EnsureFolder(g_strUserDataDir + "/gr_data.dat"));
    qvtest::ModalAnswerer answerer(answers("ben"));
    pressDownloadOnTheStartPage();
    const CString done = QuestionText(31); // "Receiving data is completed."
    ASSERT_TRUE(qvtest::WaitUntil([&] { return processText() == done; }, 20000)) << processText();
    EXPECT_TRUE(
        shown(answerer, "The downloaded data could not be written to " + g_strUserDataDir + "/gr_data.dat."));
    EXPECT_EQ(fileRecords(qvtest::ReadWholeFile(g_strUserDataDir + "/ben.vxr")).size(), 5u);
}

TEST_F(DownloadRoad, ADeviceThatNeverStopsSendingEndsWithTheNoAnswerMessage) {
    startWith({"--mode", "endless", "--baud", "115200"});
    qvtest::ModalAnswerer answerer(answers("anna"));
    pressDownloadOnTheStartPage();
    // Past the largest reply a meter can send (21,984 bytes, two seconds here).
    ASSERT_TRUE(qvtest::WaitUntil([&] { return shown(answerer, kNoAnswer); }, 20000));
    EXPECT_FALSE(g_meterExchange.IsDownloading());
    // The port is closed within 2 s of the message; the 500 ms pause after that lets a repeated
    // message arrive, which count then rules out.
    EXPECT_TRUE(qvtest::WaitUntil([] { return !g_serialPort.m_bOpen; }, 2000));
    qvtest::WaitUntil([] { return false; }, 500);
    EXPECT_EQ(count(answerer, kNoAnswer), 1u);
    EXPECT_EQ(m_dataSaveShown, 0);
    EXPECT_FALSE(platform::FileExists(g_strUserDataDir + "/anna.vxr"));
}

TEST_F(DownloadRoad, CancelEndsTheExchangeForGoodAndDownloadWorksAgain) {
    // Without --baud the line runs at its own slower pace, leaving time to cancel while data is
    // still flowing.
    startWith({"--mode", "endless"}); // at the line's pace: 46 s before the size ends it
    int downloadDialogs = 0;
    qvtest::ModalAnswerer answerer([&](QWidget* w) {
        if (auto* dlg = qobject_cast<CMeterDownloadDlg*>(w)) {
            ++downloadDialogs;
            // The first download dialog is answered normally, and any later one is rejected so the
            // second road ends at once.
            if (downloadDialogs > 1) {
                dlg->reject();
                return true;
            }
        }
        // Builds a fresh handler on each call, which then answers the Data Save dialog and ignores
        // everything else.
        return answers("anna")(w);
    });
    pressDownloadOnTheStartPage();
    // A prefix match, since the receiving text may carry more after it.
    const CString receiving = QuestionText(22); // "Receiving the data"
    ASSERT_TRUE(qvtest::WaitUntil([&] { return processText().rfind(receiving, 0) == 0; }, 20000))
        << processText();
    ASSERT_TRUE(g_meterExchange.IsDownloading());

    auto* view = qobject_cast<CTevrinDownDataView*>(m_frame->View(2));
    ASSERT_NE(view, nullptr);
    // Pressing Download while an exchange runs cancels it; the cancel message, a stopped exchange
    // and a closed port follow.
    QTest::mouseClick(view->Button(CTevrinDownDataView::IDC_DOWNLOAD), Qt::LeftButton);
    ASSERT_TRUE(
        qvtest::WaitUntil([&] { return shown(answerer, "The data receiving is cancel by user."); }, 5000));
    EXPECT_FALSE(g_meterExchange.IsDownloading());
    EXPECT_FALSE(g_serialPort.m_bOpen);

    // The device goes on sending: closing the Process window keeps it closed.
    g_pProcessDlg->hide();
    qvtest::WaitUntil([] { return false; }, 1000);
    EXPECT_FALSE(g_pProcessDlg->isVisible());
    EXPECT_FALSE(g_meterExchange.IsDownloading());

    // Download starts the road again: the download dialog comes back.
    QTest::mouseClick(view->Button(CTevrinDownDataView::IDC_DOWNLOAD), Qt::LeftButton);
    EXPECT_TRUE(qvtest::WaitUntil([&] { return downloadDialogs == 2; }, 20000));
    EXPECT_FALSE(shown(answerer, kNoAnswer));
}

TEST_F(DownloadRoad, AMeterThatAlwaysLosesTheSIsAskedThreeTimesMoreThenTheUserIsTold) {
    startWith({"--count", "3", "--mode", "lost-s", "--baud", "115200"});
    qvtest::ModalAnswerer answerer(answers("anna"));
    pressDownloadOnTheStartPage();
    // Three more requests after the first, each losing its S, take longer, hence the 30 s wait.
    ASSERT_TRUE(qvtest::WaitUntil([&] { return shown(answerer, kNoAnswer); }, 30000));
    EXPECT_EQ(m_dataSaveShown, 0);
    EXPECT_FALSE(g_meterExchange.IsDownloading());
    EXPECT_FALSE(platform::FileExists(g_strUserDataDir + "/anna.vxr"));
}

TEST_F(DownloadRoad, OneLostSStillRecovers) {
    // The simulator loses the S once; the retry brings all three records into the file without a
    // no-answer message.
    startWith({"--count", "3", "--mode", "lost-s-once", "--baud", "115200"});
    qvtest::ModalAnswerer answerer(answers("anna"));
    pressDownloadOnTheStartPage();
    const CString done = QuestionText(31);
    ASSERT_TRUE(qvtest::WaitUntil([&] { return processText() == done; }, 20000)) << processText();
    EXPECT_EQ(fileRecords(qvtest::ReadWholeFile(g_strUserDataDir + "/anna.vxr")).size(), 3u);
    EXPECT_FALSE(shown(answerer, kNoAnswer));
}

} // namespace
