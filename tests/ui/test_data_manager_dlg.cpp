/*
 * Tests the data manager dialog: which browse buttons each task enables, how the source folder
 * comes from PM_info.ini or falls back to the user data folder, what the file-open dialog shows
 * and hands back for each task, and that OK and Close end a modal run. Each test runs in isolated
 * test folders, and the fixture restores the open-extension and last-folder globals afterwards.
 * While a FilePicker exists, it answers the file-open dialog that a browse call raises. Tasks are
 * switched through chooseTask.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <string>
#include <vector>

#include "controls/file_browser_panel.h"
#include "controls/file_open_dlg.h"
#include "controls/image_button.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "platform/file_io.h"
#include "tests/test_support.h"
#include "tests/ui/ui_test_support.h"
#include "views/data_manager_dlg.h"

namespace {

// Answers the file-open dialog: notes the folder it opened in and the filter it
// offers, then clicks the named file (none: accepts without one) or cancels.
class FilePicker {
public:
    explicit FilePicker(std::string pick, bool cancel = false)
        : m_pick(std::move(pick)), m_cancel(cancel), m_answerer([this](QWidget* w) { return answer(w); }) {}
    const std::string& openedIn() const { return m_openedIn; }
    const std::string& filter() const { return m_filter; }
    int opened() const { return m_opened; }

private:
    // Returns false and does nothing for any widget that is not a CFileOpenDlg, so other modal
    // windows are left alone.
    bool answer(QWidget* w) {
        auto* dlg = qobject_cast<CFileOpenDlg*>(w);
        if (!dlg)
            return false;
        // Counted before the cancel branch, so opened() also counts dialogs that were cancelled.
        ++m_opened;
        CFileBrowserPanel* panel = dlg->GetPanel();
        m_openedIn = panel->GetCurrentFolder();
        m_filter = panel->GetTypeBox()->currentText().toStdString();
        if (m_cancel) {
            dlg->reject();
            return true;
        }
        // An empty pick matches no item, so OnOK accepts with no file selected; this is the
        // folder-only case.
        const std::vector<CString> names = panel->ItemNames();
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == m_pick)
                panel->OnListClick(static_cast<int>(i));
        dlg->OnOK();
        return true;
    }

    std::string m_pick;
    bool m_cancel;
    std::string m_openedIn;
    std::string m_filter;
    int m_opened = 0;
    // Declared last, so it is constructed after the fields that answer() reads and destroyed
    // before them.
    qvtest::ModalAnswerer m_answerer;
};

class DataManagerDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        qvtest::UseTestFolders(m_env);
        // A newly constructed manager, so texts such as the task names do not depend on an earlier
        // test.
        g_langManager = CLangManager();
        // TearDown puts both back, since browse calls change g_strOpenExt, as the tests check.
        m_savedExt = g_strOpenExt;
        m_savedFolder = g_strLastFolder;
        // Fixture files: one CSV and one VXR in the user data folder, plus one CSV in its export
        // subfolder. Their content is never read by the tests.
        platform::EnsureFolder(m_env.userDataDir() + "/export");
        qvtest::WriteWholeFile(m_env.userDataDir() + "/Report.csv", "x");
        qvtest::WriteWholeFile(m_env.userDataDir() + "/Anna01.vxr", "x");
        qvtest::WriteWholeFile(m_env.userDataDir() + "/export/Old.csv", "x");
    }
    void TearDown() override {
        g_strOpenExt = m_savedExt;
        g_strLastFolder = m_savedFolder;
    }
    void writeSource(const std::string& line) {
        // Writes a one-key [Path info] section with CRLF line ends, replacing any earlier file.
        qvtest::WriteWholeFile(m_env.userDataDir() + "/PM_info.ini", "[Path info]\r\n" + line + "\r\n");
    }
    std::string dataDir() const { return m_env.userDataDir(); }
    static void chooseTask(CDataManagerDlg& dlg, int task) {
        dlg.TaskBox()->setCurrentIndex(task);
        // Calls the handler directly because setCurrentIndex alone would not fire it when the
        // index is unchanged, as with task 0 on a new dialog.
        dlg.OnTypeChanged(task);
    }

    qvtest::IsolatedEnvironment m_env;
    qvtest::ReportGlobals m_globals; // the user data folder and texts go back
    CString m_savedExt, m_savedFolder;
};

TEST_F(DataManagerDlgTest, TaskDecidesWhichBrowseButtonsWork) {
    CDataManagerDlg dlg;
    EXPECT_EQ(dlg.size(), QSize(376, 305));
    ASSERT_EQ(dlg.TaskBox()->count(), 4);
    EXPECT_EQ(dlg.TaskBox()->itemText(1).toStdString(), "File Export (Excel compatible)");
    EXPECT_EQ(dlg.TaskBox()->currentIndex(), 0);
    struct Step {
        int task;
        bool source, second;
    };
    // Merging keeps what the task before it allowed.
    const Step steps[] = {{0, false, false}, {3, false, false}, {1, false, true}, {3, false, true},
                          {2, true, true},   {3, true, true},   {0, false, false}};
    // Both buttons are off before any task is chosen. In the steps, task 1 turns on only the
    // second button, and task 3 after it keeps that. Task 2 turns on both, and task 0 turns both
    // off again.
    EXPECT_FALSE(dlg.BrowseSourceButton()->isEnabled());
    EXPECT_FALSE(dlg.BrowseSecondButton()->isEnabled());
    for (const Step& s : steps) {
        chooseTask(dlg, s.task);
        EXPECT_EQ(dlg.BrowseSourceButton()->isEnabled(), s.source) << "task " << s.task;
        EXPECT_EQ(dlg.BrowseSecondButton()->isEnabled(), s.second) << "task " << s.task;
    }
}

TEST_F(DataManagerDlgTest, SourceFolderFromPmInfoOrTheUserDataFolder) {
    struct Case {
        const char* file; // nullptr: no PM_info.ini
        std::string folder;
    };
    // An unrelated key, an empty value and -1 all fall back to the user data folder. A path
    // containing a space is taken whole.
    const Case cases[] = {
        {nullptr, dataDir()},
        {"Other=1", dataDir()},
        {"Source=", dataDir()},
        {"Source=-1", dataDir()},
        {"Source=/srv/meter data", "/srv/meter data"},
    };
    for (const Case& c : cases) {
        // Removed each round so that one case's file cannot leak into the next. The first case
        // needs no file at all.
        platform::RemoveFile(dataDir() + "/PM_info.ini");
        if (c.file)
            writeSource(c.file);
        EXPECT_EQ(CDataManagerDlg::ReadSourceFolder(), c.folder) << (c.file ? c.file : "no file");
    }
}

TEST_F(DataManagerDlgTest, FirstBrowseShowsTheChosenFileAndItsFolder) {
    struct Case {
        int task;
        const char* pick;
        const char* filter;
        const char* ext;
    };
    const Case cases[] = {
        {1, "Report.csv", "CSV Files (*.CSV)", "CSV"},
        {2, "Anna01.vxr", "VXR Files (*.VXR)", "VXR"},
        {3, "Anna01.vxr", "VXR Files (*.VXR)", "VXR"},
    };
    for (const Case& c : cases) {
        CDataManagerDlg dlg;
        chooseTask(dlg, c.task);
        FilePicker picker(c.pick);
        dlg.OnBrowseSource();
        ASSERT_EQ(picker.opened(), 1);
        // No PM_info.ini: the user data folder.
        EXPECT_EQ(picker.openedIn(), dataDir() + "/");
        EXPECT_EQ(picker.filter(), c.filter);
        EXPECT_EQ(g_strOpenExt, c.ext);
        EXPECT_EQ(dlg.SourceNameEdit()->text().toStdString(), c.pick);
        // The folder is shown with a trailing slash, while ReadSourceFolder returns it without
        // one.
        EXPECT_EQ(dlg.SourceFolderEdit()->toPlainText().toStdString(), dataDir() + "/");
        EXPECT_TRUE(dlg.SecondNameEdit()->text().isEmpty());
    }
}

TEST_F(DataManagerDlgTest, SecondBrowseStartsWhereItLeftOffAndCancelChangesNothing) {
    // The source points at export, so the first second-file browse opens there.
    writeSource("Source=" + dataDir() + "/export");
    CDataManagerDlg dlg;
    chooseTask(dlg, 1);
    {
        FilePicker picker("Old.csv");
        dlg.OnBrowseSecondFile();
        EXPECT_EQ(picker.openedIn(), dataDir() + "/export/");
        EXPECT_EQ(dlg.SecondNameEdit()->text().toStdString(), "Old.csv");
        EXPECT_EQ(dlg.SecondFolderEdit()->toPlainText().toStdString(), dataDir() + "/export/");
    }
    // The source folder moves; the second browse goes on from its own folder.
    writeSource("Source=" + dataDir());
    {
        // Cancelling leaves both second-file fields holding the earlier pick.
        FilePicker picker("", true);
        dlg.OnBrowseSecondFile();
        EXPECT_EQ(picker.openedIn(), dataDir() + "/export/");
        EXPECT_EQ(dlg.SecondNameEdit()->text().toStdString(), "Old.csv");
        EXPECT_EQ(dlg.SecondFolderEdit()->toPlainText().toStdString(), dataDir() + "/export/");
        // GetSourceFolder follows the rewritten PM_info.ini, even though the second browse ignored
        // it.
        EXPECT_EQ(dlg.GetSourceFolder(), dataDir());
    }
    { // Accepted without a file: the folder alone.
        chooseTask(dlg, 2);
        FilePicker picker("");
        dlg.OnBrowseSource();
        // The source browse, unlike the second one, opens in the newly written source folder.
        EXPECT_EQ(picker.openedIn(), dataDir() + "/");
        EXPECT_TRUE(dlg.SourceNameEdit()->text().isEmpty());
        EXPECT_EQ(dlg.SourceFolderEdit()->toPlainText().toStdString(), dataDir() + "/");
    }
}

TEST_F(DataManagerDlgTest, OkAndCloseEndTheDialog) {
    for (bool ok : {true, false}) {
        CDataManagerDlg dlg;
        dlg.show();
        // The click is queued before exec so that it lands once the modal loop is running.
        qvtest::ClickLater(ok ? dlg.OkButton() : dlg.CloseButton());
        EXPECT_EQ(dlg.exec(), ok ? QDialog::Accepted : QDialog::Rejected);
    }
}

} // namespace
