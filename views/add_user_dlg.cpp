/*
 * Registers a new user in a fixed-size dialog drawn over a background picture. The constructor
 * creates the child controls and connects them, then OnInitDialog sizes, fills and places them.
 * OnAdd checks the typed values one by one and fills the data manager's new-profile record. It
 * then writes the profile file and the list entry. On failure it removes a profile file it has
 * just written, so a user is never left half created.
 */
#include "views/add_user_dlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>
#include <cstring>

#include "controls/date_time_ctrl.h"
#include "controls/image_button.h"
#include "core/data_manager.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "platform/file_io.h"
#include "platform/qt/message_box.h"
#include "platform/qt/platform_qt.h"
#include "platform/text_format.h"
#include "res/resource_ids.h"
#include "views/keyboard_access.h"
#include "views/screen_fit.h"

CAddUserDlg::CAddUserDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CAddUserDlg"));
    setWindowFlags(kFixedDialogFlags);
    m_pId = new QLineEdit(this);
    m_pId->setObjectName(QStringLiteral("IDC_USER_ID"));
    m_pName = new QLineEdit(this);
    m_pName->setObjectName(QStringLiteral("IDC_USER_NAME"));
    m_pSex = new QComboBox(this);
    m_pSex->setObjectName(QStringLiteral("IDC_SEX"));
    m_pBirth = new CDateTimeCtrl(this);
    m_pBirth->setObjectName(QStringLiteral("IDC_BIRTH"));
    m_pAdd = new CImageButton(this);
    m_pAdd->setObjectName(QStringLiteral("IDC_ADD"));
    m_pCancel = new CImageButton(this);
    m_pCancel->setObjectName(QStringLiteral("IDC_CANCEL"));
    connect(m_pAdd, &QAbstractButton::clicked, this, &CAddUserDlg::OnAdd);
    connect(m_pCancel, &QAbstractButton::clicked, this, &CAddUserDlg::DialogOnCancel);
    // This runs last, because OnInitDialog places and fills the controls created above.
    OnInitDialog();
}

void CAddUserDlg::OnInitDialog() {
    setFixedSize(ClientSizeOfWindow(526, 210));
    // On a screen smaller than the dialog its content scrolls.
    CScreenFit::Watch(this,
                      [this](QPainter& p, const QRect& client) { m_background.OnEraseBkgnd(&p, client); });
    // These are fixed pixel positions inside the fixed client size set above; nothing is laid out
    // again.
    m_pId->setGeometry(113, 44, 115, 24);
    m_pName->setGeometry(372, 44, 115, 24);
    m_pSex->setGeometry(113, 88, 115, 24);
    m_pBirth->setGeometry(372, 88, 115, 24);
    m_pAdd->setGeometry(254, 137, 130, 30);
    m_pCancel->setGeometry(391, 137, 105, 30);
    m_pAdd->LoadNormalImage(IDP_BTN_ADD_USER_CONFIRM, "PNG");
    m_pAdd->SetDisabled(FALSE);
    m_pCancel->LoadNormalImage(IDP_BTN_CANCEL, "PNG");
    m_pCancel->SetDisabled(FALSE);

    // Index 0 is male and 1 is female, the order OnAdd stores as m_nSex.
    m_pSex->clear();
    m_pSex->addItem(QStr(g_langSystemEtc.m_strMale));
    m_pSex->addItem(QStr(g_langSystemEtc.m_strFemale));
    m_pSex->setCurrentIndex(0);

    // The picker starts at the current profile's birth date and uses its date format.
    m_pBirth->SetDateFormat(g_dataManager.m_profile.m_nDateFormat);
    m_pBirth->SetTime(g_dataManager.m_profile.m_dtBirth);

    m_background.LoadBitmap(IDB_ADD_USER_DIALOG_BG);
    m_background.SetButtons({m_pAdd, m_pCancel});
    setWindowTitle(QStr(g_langSystemEtc.m_strUserAdd));

    // The field names drawn in the background picture, in the user's language.
    SetControlName(m_pId, QStr(g_langMessages.m_strNameUserId));
    SetControlName(m_pName, QStr(g_langSystemEtc.m_strName));
    SetControlName(m_pSex, QStr(g_langSystemEtc.m_strGender));
    SetControlName(m_pBirth, QStr(g_langSystemEtc.m_strDateOfBirth));
    m_pAdd->setAccessibleName(QStr(g_langSystemEtc.m_strUserAdd));
    m_pCancel->setAccessibleName(QStr(g_langMessages.m_strNameCancel));
    // The left column of fields, the right one, the buttons under them.
    SetTabOrder({m_pId, m_pSex, m_pName, m_pBirth, m_pAdd, m_pCancel});
    update();
}

// Maps the two button IDs to their widgets; any other ID gives nullptr.
CImageButton* CAddUserDlg::Button(int id) const {
    switch (id) {
    case IDC_ADD:
        return m_pAdd;
    case IDC_CANCEL:
        return m_pCancel;
    default:
        return nullptr;
    }
}

bool CAddUserDlg::IsUsableUserId(const CString& id) {
    return CDataManager::IsStorableUserId(id);
}

// A user who declines the question changes nothing. After that, each refused check shows its
// message and returns with the dialog still open and nothing written.
void CAddUserDlg::OnAdd() {
    if (AfxMessageBox(QuestionText(39), MB_YESNO | MB_ICONQUESTION, this) != IDYES)
        return;
    const CString id = CStr(m_pId->text());
    const CString name = CStr(m_pName->text());
    if (id.empty()) {
        AfxMessageBox(QuestionText(7) + QuestionText(8), MB_OK, this);
        return;
    }
    if (!IsUsableUserId(id)) {
        // The ID names the user's files: one that cannot be a plain file name
        // never reaches the file system.
        AfxMessageBox(g_langMessages.m_strUserIdNotFileName + QuestionText(41), MB_OK, this);
        return;
    }
    if (name.empty()) {
        AfxMessageBox(QuestionText(9) + QuestionText(10), MB_OK, this);
        return;
    }
    const std::vector<CString>& ids = g_dataManager.m_vecUserIds;
    // An ID already in the list is refused before any file is touched.
    if (std::find(ids.begin(), ids.end(), id) != ids.end()) {
        AfxMessageBox(QuestionText(40) + QuestionText(41), MB_OK, this);
        return;
    }
    COleDateTime birth;
    // An unreadable date is refused, and so is a year outside 1700 to 2099 inclusive: 1699 fails,
    // 2099 passes.
    if (!m_pBirth->GetTime(birth) || birth.GetYear() < 1700 || birth.GetYear() > 2099) {
        AfxMessageBox(QuestionText(42) + QuestionText(43), MB_OK, this);
        return;
    }

    // This fills the data manager's new-profile record, so m_profile, the current user's profile,
    // stays as it is.
    UserProfile& profile = g_dataManager.m_newProfile;
    // The copy is bounded by the buffer's size.
    SetProfileText(profile.m_szName, sizeof profile.m_szName, name);
    // If the combo box has no selection, currentIndex() is -1; max turns it into 0.
    profile.m_nSex = std::max(0, m_pSex->currentIndex());
    profile.m_dtBirth = birth;

    // The profile first, then the list: a user is listed only with a profile
    // file, and a list entry that cannot be written takes the new file back.
    const CString& notSaved = g_langMessages.m_strNewUserNotSaved;
    if (!g_dataManager.CreateUserInfo(id.c_str())) {
        AfxMessageBox(notSaved, MB_OK | MB_ICONSTOP, this);
        return;
    }
    if (!g_dataManager.AddUserToList(id)) {
        platform::RemoveFile(UserFilePath(id, ".info"));
        AfxMessageBox(notSaved, MB_OK | MB_ICONSTOP, this);
        return;
    }
    // The dialog is accepted only after both writes have succeeded.
    accept();
}

// Cancelling writes nothing.
void CAddUserDlg::DialogOnCancel() {
    reject();
}

void CAddUserDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The background picture covers the whole client rectangle on every paint.
    m_background.OnEraseBkgnd(&p, rect());
}
