#pragma once
// Kestrix's icon in the desktop's notification area. It reports the mouse on
// the icon to its owner as the callback message (lParam: the mouse message).
// Without a notification area the object does nothing.

#include <QIcon>
#include <QString>

#include <memory>
#include <vector>

#include "platform/win_types.h"

class CKestrixDlg;
class QSystemTrayIcon;

class CTrayIcon {
public:
    // Mouse messages handed to the owner.
    static constexpr LPARAM WM_LBUTTONUP = 0x0202;
    static constexpr LPARAM WM_LBUTTONDBLCLK = 0x0203;
    static constexpr LPARAM WM_RBUTTONDOWN = 0x0204;
    static constexpr LPARAM WM_MBUTTONUP = 0x0208;

    // Enabled when the desktop has a notification area.
    CTrayIcon(CKestrixDlg* owner, UINT callbackMessage, int reserved, const std::vector<QIcon>* iconTable);
    // The same with the decision given (tests).
    CTrayIcon(CKestrixDlg* owner, UINT callbackMessage, int reserved, const std::vector<QIcon>* iconTable,
              bool enabled);
    virtual ~CTrayIcon();
    CTrayIcon(const CTrayIcon&) = delete;
    CTrayIcon& operator=(const CTrayIcon&) = delete;

    // Takes the icon at index of the table into the record, without showing it
    // yet; an index outside the table is ignored.
    void SetIcon(int index);

    bool IsEnabled() const { return m_bEnabled == TRUE; }
    const QIcon& Icon() const { return m_icon; }
    const QString& ToolTip() const { return m_strTip; }
    // The shown icon while enabled, else null.
    QSystemTrayIcon* SystemTrayIcon() const { return m_pTray.get(); }

private:
    BOOL m_bEnabled = FALSE;
    // The record handed to the desktop.
    CKestrixDlg* m_pOwner = nullptr;
    UINT m_nCallbackMessage = 0;
    QIcon m_icon;
    QString m_strTip;
    const std::vector<QIcon>* m_pIconTable = nullptr;
    std::unique_ptr<QSystemTrayIcon> m_pTray;
};
