/*
 * Checks the file-open dialog and the listing helpers it builds on. The helper tests call
 * filelisting functions directly: filter patterns, case-insensitive name matching, folder
 * normalisation, parsing mount tables and choosing the drive that holds a folder. FileOpenFolder
 * builds a temporary folder whose file names differ only in case, saves and restores g_strOpenExt
 * and g_strLastFolder, and routes the panel's messages into a vector through a hook. FileOpenRun
 * adds Run, which shows the dialog modally and acts on it from a zero-delay timer, so clicks and
 * keys go through the real event loop.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>
#include <vector>

#include "controls/file_browser_panel.h"
#include "controls/file_listing.h"
#include "controls/file_open_dlg.h"
#include "core/globals.h"
#include "tests/test_support.h"

namespace {

using Names = std::vector<CString>;

// The pattern comes from the last pair of parentheses: "Data (old) (*.VXR)" gives "*.VXR"; with no
// pair, or a ')' before the '(', the result is empty.
TEST(FileListingText, PatternOfFilter) {
    const struct {
        const char* filter;
        const char* pattern;
    } cases[] = {
        {"CSV Files (*.CSV)", "*.CSV"},
        {"Data (old) (*.VXR)", "*.VXR"},
        {"No pattern", ""},
        {"Backwards )*.CSV(", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(filelisting::PatternOfFilter(c.filter), c.pattern) << c.filter;
}

// The whole name must match: "data.csv.bak" fails on "*.CSV", '?' takes exactly one character so
// "a12.csv" fails "a?.csv", an empty pattern matches nothing, and '*' also covers a non-ASCII
// character.
TEST(FileListingText, PatternMatchIgnoresCaseOnly) {
    const struct {
        const char* name;
        const char* pattern;
        bool match;
    } cases[] = {
        {"data.csv", "*.CSV", true},
        {"Data.CSV", "*.CSV", true},
        {"REPORT.Csv", "*.csv", true},
        {"data.csv.bak", "*.CSV", false},
        {"datacsv", "*.CSV", false},
        {"a.vxr", "*.CSV", false},
        {"x", "*.*", true},
        {"a1.csv", "a?.csv", true},
        {"a12.csv", "a?.csv", false},
        {"anything", "", false},
        {"ä.csv", "*.CSV", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(filelisting::MatchesPattern(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

// Normalising merges repeated separators, drops ".", resolves "..", never goes above the root and
// ends with '/'; a relative or empty path gives an empty result.
TEST(FileListingText, FolderArithmetic) {
    const struct {
        const char* in;
        const char* normalised;
        const char* parent;
        const char* stripped;
    } cases[] = {
        {"/a/B/", "/a/B/", "/a/", "/a/B"},
        {"/a/B", "/a/B/", "/a/", "/a/B"},
        {"//a///B/./c/..", "/a/B/", "/a/", "/a/B"},
        {"/", "/", "/", "/"},
        {"/..", "/", "/", "/"},
        {"relative/x", "", "", ""},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        const CString n = filelisting::NormaliseFolder(c.in);
        EXPECT_EQ(n, c.normalised) << c.in;
        // The other helpers are only checked on a path that normalised.
        if (n.empty())
            continue;
        EXPECT_EQ(filelisting::ParentFolder(n), c.parent) << c.in;
        EXPECT_EQ(filelisting::StripTrailingSeparators(n), c.stripped) << c.in;
    }
    // Each word starts upper case with the rest lower, while "csv" after the dot stays lower.
    EXPECT_EQ(filelisting::TitleCaseKey("my DATA.csv"), "My Data.csv");
}

// The table holds pseudo and memory filesystems, a squashfs image, a loop device holding ext4, an
// overlay, a network mount, a malformed line and a repeated /home line, none of which may appear
// twice or at all in the expected list.
TEST(FileListingDrives, MountsGiveDisksAndRemovableMedia) {
    const char* mounts = "sysfs /sys sysfs rw,nosuid 0 0\n"
                         "proc /proc proc rw 0 0\n"
                         "/dev/sda2 / ext4 rw 0 0\n"
                         "tmpfs /run tmpfs rw 0 0\n"
                         "/dev/sda1 /boot/efi vfat rw 0 0\n"
                         "/dev/sdb1 /media/me/USB\\040Stick vfat rw 0 0\n"
                         "/dev/loop3 /snap/core/1 squashfs ro 0 0\n"
                         "/dev/loop4 /opt/image ext4 ro 0 0\n"
                         "overlay /var/lib/docker/x overlay rw 0 0\n"
                         "server:/export /net nfs rw 0 0\n"
                         "jmtpfs /run/media/me/Phone fuse.jmtpfs rw 0 0\n"
                         "/dev/sda3 /home ext4 rw 0 0\n"
                         "/dev/sda3 /home ext4 rw 0 0\n"
                         "garbage\n";
    // The octal escape \040 becomes a space, each mount point gets a trailing '/', and the
    // repeated /home line is listed once.
    const Names mountsExpected = {"/", "/boot/efi/", "/media/me/USB Stick/", "/run/media/me/Phone/",
                                  "/home/"};
    EXPECT_EQ(filelisting::ParseMountPoints(mounts), mountsExpected);

    // "/" comes first, then the home folder, then the remaining mounts in table order, with "/"
    // not repeated.
    const Names roots = filelisting::DriveRoots(mounts, "/home/me");
    const Names rootsExpected = {
        "/", "/home/me/", "/boot/efi/", "/media/me/USB Stick/", "/run/media/me/Phone/", "/home/"};
    EXPECT_EQ(roots, rootsExpected);
    // "/home/me/data/" lies under both "/" at 0 and "/home/me/" at 1; the longer one wins, so the
    // result is 1.
    EXPECT_EQ(filelisting::MatchDrive(roots, "/home/me/data/"), 1) << "the longest root that holds it";
    EXPECT_EQ(filelisting::MatchDrive(roots, "/home/other/"), 5);
    EXPECT_EQ(filelisting::MatchDrive(roots, "/media/me/USB Stick/x/"), 3);
    EXPECT_EQ(filelisting::MatchDrive(roots, "/usr/"), 0);
    // "/home/" is not a whole-name prefix of "/homework/", so only "/" at index 0 holds it.
    EXPECT_EQ(filelisting::MatchDrive(roots, "/homework/"), 0) << "whole names only";

    // This reads the running machine, so only a non-empty result with "/" first can be asserted.
    const Names here = filelisting::AvailableDriveRoots();
    ASSERT_FALSE(here.empty());
    EXPECT_EQ(here[0], "/");
}

// A folder with sub-folders and files whose names differ in case only.
class FileOpenFolder : public ::testing::Test {
protected:
    void SetUp() override {
        savedExt = g_strOpenExt;
        savedFolder = g_strLastFolder;
        // ".hidden" and "notes.txt" exist so that the listing tests can show they are left out.
        for (const char* d : {"Beta", "alpha", ".hidden"})
            ::mkdir(dir.file(d).c_str(), 0700);
        for (const char* f : {"Data.CSV", "data.csv", "b.csv", "notes.txt", "REPORT.CSV", "alpha/inner.csv"})
            qvtest::WriteWholeFile(dir.file(f), "x");
        CFileBrowserPanel::SetMessageHook([this](const CString& text) { messages.push_back(text); });
        g_strOpenExt = "CSV";
        // The start folder is given without a trailing separator; the panel reports it with one,
        // as Folder builds it.
        g_strLastFolder = dir.path();
    }
    void TearDown() override {
        CFileBrowserPanel::SetMessageHook(nullptr);
        g_strOpenExt = savedExt;
        g_strLastFolder = savedFolder;
    }
    // The comparison is case sensitive, so "Data.CSV" and "data.csv" get different rows.
    int Row(CFileBrowserPanel& p, const CString& name) {
        const Names names = p.ItemNames();
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name)
                return static_cast<int>(i);
        ADD_FAILURE() << "no item " << name;
        return -1;
    }
    void Click(CFileBrowserPanel& p, const CString& name, bool twice = false) {
        QListWidget* list = p.GetList();
        const int row = Row(p, name);
        ASSERT_GE(row, 0);
        // The centre of the item's rectangle, in viewport coordinates, where the mouse events are
        // sent.
        const QPoint at = list->visualItemRect(list->item(row)).center();
        // A double click is a click and then the second press, as a mouse gives it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        if (twice)
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    CString Folder() const { return dir.path() + "/"; }

    qvtest::TempDir dir;
    CString savedExt, savedFolder;
    Names messages;
};

TEST_F(FileOpenFolder, ListsFoldersFirstThenMatchingFilesWithTheirRealNames) {
    CFileOpenDlg dlg;
    dlg.SetFilter("CSV Files (*.CSV)");
    dlg.OnInitDialog();
    CFileBrowserPanel& p = *dlg.GetPanel();
    EXPECT_EQ(p.GetCurrentFolder(), Folder());
    EXPECT_EQ(p.GetCurrentDirEdit()->text().toStdString(), Folder());
    // The up entry, then the folders and files each ordered without regard to case; the hidden
    // folder and the .txt file are absent.
    const Names expected = {"[UP Folder]", "alpha", "Beta", "b.csv", "Data.CSV", "data.csv", "REPORT.CSV"};
    EXPECT_EQ(p.ItemNames(), expected);
    EXPECT_EQ(p.ItemData(0), CFileBrowserPanel::ITEM_UP_FOLDER);
    // Folder rows carry the directory attribute and file rows do not; row 0 carries the up-entry
    // tag instead.
    EXPECT_TRUE(static_cast<DWORD>(p.ItemData(1)) & filelisting::FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_FALSE(static_cast<DWORD>(p.ItemData(4)) & filelisting::FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(p.GetTypeBox()->count(), 1);
    EXPECT_EQ(p.GetTypeBox()->currentText().toStdString(), "CSV Files (*.CSV)");
    EXPECT_TRUE(messages.empty());
    ASSERT_GE(p.GetDriveIndex(), 0);
    EXPECT_EQ(p.GetDriveBox()->currentIndex(), p.GetDriveIndex());
}

TEST_F(FileOpenFolder, WithoutATypeOnlyFoldersAreListed) {
    CFileOpenDlg dlg;
    // A filter without a pattern leaves the type box empty and lists only folders.
    dlg.SetFilter("no pattern here");
    dlg.OnInitDialog();
    const Names expected = {"[UP Folder]", "alpha", "Beta"};
    EXPECT_EQ(dlg.GetPanel()->ItemNames(), expected);
    EXPECT_EQ(dlg.GetPanel()->GetTypeBox()->count(), 0);
}

TEST_F(FileOpenFolder, NavigatesDownUpAndStopsAtTheRoot) {
    CFileOpenDlg dlg;
    dlg.SetFilter("CSV Files (*.CSV)");
    dlg.OnInitDialog();
    CFileBrowserPanel& p = *dlg.GetPanel();
    // Double-clicking a folder enters it, and row 0, the up entry, leads back.
    p.OnListDblClk(Row(p, "alpha"));
    EXPECT_EQ(p.GetCurrentFolder(), Folder() + "alpha/");
    const Names inner = {"[UP Folder]", "inner.csv"};
    EXPECT_EQ(p.ItemNames(), inner);
    p.OnListDblClk(0);
    EXPECT_EQ(p.GetCurrentFolder(), Folder());

    ASSERT_TRUE(p.SetFolder("/"));
    // At "/" the first entry is "[Root]", tagged ITEM_ROOT, the drive index points at "/", and
    // double-clicking it stays at "/".
    EXPECT_EQ(p.ItemNames().at(0), "[Root]");
    EXPECT_EQ(p.ItemData(0), CFileBrowserPanel::ITEM_ROOT);
    EXPECT_EQ(p.GetDriveIndex(), 0);
    p.OnListDblClk(0);
    EXPECT_EQ(p.GetCurrentFolder(), "/");

    // Case is part of the name: a folder spelt otherwise is another folder.
    EXPECT_FALSE(p.SetFolder(Folder() + "BETA"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "해당 경로를 찾을 수 없습니다");
    EXPECT_EQ(p.GetCurrentFolder(), "/");
    EXPECT_TRUE(p.SetFolder(Folder() + "Beta"));
    EXPECT_EQ(p.GetCurrentFolder(), Folder() + "Beta/");
}

TEST_F(FileOpenFolder, MissingStartFolderIsReportedAndKept) {
    // A start folder that does not exist is reported once, kept with a trailing '/', and lists
    // only the up entry.
    g_strLastFolder = dir.file("gone");
    CFileOpenDlg dlg;
    dlg.SetFilter("CSV Files (*.CSV)");
    dlg.OnInitDialog();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(dlg.GetPanel()->GetCurrentFolder(), dir.file("gone") + "/");
    const Names expected = {"[UP Folder]"};
    EXPECT_EQ(dlg.GetPanel()->ItemNames(), expected);
}

TEST_F(FileOpenFolder, NoStartFolderStartsAtTheRootWithoutAMessage) {
    // An empty last folder starts at "/" and reports nothing.
    g_strLastFolder.clear();
    CFileOpenDlg dlg;
    dlg.SetFilter("CSV Files (*.CSV)");
    dlg.OnInitDialog();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(dlg.GetPanel()->GetCurrentFolder(), "/");
}

class FileOpenRun : public FileOpenFolder {
protected:
    // Runs the dialog modally; act is done once it is up.
    int Run(CFileOpenDlg& dlg, const std::function<void(CFileOpenDlg&)>& act) {
        bool acted = false;
        // A zero-delay timer fires only once exec's loop runs, so act sees the dialog as the
        // active modal widget; a queued reject makes exec return whatever act left behind.
        QTimer::singleShot(0, [&] {
            EXPECT_EQ(QApplication::activeModalWidget(), &dlg);
            act(dlg);
            acted = true;
            // Whatever act did, the dialog does not stay up.
            if (dlg.isVisible())
                QTimer::singleShot(0, &dlg, &QDialog::reject);
        });
        const int result = dlg.exec();
        // Fails if exec returned without the timer ever running act.
        EXPECT_TRUE(acted);
        return result;
    }
};

TEST_F(FileOpenRun, OkReturnsTheSelectedFileAndTheFolder) {
    CFileOpenDlg dlg;
    dlg.SetFilter("CSV Files (*.CSV)");
    const int result = Run(dlg, [&](CFileOpenDlg& d) {
        Click(*d.GetPanel(), "data.csv");
        EXPECT_EQ(d.GetPanel()->GetChosenName(), "data.csv");
        EXPECT_EQ(d.GetPanel()->GetPath(), Folder() + "data.csv");
        QTest::mouseClick(d.GetOkButton(), Qt::LeftButton);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(dlg.m_strFileName, "data.csv");
    // The folder is stored without its trailing separator, unlike GetCurrentFolder.
    EXPECT_EQ(g_strLastFolder, dir.path()) << "without the trailing separator";
}

TEST_F(FileOpenRun, TheSelectedItemDecidesNotTheLastClick) {
    CFileOpenDlg dlg;
    dlg.SetFilter("CSV Files (*.CSV)");
    const int result = Run(dlg, [&](CFileOpenDlg& d) {
        CFileBrowserPanel& p = *d.GetPanel();
        Click(p, "data.csv");
        // Moved on with the keys to the other spelling.
        p.GetList()->setCurrentRow(Row(p, "Data.CSV"));
        QTest::keyClick(p.GetList(), Qt::Key_Return);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(dlg.m_strFileName, "Data.CSV");
}

TEST_F(FileOpenRun, DoubleClickFillsTheNameFieldAndFolderChangesForgetTheChoice) {
    CFileOpenDlg dlg;
    dlg.SetFilter("CSV Files (*.CSV)");
    const int result = Run(dlg, [&](CFileOpenDlg& d) {
        CFileBrowserPanel& p = *d.GetPanel();
        Click(p, "REPORT.CSV", true);
        EXPECT_EQ(p.GetFileNameEdit()->text().toStdString(), "REPORT.CSV");
        EXPECT_EQ(p.GetChosenName(), "REPORT.CSV");
        Click(p, "alpha", true);
        EXPECT_EQ(p.GetCurrentFolder(), Folder() + "alpha/");
        // Entering a folder clears the chosen name, so accepting there gives an empty file name
        // and stores the entered folder.
        EXPECT_EQ(p.GetChosenName(), "");
        // Only the FILEOPEN_ACCEPT pair accepts; any other pair leaves the dialog up.
        d.OnAccept(1, 2); // other parameters are ignored
        EXPECT_TRUE(d.isVisible());
        d.OnAccept(FILEOPEN_ACCEPT_WPARAM, FILEOPEN_ACCEPT_LPARAM);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(dlg.m_strFileName, "");
    EXPECT_EQ(g_strLastFolder, dir.file("alpha"));
}

TEST_F(FileOpenRun, EscAndCencelChangeNothing) {
    for (int how = 0; how < 3; ++how) {
        // Each pass starts from the same folder, so the check below shows that entering Beta and
        // then closing does not store it.
        g_strLastFolder = dir.path();
        CFileOpenDlg dlg;
        dlg.SetFilter("CSV Files (*.CSV)");
        const int result = Run(dlg, [&](CFileOpenDlg& d) {
            CFileBrowserPanel& p = *d.GetPanel();
            Click(p, "b.csv");
            p.OnListDblClk(Row(p, "Beta"));
            if (how == 0)
                QTest::keyClick(p.GetList(), Qt::Key_Escape);
            else if (how == 1)
                QTest::keyClick(p.GetFileNameEdit(), Qt::Key_Escape);
            else
                QTest::mouseClick(d.GetCancelButton(), Qt::LeftButton);
            // Esc in the list, Esc in the name field and the Cancel button each close the dialog
            // themselves, without the fallback reject in Run.
            EXPECT_FALSE(d.isVisible()) << "closed by the key or button itself, way " << how;
        });
        EXPECT_EQ(result, QDialog::Rejected) << how;
        EXPECT_EQ(dlg.m_strFileName, "") << how;
        EXPECT_EQ(g_strLastFolder, dir.path()) << how;
    }
}

TEST_F(FileOpenRun, TextsAsTheUserSeesThem) {
    CFileOpenDlg dlg;
    dlg.SetFilter("CSV Files (*.CSV)");
    Run(dlg, [&](CFileOpenDlg& d) {
        EXPECT_EQ(d.windowTitle(), "File Open");
        EXPECT_EQ(d.GetOkButton()->text(), "OK");
        EXPECT_EQ(d.GetCancelButton()->text(), "Cencel");
        QStringList labels;
        for (const QLabel* l : d.GetPanel()->findChildren<QLabel*>())
            labels << l->text();
        for (const char* text : {"Directory", "Current Dir", "FileName", "Extention"})
            EXPECT_TRUE(labels.contains(text)) << text;
        // The panel sits beside the buttons.
        const QRect panel = d.GetPanel()->geometry();
        // The panel starts at (2, 15) and leaves 102 pixels of the width and 20 of the height for
        // the rest of the dialog.
        EXPECT_EQ(panel, QRect(2, 15, d.width() - 102, d.height() - 20));
        EXPECT_TRUE(d.GetPanel()->isVisible());
        d.reject();
    });
}

} // namespace
