/*
 * Tests the mail-report button (SendMailReport) and the CMapiMailer class it uses. A shell script
 * named xdg-email is put first on PATH; it logs each argument on its own line, can hold until a
 * release file appears, and exits with a chosen code. SendMailReport writes the CSV report into a
 * Mail folder under the user data folder and hands it to that program. waitForHandOver polls
 * CMapiMailer::PendingHandOvers down to zero before the log or the messages seen through
 * ModalAnswerer::texts() are checked. The fixture sets the user, profile, readings and profile
 * file, and restores PATH, the script's two variables and the hand-over time after each test.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/data_manager.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "platform/file_io.h"
#include "tests/report_globals.h"
#include "tests/test_support.h"
#include "tests/ui/ui_test_support.h"
#include "views/csv_report.h"
#include "views/mail_report.h"

namespace {

// Builds the profile file's contents as NUL-separated fields: the name, "1", a date and a tail.
// The first three are the same fields the tests pass as CsvPatientFields, so the CSV's patient
// block can be rebuilt from them.
std::string mailProfileBytes(const std::string& name) {
    const std::string nul(1, '\0');
    return name + nul + "1" + nul + "1970-05-04" + nul + "rest";
}

// Splits on '\n'. A final newline adds no empty last element, but inner empty lines are kept:
// "a\n\nb\n" gives {"a", "", "b"}.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        // Skipping past the newline ends the loop when the text ends in '\n', so no trailing empty
        // string is pushed.
        start = end + 1;
    }
    return lines;
}

// Fills a fixed-size char field and always keeps its last byte zero. With width 8 and
// "abcdefghij", only "abcdefg" is copied and the terminator survives.
void setText(char* field, std::size_t width, const char* text) {
    std::memset(field, 0, width);
    std::strncpy(field, text, width - 1);
}

// A stand-in xdg-email, first on PATH: records its arguments, one a line, then
// (with QV_FAKE_MAIL_WAIT set) waits until its release file appears, as a mail
// client that stays open does, and exits with QV_FAKE_MAIL_EXIT.
class FakeMailProgram {
public:
    // The script writes its log to a .part file and renames it when done, so ran() never sees a
    // half-written argument list. It touches the done file only after the optional wait, so done()
    // marks the end of the run, not its start.
    FakeMailProgram() {
        m_script = m_dir.file("xdg-email");
        m_log = m_dir.file("args.log");
        m_release = m_dir.file("release");
        m_done = m_dir.file("done");
        qvtest::WriteWholeFile(m_script, "#!/bin/sh\n"
                                         "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                             m_log +
                                             ".part'\n"
                                             "mv '" +
                                             m_log + ".part' '" + m_log +
                                             "'\n"
                                             "if [ -n \"$QV_FAKE_MAIL_WAIT\" ]; then\n"
                                             "  while [ ! -e '" +
                                             m_release +
                                             "' ]; do sleep 0.05; done\n"
                                             "fi\n"
                                             "touch '" +
                                             m_done +
                                             "'\n"
                                             "exit \"${QV_FAKE_MAIL_EXIT:-0}\"\n");
        ::chmod(m_script.c_str(), 0755);
    }
    const std::string& dir() const { return m_dir.path(); }
    // True once a run has logged its arguments, even if it is still waiting for its release.
    bool ran() const { return qvtest::FileExists(m_log); }
    bool done() const { return qvtest::FileExists(m_done); }
    void release() const { qvtest::WriteWholeFile(m_release, ""); }
    std::vector<std::string> arguments() const { return splitLines(qvtest::ReadWholeFile(m_log)); }
    // Clears every trace of the last run between cases in one test. Removing the release file also
    // makes a later run with QV_FAKE_MAIL_WAIT set block again.
    void forget() const {
        platform::RemoveFile(m_log);
        platform::RemoveFile(m_done);
        platform::RemoveFile(m_release);
    }

private:
    qvtest::TempDir m_dir;
    std::string m_script;
    std::string m_log;
    std::string m_release;
    std::string m_done;
};

// The hand-over's result has come, or the hand-over time is over.
bool waitForHandOver() {
    // Ten seconds is the limit for the pending count to reach zero; a false result fails the
    // test's ASSERT instead of hanging it.
    return qvtest::WaitUntil([] { return CMapiMailer::PendingHandOvers() == 0; }, 10000);
}

// Rewrites every "\r\n" as "\n" so a message text compares equal to the text the message box
// reports: "a\r\nb\r\n" becomes "a\nb\n".
std::string shown(std::string s) {
    for (std::size_t at; (at = s.find("\r\n")) != std::string::npos;)
        s.replace(at, 2, "\n");
    return s;
}

class MailReport : public ::testing::Test {
protected:
    // The order matters: the fake's folder is put before the saved PATH so its xdg-email is found
    // first. Both script variables are cleared so a test only waits or fails when it sets them
    // itself.
    void SetUp() override {
        const char* path = std::getenv("PATH");
        m_savedPath = path ? path : "";
        qvtest::UseTestFolders(m_env);
        g_strCurrentUser = "anna01";
        UserProfile& p = g_dataManager.m_profile;
        p.SetMissingFileDefaults();
        setText(p.m_szName, sizeof p.m_szName, "Anna Novak");
        setText(p.m_szMailTo, sizeof p.m_szMailTo, "");
        setText(p.m_szMailFrom, sizeof p.m_szMailFrom, "");
        // Date format 0, 12-hour time and no mmol give the "2011-03-05,07:30 AM" form that
        // HandsTheReportToTheMailProgram searches for.
        p.m_nDateFormat = 0;
        p.m_b24Hour = 0;
        p.m_bMmol = 0;
        g_dataManager.ReplaceReadings({qvtest::StoredReading("201103050730", 1, "095"),
                                       qvtest::StoredReading("201103041815", 2, "600")});
        // SendMailReport reads the patient fields from this file; removing it is one of the
        // failure cases in NothingIsSentWhenTheReportCannotBeMade.
        qvtest::WriteWholeFile(m_env.userDataDir() + "/anna01.info", mailProfileBytes("Anna Novak"));
        setenv("PATH", (m_fake.dir() + ":" + m_savedPath).c_str(), 1);
        unsetenv("QV_FAKE_MAIL_EXIT");
        unsetenv("QV_FAKE_MAIL_WAIT");
        m_savedHandOver = CMapiMailer::GetHandOverTime();
    }
    void TearDown() override {
        // The release comes before the wait, so a script still holding in
        // TheWindowNeverWaitsForTheMailProgram can end. No hand-over is left pending into the next
        // test, and the saved PATH and hand-over time are restored only then.
        m_fake.release();
        waitForHandOver();
        CMapiMailer::SetHandOverTime(m_savedHandOver);
        unsetenv("QV_FAKE_MAIL_EXIT");
        unsetenv("QV_FAKE_MAIL_WAIT");
        setenv("PATH", m_savedPath.c_str(), 1);
    }
    std::string reportPath() const { return m_env.userDataDir() + "/Mail/anna01.csv"; }
    // The argument order the mailer passes. The body carries one trailing blank because one
    // attachment is sent; AttachmentsStandForBlanksAtTheEndOfTheBody shows one blank per
    // attachment.
    std::vector<std::string> expectedArguments(const std::string& subject, const std::string& to) const {
        return {"--utf8",   "--subject",  subject, "--body", std::string(kMailBodyText) + " ",
                "--attach", reportPath(), "--to",  to};
    }

    qvtest::IsolatedEnvironment m_env;
    FakeMailProgram m_fake;

private:
    qvtest::ReportGlobals m_globals;
    std::string m_savedPath;
    int m_savedHandOver = 0;
};

TEST_F(MailReport, ReportPathIsInTheMailFolderAndNeedsASafeId) {
    EXPECT_EQ(MailReportPath(), m_env.userDataDir() + "/Mail/anna01.csv");
    // Each ID that could leave the Mail folder, name a hidden file, be empty, or hold a newline
    // gives an empty path instead of one.
    for (const char* bad : {"", ".", "..", "../anna01", "a/b", ".hidden", "a\nb"}) {
        g_strCurrentUser = bad;
        EXPECT_EQ(MailReportPath(), "") << "id '" << bad << "'";
    }
}

TEST_F(MailReport, HandsTheReportToTheMailProgram) {
    // The folder does not exist beforehand, so this test also shows that SendMailReport creates
    // it.
    ASSERT_FALSE(platform::IsDirectory(m_env.userDataDir() + "/Mail"));
    qvtest::ModalAnswerer answerer;
    EXPECT_EQ(SendMailReport(nullptr), 1);
    ASSERT_TRUE(waitForHandOver());
    EXPECT_TRUE(answerer.texts().empty());
    // The empty mail-to address from SetUp is sent as the placeholder text.
    EXPECT_EQ(m_fake.arguments(),
              expectedArguments("Anna Novak's Report(Blood glucose data)", "insert email address"));

    // The attachment is the CSV report itself, in the mail folder made for it.
    CsvPatientFields fields{"Anna Novak", "1", "1970-05-04"};
    EXPECT_EQ(qvtest::ReadWholeFile(reportPath()),
              BuildCsvReport(fields, "anna01", g_dataManager.Readings(), g_dataManager.m_profile,
                             COleDateTime::GetCurrentTime()));

    // A second press overwrites the same file.
    g_dataManager.ReplaceReadings({g_dataManager.Readings().begin(), g_dataManager.Readings().begin() + 1});
    EXPECT_EQ(SendMailReport(nullptr), 1);
    ASSERT_TRUE(waitForHandOver());
    std::string again = qvtest::ReadWholeFile(reportPath());
    // The remaining reading's row, followed by an empty line, must be present, and "Hi" must be
    // absent from the rewritten file.
    EXPECT_NE(again.find("1,2011-03-05,07:30 AM,before meal,095,\n\n"), std::string::npos);
    EXPECT_EQ(again.find("Hi"), std::string::npos);
}

TEST_F(MailReport, AddressOfFiveCharactersIsUsedShorterIsReplaced) {
    struct Case {
        const char* to;
        const char* sent;
    };
    for (const Case& c :
         {Case{"", "insert email address"}, Case{"a@b.c", "a@b.c"}, Case{"a@bc", "insert email address"},
          Case{"anna@example.org", "anna@example.org"}, Case{"a+tag@b.cd", "a+tag@b.cd"},
          Case{"\xC3\xA1nna@p\xC5\x99\xC3\xADklad.cz", "\xC3\xA1nna@p\xC5\x99\xC3\xADklad.cz"},
          Case{"-x", "insert email address"}}) {
        setText(g_dataManager.m_profile.m_szMailTo, sizeof g_dataManager.m_profile.m_szMailTo, c.to);
        m_fake.forget();
        qvtest::ModalAnswerer answerer;
        EXPECT_EQ(SendMailReport(nullptr), 1);
        ASSERT_TRUE(waitForHandOver());
        EXPECT_TRUE(answerer.texts().empty());
        std::vector<std::string> args = m_fake.arguments();
        // Only the last two arguments are checked here, so the size guard keeps the index from
        // underflowing.
        ASSERT_GE(args.size(), 2u);
        EXPECT_EQ(args[args.size() - 2], "--to");
        EXPECT_EQ(args.back(), c.sent) << "To '" << c.to << "'";
    }
}

TEST_F(MailReport, NamesReachTheMailProgramVerbatimNeverAShell) {
    qvtest::TempDir sandbox;
    const std::string marker = sandbox.file("pwned");
    // The name carries quotes, ';', $(...), backticks and redirection characters. If any shell
    // evaluated it, the marker file would be created.
    const std::string name =
        "O'Brien \"x\"; touch " + marker + " $(touch " + marker + ") `touch " + marker + "` |&<>*";
    setText(g_dataManager.m_profile.m_szName, sizeof g_dataManager.m_profile.m_szName, name.c_str());
    setText(g_dataManager.m_profile.m_szMailTo, sizeof g_dataManager.m_profile.m_szMailTo,
            "anna@example.org");
    qvtest::ModalAnswerer answerer;
    EXPECT_EQ(SendMailReport(nullptr), 1);
    ASSERT_TRUE(waitForHandOver());
    EXPECT_EQ(m_fake.arguments(),
              expectedArguments(name + "'s Report(Blood glucose data)", "anna@example.org"));
    // The exact argument list above already shows the name arrived as one argument; the missing
    // marker shows that nothing ran it.
    EXPECT_FALSE(qvtest::FileExists(marker));
}

TEST_F(MailReport, AnAddressThatIsNotOnePlainAddressIsRefusedAndNothingStarts) {
    // Each address has something beyond one plain address: a space, tab or control byte, quotes, a
    // comma, angle brackets, a second '@', no '@', or a leading '-'.
    const char* refused[] = {
        "anna novak@example.org", "\"anna\"@example.org", "anna'@example.org",    "anna,bob@example.org",
        "<anna@example.org>",     "anna@example.org>",    "anna@bob@example.org", "annanovak",
        "--to x; rm -rf ~",       "-anna@example.org",    "anna\t@example.org",   "anna@example.org\x7f",
        "anna@exa\x01mple.org",   "anna@example.org ",
    };
    for (const char* to : refused) {
        setText(g_dataManager.m_profile.m_szMailTo, sizeof g_dataManager.m_profile.m_szMailTo, to);
        EXPECT_FALSE(CMapiMailer::IsUsableMailAddress(to)) << to;
        // The report is removed first, so its absence afterwards shows that a refused address
        // stops the button before the CSV is written.
        platform::RemoveFile(reportPath());
        qvtest::ModalAnswerer answerer;
        EXPECT_EQ(SendMailReport(nullptr), 0) << to;
        EXPECT_EQ(answerer.texts(), std::vector<std::string>{shown(g_langMessages.m_strMailBadAddress)})
            << to;
        // Nothing was started, so no hand-over is pending for TearDown to wait on.
        EXPECT_EQ(CMapiMailer::PendingHandOvers(), 0);
        EXPECT_FALSE(qvtest::FileExists(reportPath()));
        // The mailer refuses it too.
        CMapiMailer mailer;
        EXPECT_FALSE(mailer.AddRecipient(to));
        EXPECT_EQ(mailer.GetError(), CMapiMailer::ERR_RECIPIENT);
        EXPECT_TRUE(mailer.GetRecipients().empty());
    }
    // The condition is never true, so this always waits the full 300 ms, giving a wrongly started
    // program time to leave its log before ran() is checked.
    qvtest::WaitUntil([] { return false; }, 300);
    EXPECT_FALSE(m_fake.ran());
}

TEST_F(MailReport, TheWindowNeverWaitsForTheMailProgram) {
    // A 300 ms hand-over time lets the pending count drop while the script is still blocked on its
    // release.
    CMapiMailer::SetHandOverTime(300);
    setenv("QV_FAKE_MAIL_WAIT", "1", 1);
    setenv("QV_FAKE_MAIL_EXIT", "4", 1);
    qvtest::ModalAnswerer answerer;
    // The call returns while xdg-email still runs (it waits for its release).
    EXPECT_EQ(SendMailReport(nullptr), 1);
    EXPECT_FALSE(m_fake.done());
    // The one hand-over is pending right after the call returns: the script has not finished, and
    // the hand-over time has not run out.
    EXPECT_EQ(CMapiMailer::PendingHandOvers(), 1);
    ASSERT_TRUE(qvtest::WaitUntil([&] { return m_fake.ran(); }, 5000));
    // After the hand-over time it counts as handed over, though still running.
    ASSERT_TRUE(waitForHandOver());
    EXPECT_FALSE(m_fake.done());
    // Its late failure is only reaped: no message.
    m_fake.release();
    ASSERT_TRUE(qvtest::WaitUntil([&] { return m_fake.done(); }, 5000));
    // Waits the full 1.5 s so that a message from the script's exit code 4, were one ever shown,
    // would have time to appear.
    qvtest::WaitUntil([] { return false; }, 1500);
    EXPECT_TRUE(answerer.texts().empty());
}

TEST_F(MailReport, ExitCodesGiveTheirMessages) {
    struct Case {
        int exitCode;
        const char* message; // nullptr: none
    };
    const Case cases[] = {
        {0, nullptr},
        {1, g_langMessages.m_strMailNotSent.c_str()},   // syntax error
        {2, g_langMessages.m_strMailNotSent.c_str()},   // a file is missing
        {3, g_langMessages.m_strMailNotLoaded.c_str()}, // no mail client to hand the message to
        {4, g_langMessages.m_strMailNotSent.c_str()},   // the action failed
        {5, g_langMessages.m_strMailNotSent.c_str()},   // no permission
    };
    // Any existing file serves as the attachment; it is written once and reused for every case.
    const std::string attachment = m_fake.dir() + "/report.csv";
    qvtest::WriteWholeFile(attachment, "x\n");
    for (const Case& c : cases) {
        setenv("QV_FAKE_MAIL_EXIT", std::to_string(c.exitCode).c_str(), 1);
        m_fake.forget();
        qvtest::ModalAnswerer answerer;
        CMapiMailer mailer;
        // A fresh mailer per case must start with no error, or an earlier case could leak into
        // this one.
        ASSERT_EQ(mailer.GetError(), CMapiMailer::ERR_NONE);
        mailer.AddRecipient("a@b.c");
        mailer.AddAttachment(attachment.c_str());
        mailer.SetSubject("s");
        mailer.SetBody("body");
        // Started either way; the exit code's message comes when it does.
        EXPECT_TRUE(mailer.Send(MAPI_DIALOG)) << "exit " << c.exitCode;
        ASSERT_TRUE(waitForHandOver());
        EXPECT_TRUE(m_fake.ran());
        std::vector<std::string> expected;
        if (c.message)
            expected.push_back(c.message);
        EXPECT_EQ(answerer.texts(), expected) << "exit " << c.exitCode;
    }
}

// Each attachment adds one blank to the body and records where it sits. With body "abc", the first
// attachment sits at 3 and the second at 4, and the body becomes "abc  ".
TEST_F(MailReport, AttachmentsStandForBlanksAtTheEndOfTheBody) {
    CMapiMailer mailer;
    mailer.SetBody("abc");
    mailer.AddAttachment((m_fake.dir() + "/one").c_str());
    mailer.AddAttachment((m_fake.dir() + "/two").c_str(), "Two");
    // The files are written after AddAttachment but before Send, so their existence matters only
    // at sending time.
    qvtest::WriteWholeFile(m_fake.dir() + "/one", "1");
    qvtest::WriteWholeFile(m_fake.dir() + "/two", "2");
    EXPECT_TRUE(mailer.Send(MAPI_DIALOG));
    ASSERT_TRUE(waitForHandOver());
    ASSERT_EQ(mailer.GetAttachments().size(), 2u);
    EXPECT_EQ(mailer.GetAttachments()[0].position, 3);
    EXPECT_EQ(mailer.GetAttachments()[1].position, 4);
    EXPECT_EQ(mailer.GetNoteText(), "abc  ");
    EXPECT_EQ(m_fake.arguments(),
              (std::vector<std::string>{"--utf8", "--body", "abc  ", "--attach", m_fake.dir() + "/one",
                                        "--attach", m_fake.dir() + "/two"}));
}

TEST_F(MailReport, MissingMailProgram) {
    qvtest::TempDir plain;
    const std::string notExecutable = plain.file("xdg-email");
    qvtest::WriteWholeFile(notExecutable, "#!/bin/sh\n");
    // The first PATH holds a non-executable xdg-email, and the second names a folder that does not
    // exist; neither yields a program to run.
    for (const std::string& path : {plain.path(), plain.path() + "/none"}) {
        setenv("PATH", path.c_str(), 1); // a plain file of that name, or nothing
        // The report is removed first, so the check below shows it is written again even though
        // nothing can be sent.
        platform::RemoveFile(reportPath());
        qvtest::ModalAnswerer answerer;
        {
            CMapiMailer mailer;
            EXPECT_EQ(mailer.GetError(), CMapiMailer::ERR_LOAD);
            EXPECT_FALSE(mailer.Send(MAPI_DIALOG));
        }
        // The whole button: the message when the mailer is built, the report
        // still written, nothing sent.
        EXPECT_EQ(SendMailReport(nullptr), 0);
        // Two messages come up: one from the mailer built in the block above, and one from the
        // mailer SendMailReport builds.
        EXPECT_EQ(answerer.texts(), (std::vector<std::string>{g_langMessages.m_strMailNotLoaded,
                                                              g_langMessages.m_strMailNotLoaded}));
        EXPECT_TRUE(qvtest::FileExists(reportPath()));
        EXPECT_EQ(CMapiMailer::PendingHandOvers(), 0);
        EXPECT_FALSE(m_fake.ran());
    }
}

TEST_F(MailReport, NothingIsSentWhenTheReportCannotBeMade) {
    { // No readings: the patient block alone, the "no data" message.
        // With no readings, the CSV holds the patient block alone and the "no data" message is
        // shown.
        g_dataManager.ReplaceReadings({});
        qvtest::ModalAnswerer answerer;
        EXPECT_EQ(SendMailReport(nullptr), 0);
        EXPECT_EQ(answerer.texts(), std::vector<std::string>{"There isn't any glucose data."});
        EXPECT_EQ(qvtest::ReadWholeFile(reportPath()),
                  BuildCsvPatientBlock({"Anna Novak", "1", "1970-05-04"}, "anna01"));
        EXPECT_FALSE(m_fake.ran());
        // One reading is restored, so the blocks below fail for their own reason and not for lack
        // of data.
        g_dataManager.ReplaceReadings({qvtest::StoredReading("201103050730", 1, "095")});
    }
    { // No profile file: nothing sent, nothing shown.
        platform::RemoveFile(m_env.userDataDir() + "/anna01.info");
        platform::RemoveFile(reportPath());
        qvtest::ModalAnswerer answerer;
        EXPECT_EQ(SendMailReport(nullptr), 0);
        EXPECT_TRUE(answerer.texts().empty());
        EXPECT_FALSE(m_fake.ran());
        // The profile file is written back for the blocks that follow.
        qvtest::WriteWholeFile(m_env.userDataDir() + "/anna01.info", mailProfileBytes("Anna Novak"));
    }
    { // An ID that may not name a file.
        // An ID that MailReportPath refuses gives no file name, shown as "not written".
        g_strCurrentUser = "../anna01";
        qvtest::ModalAnswerer answerer;
        EXPECT_EQ(SendMailReport(nullptr), 0);
        EXPECT_EQ(answerer.texts(), std::vector<std::string>{g_langMessages.m_strCsvNotWritten});
        EXPECT_FALSE(m_fake.ran());
        g_strCurrentUser = "anna01";
    }
    { // The mail folder cannot be made (a file is in its place): reported.
        platform::RemoveFile(reportPath());
        ::rmdir((m_env.userDataDir() + "/Mail").c_str());
        qvtest::WriteWholeFile(m_env.userDataDir() + "/Mail", "not a folder");
        qvtest::ModalAnswerer answerer;
        EXPECT_EQ(SendMailReport(nullptr), 0);
        EXPECT_EQ(answerer.texts(), std::vector<std::string>{g_langMessages.m_strCsvNotWritten});
        EXPECT_FALSE(m_fake.ran());
    }
}

} // namespace
