/*
 * Builds the data-manager dialog and keeps its two browse buttons in step with the chosen task.
 * The constructor creates and wires the widgets. OnInitDialog then lays them out, fills the task
 * box in Task order, reads the start folder from PM_info.ini and selects the mail task, which
 * greys both browse buttons. Each browse runs the file-open dialog through Browse, which passes
 * the start folder in, and reads the chosen folder back, through the global g_strLastFolder. OK
 * and Close only accept or reject, so the chosen files stay in the fields.
 */
#include "views/data_manager_dlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>

#include "controls/file_open_dlg.h"
#include "controls/image_button.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "platform/profile_ini.h"
#include "platform/qt/platform_qt.h"
#include "res/resource_ids.h"
#include "views/screen_fit.h"

namespace {

// What PM_info.ini gives for a missing key (read into a 100-byte buffer).
constexpr const char* kMissing = "-1";
constexpr std::size_t kSourceChars = 99;

// Paths are read-only and may break at any character, so a long path with no spaces still wraps
// inside the box instead of running off to the side.
void setReadOnlyField(QPlainTextEdit* edit) {
    edit->setReadOnly(true);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit->setWordWrapMode(QTextOption::WrapAnywhere);
}

// A browse button that works, or one that shows grey and takes no clicks.
void enableButton(CImageButton* button, bool on) {
    // Both the widget's enabled state and the image button's own disabled state are set, so a
    // button's look and its response to clicks agree.
    button->setEnabled(on);
    button->SetDisabled(on ? FALSE : TRUE);
}

} // namespace

CDataManagerDlg::CDataManagerDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CDataManagerDlg"));
    setWindowFlags(kFixedDialogFlags);
    m_pTask = new QComboBox(this);
    m_pTask->setObjectName(QStringLiteral("IDC_TASK"));
    m_pBrowseSource = new CImageButton(this);
    m_pBrowseSource->setObjectName(QStringLiteral("IDC_BROWSE_SOURCE"));
    m_pBrowseSource->setAccessibleName(QStr(g_langMessages.m_strNameBrowse));
    m_pSourceName = new QLineEdit(this);
    m_pSourceName->setObjectName(QStringLiteral("IDC_SOURCE_NAME"));
    m_pSourceFolder = new QPlainTextEdit(this);
    m_pSourceFolder->setObjectName(QStringLiteral("IDC_SOURCE_FOLDER"));
    m_pBrowseSecond = new CImageButton(this);
    m_pBrowseSecond->setObjectName(QStringLiteral("IDC_BROWSE_SECOND"));
    m_pBrowseSecond->setAccessibleName(QStr(g_langMessages.m_strNameBrowse));
    m_pSecondName = new QLineEdit(this);
    m_pSecondName->setObjectName(QStringLiteral("IDC_SECOND_NAME"));
    m_pSecondFolder = new QPlainTextEdit(this);
    m_pSecondFolder->setObjectName(QStringLiteral("IDC_SECOND_FOLDER"));
    m_pOk = new CImageButton(this);
    m_pOk->setObjectName(QStringLiteral("IDOK"));
    m_pOk->setAccessibleName(QStringLiteral("OK"));
    m_pClose = new CImageButton(this);
    m_pClose->setObjectName(QStringLiteral("IDC_CLOSE"));
    m_pClose->setAccessibleName(QStr(g_langSystemEtc.m_strClose));

    // activated fires only on a user's choice and not on setCurrentIndex, which is why
    // OnInitDialog calls OnTypeChanged itself.
    connect(m_pTask, qOverload<int>(&QComboBox::activated), this, &CDataManagerDlg::OnTypeChanged);
    connect(m_pBrowseSource, &QAbstractButton::clicked, this, &CDataManagerDlg::OnBrowseSource);
    connect(m_pBrowseSecond, &QAbstractButton::clicked, this, &CDataManagerDlg::OnBrowseSecondFile);
    connect(m_pOk, &QAbstractButton::clicked, this, &CDataManagerDlg::OnOK);
    connect(m_pClose, &QAbstractButton::clicked, this, &CDataManagerDlg::DialogOnCancel);
    OnInitDialog();
}

void CDataManagerDlg::OnInitDialog() {
    setWindowTitle(QStringLiteral("Data Manager."));
    // 215 x 174 dialog units of a 10-point face.
    setFixedSize(376, 305);
    // On a screen smaller than the dialog its content scrolls.
    CScreenFit::Watch(this,
                      [this](QPainter& p, const QRect& client) { m_background.OnEraseBkgnd(&p, client); });

    // The tasks in the user's language (the language files carry them for this
    // dialog), in the dialog's own font so that the longest one shows whole.
    const CLangManager& t = g_langManager;
    // The texts go in the order TASK_MAIL, TASK_EXPORT_CSV, TASK_EXPORT_DATA, TASK_MERGE_DATA, so
    // a combo index is a Task value; reordering them would make OnTypeChanged and Browse act for
    // another task.
    for (const CString* text :
         {&t.m_strSendToEmail, &t.m_strFileExport, &t.m_strSelectedFileExport, &t.m_strSelectedFileMerge})
        m_pTask->addItem(QStr(*text));
    m_pTask->setGeometry(15, 15, 346, 28);

    for (CImageButton* b : {m_pBrowseSource, m_pBrowseSecond}) {
        b->LoadNormalImage(IDP_BTN_SEARCH, "PNG");
        b->SetDisabled(FALSE);
    }
    m_pOk->LoadNormalImage(IDP_BTN_DATA_SAVE_OK, "PNG");
    m_pOk->SetDisabled(FALSE);
    m_pClose->LoadNormalImage(IDP_BTN_CLOSE, "PNG");
    m_pClose->SetDisabled(FALSE);

    m_pBrowseSource->setGeometry(15, 58, 40, 30);
    m_pSourceName->setGeometry(65, 60, 296, 26);
    m_pSourceFolder->setGeometry(15, 94, 346, 52);
    m_pBrowseSecond->setGeometry(15, 160, 40, 30);
    m_pSecondName->setGeometry(65, 162, 296, 26);
    m_pSecondFolder->setGeometry(15, 196, 346, 52);
    m_pOk->setGeometry(146, 262, 105, 30);
    m_pClose->setGeometry(256, 262, 105, 30);
    for (QLineEdit* e : {m_pSourceName, m_pSecondName})
        e->setReadOnly(true);
    setReadOnlyField(m_pSourceFolder);
    setReadOnlyField(m_pSecondFolder);

    m_background.SetButtons({m_pBrowseSource, m_pBrowseSecond, m_pOk, m_pClose});

    m_strSourceFolder = ReadSourceFolder();
    // The second browse starts where the first does until it has picked something of its own.
    m_strSecondFolder = m_strSourceFolder;
    m_pTask->setCurrentIndex(TASK_MAIL);
    OnTypeChanged(TASK_MAIL);
}

CString CDataManagerDlg::ReadSourceFolder() {
    const CString file = g_strUserDataDir + "/PM_info.ini";
    const CString value = platform::GetProfileText("Path info", "Source", kMissing, file, kSourceChars);
    // The kMissing default comes back when the file or key is absent; an empty value is treated
    // the same way, so the user data folder is used in both cases.
    if (value == kMissing || value.empty())
        return g_strUserDataDir;
    return value;
}

void CDataManagerDlg::OnTypeChanged(int nIndex) {
    switch (nIndex) {
    case TASK_MAIL:
        enableButton(m_pBrowseSource, false);
        enableButton(m_pBrowseSecond, false);
        break;
    case TASK_EXPORT_CSV:
        enableButton(m_pBrowseSource, false);
        enableButton(m_pBrowseSecond, true);
        break;
    case TASK_EXPORT_DATA:
        enableButton(m_pBrowseSource, true);
        enableButton(m_pBrowseSecond, true);
        break;
    default: // merging keeps what the task before it allowed
        break;
    }
}

CString CDataManagerDlg::Browse(const CString& startFolder, QLineEdit* nameEdit, QPlainTextEdit* folderEdit) {
    CFileOpenDlg dlg(this);
    switch (m_pTask->currentIndex()) {
    case TASK_EXPORT_CSV:
        dlg.SetFilter("CSV Files (*.CSV)");
        // g_strOpenExt is set together with the filter; with mail neither is touched, and the
        // previous extension stays in the global.
        g_strOpenExt = "CSV";
        break;
    case TASK_EXPORT_DATA:
    case TASK_MERGE_DATA:
        dlg.SetFilter("VXR Files (*.VXR)");
        g_strOpenExt = "VXR";
        break;
    default: // no filter: folders only
        break;
    }
    // The start folder goes in through g_strLastFolder, and the same global is read back after the
    // dialog as the folder that was chosen.
    g_strLastFolder = startFolder;
    if (dlg.exec() != QDialog::Accepted)
        return CString();
    const CString folder = g_strLastFolder + "/";
    const CString& name = dlg.m_strFileName;
    // A name ending in '/' stands for a folder: the folder is returned but both fields keep what
    // they showed. A file accepted in folder data gives "data/".
    if (!name.empty() && name.back() == '/')
        return folder;
    nameEdit->setText(QStr(name));
    folderEdit->setPlainText(QStr(folder));
    return folder;
}

void CDataManagerDlg::OnBrowseSource() {
    // The source folder is read from PM_info.ini again on every click, so this browse always
    // starts from the stored folder and not from the last one picked.
    m_strSourceFolder = ReadSourceFolder();
    Browse(m_strSourceFolder, m_pSourceName, m_pSourceFolder);
}

void CDataManagerDlg::OnBrowseSecondFile() {
    m_strSourceFolder = ReadSourceFolder();
    const CString folder = Browse(m_strSecondFolder, m_pSecondName, m_pSecondFolder);
    // Any accepted pick returns at least "/", so only a cancel skips this; the folder is kept
    // without the slash that Browse appended.
    if (!folder.empty())
        m_strSecondFolder = g_strLastFolder;
}

void CDataManagerDlg::DialogOnCancel() {
    reject();
}

void CDataManagerDlg::OnOK() {
    accept();
}

void CDataManagerDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    m_background.OnEraseBkgnd(&p, rect());
}
