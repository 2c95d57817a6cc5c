/*
 * Asks whose readings the meter just gave and makes that user current. OnInitDialog fills the
 * combo from the data manager's user ids and preselects the current user. Later combo changes only
 * update m_strChosen. Save, or Enter, sets g_strCurrentUser, calls LoadCurrentUserData and ends
 * with OK. With no users it shows a message instead and stays open.
 */
#include "views/data_save_dlg.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QPainter>

#include "controls/image_button.h"
#include "core/data_manager.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "core/newest_reading.h"
#include "core/statistics_tables.h"
#include "platform/qt/message_box.h"
#include "platform/qt/platform_qt.h"
#include "res/resource_ids.h"
#include "views/keyboard_access.h"
#include "views/screen_fit.h"

CDataSaveDlg::CDataSaveDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CDataSaveDlg"));
    setWindowFlags(kFixedDialogFlags);
    m_pCombo = new QComboBox(this);
    m_pCombo->setObjectName(QStringLiteral("IDC_USER_COMBO"));
    m_pSave = new CImageButton(this);
    m_pSave->setObjectName(QStringLiteral("IDC_SAVE"));
    m_pSave->setAccessibleName(QStringLiteral("OK"));
    connect(m_pCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this] { OnUserSelChange(); });
    connect(m_pSave, &QAbstractButton::clicked, this, &CDataSaveDlg::OnSaveButton);
    OnInitDialog();
}

void CDataSaveDlg::OnInitDialog() {
    setFixedSize(ClientSizeOfWindow(430, 200));
    // On a screen smaller than the dialog its content scrolls.
    CScreenFit::Watch(this,
                      [this](QPainter& p, const QRect& client) { m_background.OnEraseBkgnd(&p, client); });
    m_pCombo->setGeometry(45, 85, 350, 30);
    m_pSave->LoadNormalImage(IDP_BTN_DATA_SAVE_OK, "PNG");
    m_pSave->SetDisabled(FALSE);
    m_pSave->setGeometry(300, 130, 105, 30);

    // Blocks currentIndexChanged while the combo is filled, so OnUserSelChange does not run over
    // half-filled items; m_strChosen is set once below instead.
    QSignalBlocker block(m_pCombo);
    m_pCombo->clear();
    // When the current user is not among the ids the first one is selected; if an id appears
    // twice, the last match wins because the loop does not stop.
    int selection = 0;
    const std::vector<CString>& ids = g_dataManager.m_vecUserIds;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        m_pCombo->addItem(QStr(ids[i]));
        if (ids[i] == g_strCurrentUser)
            selection = static_cast<int>(i);
    }
    // With no ids the index stays -1, and SelectedUser returns an empty string.
    if (!ids.empty())
        m_pCombo->setCurrentIndex(selection);
    m_strChosen = SelectedUser();

    m_background.LoadBitmap(IDB_DATA_SAVE_DIALOG_BG);
    m_background.SetButtons({m_pSave});
    setWindowTitle(QStr(g_langSystemEtc.m_strDataSave));
    SetControlName(m_pCombo, QStr(g_langMessages.m_strNameSelectUser));
    SetTabOrder({m_pCombo, m_pSave});
    update();
}

// Enter is the dialog's OK: the readings go to the chosen user only through it.
void CDataSaveDlg::keyPressEvent(QKeyEvent* event) {
    // Enter is taken before QDialog sees it, so it cannot accept the dialog past the empty-list
    // check in OnSaveButton.
    if (CImageButton::IsEnterKey(event)) {
        OnSaveButton();
        return;
    }
    QDialog::keyPressEvent(event);
}

CString CDataSaveDlg::SelectedUser() const {
    const std::vector<CString>& ids = g_dataManager.m_vecUserIds;
    int index = m_pCombo->currentIndex();
    if (index < 0)
        return CString();
    // The id is matched by the shown text first and only falls back to the index; an index past
    // the end of the ids gives an empty string.
    CString text = CStr(m_pCombo->currentText());
    for (const CString& id : ids)
        if (id == text)
            return id;
    return index < static_cast<int>(ids.size()) ? ids[static_cast<std::size_t>(index)] : CString();
}

// The choice is only remembered: the current user changes when Save is pressed.
void CDataSaveDlg::OnUserSelChange() {
    m_strChosen = SelectedUser();
}

void CDataSaveDlg::OnSaveButton() {
    if (g_dataManager.m_vecUserIds.empty()) {
        // Readings are never merged for nobody.
        AfxMessageBox(g_langMessages.m_strMakeUserInfo, MB_OK, this);
        return;
    }
    g_strCurrentUser = SelectedUser();
    LoadCurrentUserData();
    accept();
}

void CDataSaveDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    m_background.OnEraseBkgnd(&p, rect());
}
