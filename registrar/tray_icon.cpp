/*
 * Wraps a QSystemTrayIcon so that its activations reach the owning dialog through SendMessage as
 * the callback message, with a Windows mouse code in lParam. The four-argument constructor asks Qt
 * whether a notification area exists and hands that answer to the five-argument one. A disabled
 * object keeps only the table pointer: it has no owner and creates no QSystemTrayIcon. The icon
 * table is not owned, and SetIcon reads it later, so it must outlive the object.
 */
#include "registrar/tray_icon.h"

#include <QSystemTrayIcon>

#include <cstddef>

#include "core/language_tables.h"
#include "platform/qt/platform_qt.h"
#include "registrar/kestrix_dlg.h"

CTrayIcon::CTrayIcon(CKestrixDlg* owner, UINT callbackMessage, int reserved,
                     const std::vector<QIcon>* iconTable)
    : CTrayIcon(owner, callbackMessage, reserved, iconTable, QSystemTrayIcon::isSystemTrayAvailable()) {}

CTrayIcon::CTrayIcon(CKestrixDlg* owner, UINT callbackMessage, int /*reserved*/,
                     const std::vector<QIcon>* iconTable, bool enabled)
    : m_bEnabled(enabled ? TRUE : FALSE), m_pIconTable(iconTable) {
    // Returning here leaves m_pOwner null and m_pTray empty, so nothing is shown and no message
    // can be sent.
    if (!m_bEnabled)
        return;
    m_pOwner = owner;
    m_nCallbackMessage = callbackMessage;
    // With no table or an empty one, m_icon stays a null QIcon.
    if (m_pIconTable && !m_pIconTable->empty())
        m_icon = m_pIconTable->front();
    // The caption, then a line in the user's language.
    m_strTip = QStringLiteral("KestrixAuto\n") + QStr(g_langMessages.m_strTrayNotice);

    m_pTray = std::make_unique<QSystemTrayIcon>(m_icon);
    m_pTray->setToolTip(m_strTip);
    QObject::connect(m_pTray.get(), &QSystemTrayIcon::activated,
                     [this](QSystemTrayIcon::ActivationReason why) {
                         LPARAM mouse = 0;
                         switch (why) {
                         case QSystemTrayIcon::DoubleClick:
                             mouse = WM_LBUTTONDBLCLK;
                             break;
                         case QSystemTrayIcon::Context:
                             mouse = WM_RBUTTONDOWN;
                             break;
                         case QSystemTrayIcon::Trigger:
                             mouse = WM_LBUTTONUP;
                             break;
                         case QSystemTrayIcon::MiddleClick:
                             mouse = WM_MBUTTONUP;
                             break;
                         // Any other activation reason, such as Unknown, sends nothing to the
                         // owner.
                         default:
                             return;
                         }
                         if (m_pOwner)
                             m_pOwner->SendMessage(m_nCallbackMessage, 0, mouse);
                     });
    m_pTray->show();
}

CTrayIcon::~CTrayIcon() {
    // Only an enabled object has a tray icon; it is hidden before the unique_ptr deletes it.
    if (m_pTray)
        m_pTray->hide();
}

void CTrayIcon::SetIcon(int index) {
    if (!m_bEnabled || !m_pIconTable)
        return;
    // For example, with a one-icon table, index 1 or -1 leaves m_icon unchanged.
    if (index < 0 || static_cast<std::size_t>(index) >= m_pIconTable->size())
        return;
    // Kept in the record; the desktop sees it when the icon is next shown.
    m_icon = (*m_pIconTable)[static_cast<std::size_t>(index)];
}
