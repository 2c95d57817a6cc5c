// PDF jobs and CSV exports killed at each step of their part (run as a child
// process after the program's own start): the next start, or the next job into
// the same folder, leaves nothing of them behind, and the user's file is whole,
// the earlier one when the kill came before the part was moved over it and the
// new one after.

#include <gtest/gtest.h>

#include <QPrinter>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "app/quorvane_app.h"
#include "core/data_manager.h"
#include "core/globals.h"
#include "platform/file_io.h"
#include "tests/report_globals.h"
#include "tests/test_support.h"
#include "tests/ui/ui_test_support.h"
#include "views/csv_report.h"
#include "views/print_export_dlg.h"

extern char** environ;

namespace {

struct Step {
    const char* name;
    bool partOnDisk; // the kill leaves the part beside the file
    bool moved;      // the part is the file by then
    bool noted;      // the list still names it
};
// The steps of a part in their order, as the writer passes them.
const Step kSteps[] = {
    {"reserved", false, false, true},  {"made", true, false, true},   {"noted", true, false, true},
    {"written", true, false, true},    {"synced", true, false, true}, {"moved", false, true, true},
    {"forgotten", false, true, false},
};

enum class Moment { NextStart, NextJob };

struct Kind {
    const char* name; // as the child takes it
    const char* file;
    const char* list;
    const char* newStart; // how the new file begins
};
const Kind kPdf = {"pdf", "report.pdf", "pdf_parts.lst", "%PDF-"};
const Kind kCsv = {"csv", "export.csv", "csv_parts.lst", "[Patient]\n"};

void PrintTo(const Kind& kind, std::ostream* os) {
    *os << kind.name;
}

const char kEarlier[] = "the user's earlier file";
const char kOwnOfTheLook[] = "notes.pdf.tmp-Ab12Cd";

// The child's end: the signal that ended it, 0 when it exited, -1 when it had
// to be stopped here.
int RunChild(const std::vector<std::string>& args, int& exitCode) {
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (std::string& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    // A job that waits on a message box never ends by itself.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

class KilledWriters : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        qvtest::UseTestFolders(m_env);
        qvtest::WriteFirstRunMark("0");
    }
    void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }

    std::string reports() const { return m_home.file("reports"); }
    std::string target() const { return reports() + "/" + GetParam().file; }
    std::string list() const { return m_env.userDataDir() + "/" + GetParam().list; }

    // Anna with two readings; reports/ with her earlier file and a file of her
    // own of a part's look.
    void MakeScene() {
        const std::string data = m_env.userDataDir();
        std::filesystem::remove_all(data);
        std::filesystem::remove_all(reports());
        ASSERT_TRUE(platform::EnsureFolder(data));
        ASSERT_TRUE(platform::EnsureFolder(reports()));
        qvtest::WriteWholeFile(data + "/user_info.ini",
                               "[User Count]\r\ncnt=1\r\ncurrent_user=anna\r\n[User Set]\r\nno1=anna\r\n");
        qvtest::WriteWholeFile(data + "/anna.info", std::string("Anna\0"
                                                                "1\0"
                                                                "1970-05-04\0",
                                                                18));
        qvtest::WriteWholeFile(data + "/anna.vxr", "12112011030507300981001211201103060730120100");
        qvtest::WriteWholeFile(target(), kEarlier);
        qvtest::WriteWholeFile(reports() + "/" + kOwnOfTheLook, "mine");
    }

    // The names in reports/ that the part of the killed job may have.
    std::vector<std::string> Parts() const {
        std::vector<std::string> parts;
        for (const std::string& name : qvtest::Listing(reports()))
            if (name.rfind(std::string(GetParam().file) + ".tmp-", 0) == 0)
                parts.push_back(name);
        return parts;
    }

    // A job into reports/ in this process, as after a start that removed nothing.
    void RunNextJob(const std::string& file) {
        g_strCurrentUser = "anna";
        g_dataManager.m_profile = UserProfile();
        g_dataManager.ReplaceReadings({qvtest::StoredReading("201103060730", 1, "120")});
        qvtest::ModalAnswerer none{qvtest::NoModalExpected{}};
        if (GetParam().name == kPdf.name) {
            CPrintExportDlg dlg;
            dlg.Printer().setOutputFormat(QPrinter::PdfFormat);
            dlg.Printer().setOutputFileName(QString::fromStdString(file));
            EXPECT_EQ(dlg.PrintTo(dlg.Printer()), 1);
        } else {
            EXPECT_EQ(SaveCsvReportAs(file), 1);
        }
    }

    qvtest::IsolatedEnvironment m_env;
    qvtest::ReportGlobals m_globals;
    qvtest::TempDir m_home;
};

TEST_P(KilledWriters, AKillAtEachStepLeavesNothingAfterTheNextStartOrJob) {
    const Kind& kind = GetParam();
    for (const Moment moment : {Moment::NextStart, Moment::NextJob})
        for (const Step& step : kSteps) {
            SCOPED_TRACE(std::string("killed when ") + step.name +
                         (moment == Moment::NextStart ? ", then a start" : ", then a job"));
            MakeScene();
            int exitCode = 0;
            ASSERT_EQ(RunChild({QV_BIN_DIR "/qv-kill-at-step", kind.name, target(), step.name}, exitCode),
                      SIGKILL)
                << "exit code " << exitCode;
            // What the kill left.
            EXPECT_EQ(Parts().size(), step.partOnDisk ? 1u : 0u);
            EXPECT_EQ(qvtest::FileExists(list()), step.noted);

            std::vector<std::string> expected = {kind.file, kOwnOfTheLook};
            if (moment == Moment::NextStart) {
                qvtest::ModalAnswerer none{qvtest::NoModalExpected{}};
                CQuorvaneApp app;
                EXPECT_TRUE(app.InitInstance());
                app.ExitInstance();
            } else {
                const std::string next = std::string("next") + (kind.name == kPdf.name ? ".pdf" : ".csv");
                RunNextJob(reports() + "/" + next);
                expected.push_back(next);
            }
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(qvtest::Listing(reports()), expected);
            EXPECT_EQ(qvtest::ReadWholeFile(reports() + "/" + kOwnOfTheLook), "mine");
            const std::string now = qvtest::ReadWholeFile(target());
            if (step.moved) {
                EXPECT_EQ(now.rfind(kind.newStart, 0), 0u) << now.substr(0, 40);
            } else {
                EXPECT_EQ(now, kEarlier);
            }
            EXPECT_FALSE(qvtest::FileExists(list()));
            for (const std::string& name : qvtest::Listing(m_env.userDataDir()))
                EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
        }
}

INSTANTIATE_TEST_SUITE_P(Writers, KilledWriters, ::testing::Values(kPdf, kCsv),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return std::string(info.param.name == kPdf.name ? "PdfJob" : "CsvExport");
                         });

} // namespace
