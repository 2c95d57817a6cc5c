// The temporary files that killed PDF jobs leave beside the chosen files are
// removed at the next start and before the next PDF job, as pdf_parts.lst in the
// user data folder names them; nothing else that the list may come to name is.

#include <gtest/gtest.h>

#include <QPrinter>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "app/quorvane_app.h"
#include "platform/file_io.h"
#include "platform/qt/qt_print_device.h"
#include "tests/test_support.h"
#include "tests/ui/print_faults.h"
#include "tests/ui/ui_test_support.h"

namespace {

const char kUserFile[] = "notes.odt.tmp-Q1w2E3";

using qvtest::NotedIdentityOf;

// "<device> <inode> " of a file: the start of a line of the older form, which
// notes no birth time.
std::string OlderIdentityOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return std::to_string(st.st_dev) + " " + std::to_string(st.st_ino) + " ";
}

// The one name in folder that begins with prefix, or "".
std::string NameStarting(const std::string& folder, const std::string& prefix) {
    std::string found;
    for (const std::string& name : qvtest::Listing(folder))
        if (name.rfind(prefix, 0) == 0) {
            EXPECT_TRUE(found.empty()) << name;
            found = name;
        }
    return found;
}

// The two moments the list is read at.
enum class Moment { NextStart, NextPdfJob };

// A home with reports/, other/ and reports/linked, a link to other/; the user's
// own files thesis.pdf and other/notes.odt.tmp-Q1w2E3, of the look of a part.
class PdfLeftovers : public ::testing::Test {
protected:
    void SetUp() override {
        qvtest::UseTestFolders(m_env);
        qvtest::WriteFirstRunMark("0");
    }
    void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }

    std::string reports() const { return m_home.file("reports"); }
    std::string other() const { return m_home.file("other"); }
    std::string thesis() const { return m_home.file("thesis.pdf"); }
    std::string userFile() const { return other() + "/" + kUserFile; }
    std::string list() const { return CQtPrintDevice::PartsListIn(m_env.userDataDir()); }

    void MakeHome() {
        std::filesystem::remove_all(reports());
        std::filesystem::remove_all(other());
        ASSERT_TRUE(platform::EnsureFolder(reports()));
        ASSERT_TRUE(platform::EnsureFolder(other()));
        ASSERT_EQ(::symlink(other().c_str(), (reports() + "/linked").c_str()), 0);
        qvtest::WriteWholeFile(thesis(), "my thesis");
        qvtest::WriteWholeFile(userFile(), "mine");
    }

    // The program reads the list, with other/ as the current folder.
    void ReadTheList(Moment moment) {
        char* was = ::getcwd(nullptr, 0);
        ASSERT_EQ(::chdir(other().c_str()), 0);
        if (moment == Moment::NextStart) {
            qvtest::ModalAnswerer none{qvtest::NoModalExpected{}};
            CQuorvaneApp app;
            EXPECT_TRUE(app.InitInstance());
            app.ExitInstance();
        } else {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(reports() + "/april.pdf"));
            CQtPrintDevice device(&printer, 2400);
            device.SetPartsList(list());
            EXPECT_TRUE(device.StartDoc("Quorvane"));
            EXPECT_TRUE(device.StartPage());
            EXPECT_TRUE(device.EndDoc());
        }
        EXPECT_EQ(::chdir(was), 0);
        std::free(was);
    }

    qvtest::IsolatedEnvironment m_env;
    qvtest::TempDir m_home;
};

const Moment kMoments[] = {Moment::NextStart, Moment::NextPdfJob};

const char* NameOf(Moment moment) {
    return moment == Moment::NextStart ? "at the next start" : "before the next PDF job";
}

TEST_F(PdfLeftovers, ThePartOfAKilledJobGoesAlsoBesideAFileChosenThroughALinkedFolder) {
    for (const Moment moment : kMoments)
        for (const char* chosen : {"reports/march.pdf", "reports/linked/march.pdf"}) {
            SCOPED_TRACE(std::string(chosen) + " " + NameOf(moment));
            MakeHome();
            qvtest::LeaveKilledPdfJob(m_home.file(chosen), list());
            const std::string folder =
                std::string(chosen).find("linked") != std::string::npos ? other() : reports();
            ASSERT_NE(NameStarting(folder, "march.pdf.tmp-"), "");

            ReadTheList(moment);
            EXPECT_EQ(NameStarting(other(), "march.pdf.tmp-"), "");
            EXPECT_EQ(NameStarting(reports(), "march.pdf.tmp-"), "");
            EXPECT_EQ(qvtest::ReadWholeFile(userFile()), "mine");
            EXPECT_FALSE(qvtest::FileExists(list()));
        }
}

// A list that is not read (one larger than any a job writes) is not deleted
// unread at the start: it still names the killed job's part.
TEST_F(PdfLeftovers, AListThatCannotBeReadIsKeptAtTheNextStart) {
    MakeHome();
    qvtest::LeaveKilledPdfJob(reports() + "/march.pdf", list());
    const std::string part = NameStarting(reports(), "march.pdf.tmp-");
    ASSERT_NE(part, "");
    std::string lines = qvtest::ReadWholeFile(list());
    while (lines.size() <= 1024 * 1024)
        lines += "- - 0.000000000 " + other() + "/none.pdf.tmp-Zz9988\n";
    qvtest::WriteWholeFile(list(), lines);

    ReadTheList(Moment::NextStart);
    EXPECT_TRUE(qvtest::ReadWholeFile(list()) == lines) << "the list changed";
    EXPECT_EQ(NameStarting(reports(), "march.pdf.tmp-"), part);
}

// The three fields of "<device> <inode> <birth> ".
std::vector<std::string> FieldsOf(const std::string& identity) {
    std::vector<std::string> fields;
    for (std::size_t from = 0, at; (at = identity.find(' ', from)) != std::string::npos; from = at + 1)
        fields.push_back(identity.substr(from, at - from));
    EXPECT_EQ(fields.size(), 3u) << identity;
    fields.resize(3);
    return fields;
}

std::string Joined(const std::vector<std::string>& fields) {
    return fields[0] + " " + fields[1] + " " + fields[2] + " ";
}

// "<seconds>.<nanoseconds>" moved by whole seconds.
std::string Shifted(const std::string& stamp, long long seconds) {
    const std::size_t dot = stamp.find('.');
    return std::to_string(std::stoll(stamp.substr(0, dot)) + seconds) + stamp.substr(dot);
}

// The device of another file system than the home's.
std::string OtherDevice() {
    struct stat st {};
    EXPECT_EQ(::stat("/proc/self", &st), 0);
    return std::to_string(st.st_dev);
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Each line names a file of the user's that no job made, or that is not the
// file a job made: read at either moment, it is left as it is.
TEST_F(PdfLeftovers, AFileTheListNamesStaysUnlessItIsTheVeryPartAJobMade) {
    const std::string nul(1, '\0');
    // The path as a line of each older form, and as one with the identity of
    // the user's file the path leads to.
    const auto allForms = [](const std::string& path, const std::string& leadsTo) {
        return path + "\n" + OlderIdentityOf(leadsTo) + path + "\n" + NotedIdentityOf(leadsTo) + path + "\n";
    };
    const std::string partAt = reports() + "/march.pdf.tmp-Ab12Cd";
    const struct {
        const char* what;
        // Sets the scene beyond the home; the list's lines, and a file of the
        // user's besides the two of the home that must stay as it was.
        std::function<std::string(std::string&)> scene;
    } cases[] = {
        {"a NUL byte after the user's file's path",
         [&](std::string&) { return allForms(thesis() + nul + "/x.tmp-Ab12Cd", thesis()); }},
        {"a NUL byte between the user's file's name and a part's ending",
         [&](std::string&) { return NotedIdentityOf(thesis()) + thesis() + nul + ".tmp-Ab12Cd\n"; }},
        {"another folder's file of the look that no job noted",
         [&](std::string&) { return userFile() + "\n"; }},
        {"the inode and birth of the user's file of the look on another device",
         [&](std::string&) {
             std::vector<std::string> fields = FieldsOf(NotedIdentityOf(userFile()));
             fields[0] = OtherDevice();
             return Joined(fields) + userFile() + "\n";
         }},
        {"the device and inode of the user's file of the look, born at another time",
         [&](std::string&) {
             std::vector<std::string> fields = FieldsOf(NotedIdentityOf(userFile()));
             fields[2] = Shifted(fields[2], -1);
             return Joined(fields) + userFile() + "\n";
         }},
        {"a link of the look to the user's file, noted with that file's identity",
         [&](std::string& kept) {
             kept = partAt;
             EXPECT_EQ(::symlink(userFile().c_str(), partAt.c_str()), 0);
             return NotedIdentityOf(userFile()) + partAt + "\n";
         }},
        {"a path through ..",
         [&](std::string&) { return allForms(reports() + "/../other/" + kUserFile, userFile()); }},
        {"a path through .", [&](std::string&) { return allForms(other() + "/./" + kUserFile, userFile()); }},
        {"a path through a link to a folder",
         [&](std::string&) { return allForms(reports() + "/linked/" + kUserFile, userFile()); }},
        {"a relative path", [&](std::string&) { return allForms(kUserFile, userFile()); }},
        {"a relative path that is the user's file's without its leading slash",
         [&](std::string&) { return allForms("x" + userFile().substr(1), userFile()); }},
        {"the user's file put where a killed job's part was",
         [&](std::string& kept) {
             qvtest::LeaveKilledPdfJob(reports() + "/march.pdf", list());
             kept = reports() + "/" + NameStarting(reports(), "march.pdf.tmp-");
             // Made before the part goes, so that it cannot get the part's inode.
             qvtest::WriteWholeFile(reports() + "/mine", "mine");
             EXPECT_EQ(::rename((reports() + "/mine").c_str(), kept.c_str()), 0);
             return qvtest::ReadWholeFile(list());
         }},
        {"the user's file written afresh where a killed job's part was removed",
         [&](std::string& kept) {
             // The lines a killed job left, in each form, for a part no process holds.
             kept = partAt;
             qvtest::WriteWholeFile(kept, "%PDF-1.4 cut short");
             const std::string lines = allForms(kept, kept);
             // The file system may give the new file the part's inode at once.
             EXPECT_EQ(::unlink(kept.c_str()), 0);
             qvtest::WriteWholeFile(kept, "mine");
             return lines;
         }},
        {"a name noted before its part was made, where an empty file of the user's was born before",
         [&](std::string& kept) {
             kept = partAt;
             qvtest::WriteWholeFile(kept, "");
             return "- - " + Shifted(FieldsOf(NotedIdentityOf(kept))[2], 1) + " " + kept + "\n";
         }},
        {"a name noted before its part was made, where a file of the user's holds bytes",
         [&](std::string& kept) {
             kept = partAt;
             qvtest::WriteWholeFile(kept, "mine");
             return "- - 0.000000000 " + kept + "\n";
         }},
    };
    for (const Moment moment : kMoments)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " " + NameOf(moment));
            MakeHome();
            std::string kept;
            const std::string lines = c.scene(kept);
            qvtest::WriteWholeFile(list(), lines);
            const std::string keptHolds = kept.empty() ? std::string() : qvtest::ReadWholeFile(kept);

            ReadTheList(moment);
            EXPECT_EQ(qvtest::ReadWholeFile(thesis()), "my thesis");
            EXPECT_EQ(qvtest::ReadWholeFile(userFile()), "mine");
            if (!kept.empty()) {
                EXPECT_TRUE(Exists(kept));
                EXPECT_EQ(qvtest::ReadWholeFile(kept), keptHolds);
            }
            // Dropped, not kept to be tried again.
            EXPECT_FALSE(qvtest::FileExists(list()));
        }
}

} // namespace
