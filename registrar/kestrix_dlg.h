#pragma once
// Kestrix's only window: a picture and a "HIDE" button. A moment after it is
// shown it hides itself into the notification area; a step timer then starts
// the registration helper for one component per tick, writes InstDll = 1 and
// tells the user that it has finished.

#include <QDialog>
#include <QIcon>
#include <QMenu>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

#include "platform/win_types.h"
#include "registrar/kestrix_globals.h"

class QLabel;
class QPushButton;
class CTrayIcon;

class CKestrixDlg : public QDialog {
    Q_OBJECT
public:
    // The window messages the dialog handles.
    static constexpr UINT WM_COMMAND = 0x0111;
    static constexpr UINT WM_SYSCOMMAND = 0x0112;
    static constexpr UINT WM_TIMER = 0x0113;
    static constexpr UINT WM_TRAY_NOTIFY = 0x8000 + 1000;  // WM_APP + 1000; lParam the mouse message
    static constexpr UINT WM_HELPER_NOTIFY = WM_USER + 60; // lParam 100: hide into the notification area
    static constexpr WPARAM SC_CLOSE = 0xF060;
    static constexpr WPARAM IDM_ABOUTBOX = 0x0010;
    static constexpr UINT TIMER_FIND_WINDOW = 100;
    static constexpr UINT TIMER_STEP = 200;
    static constexpr WPARAM IDC_HIDE = 1000;
    static constexpr WPARAM ID_MENU_CLOSE = 32777;
    static constexpr const char* kCaption = "KestrixAuto";

    explicit CKestrixDlg(QWidget* parent = nullptr);
    ~CKestrixDlg() override;

    // Shows the dialog and runs until it closes; returns its result. Hiding
    // the window does not end it.
    int DoModal();

    // The dialog's message map; a direct call.
    LRESULT SendMessage(UINT msg, WPARAM wParam, LPARAM lParam);

    BOOL OnInitDialog();
    void OnSysCommand(UINT id);
    void OnTimer(UINT id);
    void OnDestroy();
    void OnHide();
    void OnMenuClose();
    LRESULT OnTrayNotify(WPARAM wParam, LPARAM lParam);
    LRESULT OnHelperNotify(WPARAM wParam, LPARAM lParam);
    // One step of the sequence per TIMER_STEP tick.
    void RunRegistrationStep();

    // Set before DoModal: the clock of the sequence and the 64-bit check.
    KestrixTiming m_timing;
    std::function<void()> m_detectWindowsVersion;

    // For tests.
    QLabel* Picture() const { return m_pPicture; }
    QPushButton* HideButton() const { return m_pHideButton; }
    QMenu* TrayMenu() { return &m_trayMenu; }
    bool IsStepTimerRunning() const { return m_stepTimer.isActive(); }

private:
    void SetTimer(UINT id);
    void KillTimer(UINT id);
    void Sleep(int ms);
    // A shown top-level window with this caption, or null.
    static QWidget* FindWindow(const char* caption);

    QIcon m_hIcon;
    std::vector<QIcon> m_iconTable;
    QLabel* m_pPicture = nullptr;
    QPushButton* m_pHideButton = nullptr;
    QMenu m_trayMenu;
    QTimer m_findTimer;
    QTimer m_stepTimer;
    std::unique_ptr<CTrayIcon> m_pTrayIcon;
    bool m_bInitialised = false;
    bool m_bDestroyed = false;
};
