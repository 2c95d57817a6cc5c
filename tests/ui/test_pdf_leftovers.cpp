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

// "<device> <inode> " of a file: the start of a line of the list.
std::string IdentityOf(const std::string& path) {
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

// Each line names a file of the user's that no job made, or that is not the
// file a job made: read at either moment, it is left as it is.
TEST_F(PdfLeftovers, AFileTheListNamesStaysUnlessItIsTheVeryPartAJobMade) {
    const std::string nul(1, '\0');
    // The path as a line of the older form, and as one with the identity of
    // the user's file the path leads to.
    const auto bothForms = [](const std::string& path, const std::string& leadsTo) {
        return path + "\n" + IdentityOf(leadsTo) + path + "\n";
    };
    const struct {
        const char* what;
        // Sets the scene beyond the home; the list's lines, and a file of the
        // user's that they point at besides the two of the home.
        std::function<std::string(std::string&)> scene;
    } cases[] = {
        {"a NUL byte after the user's file's path",
         [&](std::string&) { return bothForms(thesis() + nul + "/x.tmp-Ab12Cd", thesis()); }},
        {"another folder's file of the look that no job noted",
         [&](std::string&) { return userFile() + "\n"; }},
        {"a path through ..",
         [&](std::string&) { return bothForms(reports() + "/../other/" + kUserFile, userFile()); }},
        {"a path through .",
         [&](std::string&) { return bothForms(other() + "/./" + kUserFile, userFile()); }},
        {"a path through a link to a folder",
         [&](std::string&) { return bothForms(reports() + "/linked/" + kUserFile, userFile()); }},
        {"a relative path", [&](std::string&) { return bothForms(kUserFile, userFile()); }},
        {"the user's file put where a killed job's part was",
         [&](std::string& mine) {
             qvtest::LeaveKilledPdfJob(reports() + "/march.pdf", list());
             mine = reports() + "/" + NameStarting(reports(), "march.pdf.tmp-");
             // Made before the part goes, so that it cannot get the part's inode.
             qvtest::WriteWholeFile(reports() + "/mine", "mine");
             EXPECT_EQ(::rename((reports() + "/mine").c_str(), mine.c_str()), 0);
             return qvtest::ReadWholeFile(list());
         }},
    };
    for (const Moment moment : kMoments)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " " + NameOf(moment));
            MakeHome();
            std::string mine;
            const std::string lines = c.scene(mine);
            qvtest::WriteWholeFile(list(), lines);

            ReadTheList(moment);
            EXPECT_EQ(qvtest::ReadWholeFile(thesis()), "my thesis");
            EXPECT_EQ(qvtest::ReadWholeFile(userFile()), "mine");
            if (!mine.empty()) {
                EXPECT_EQ(qvtest::ReadWholeFile(mine), "mine");
            }
            // Dropped, not kept to be tried again.
            EXPECT_FALSE(qvtest::FileExists(list()));
        }
}

} // namespace
