#include "registrar/kestrix_app.h"

#include <QApplication>

#include "core/data_manager.h"
#include "core/globals.h"
#include "platform/folders.h"
#include "platform/qt/platform_qt.h"
#include "registrar/kestrix_dlg.h"

CKestrixApp::CKestrixApp() = default;

CKestrixApp::~CKestrixApp() = default;

BOOL CKestrixApp::InitInstance() {
    // The lock is held for the program's life.
    m_instanceLock = std::make_unique<platform::CSingleInstanceLock>("Kestrix");
    if (m_instanceLock->FolderUnusable()) {
        KestrixMessageBox(m_instanceLock->UnusableFolderText(), true);
        return FALSE;
    }
    if (!m_instanceLock->Acquired()) {
        KestrixMessageBox("프로그램이 이미 실행중입니다.", true);
        return FALSE;
    }
    // The window hides itself; closing the last message box must not end the run.
    QApplication::setQuitOnLastWindowClosed(false);

    // The folder is not created: only files already there are handled.
    g_strProgramDataDir = platform::ProgramDataFolder();
    // Its messages and standard buttons in the language Quorvane uses.
    g_dataManager.LoadLanguageList();
    g_dataManager.LoadMessageTexts(g_nCurrentLang);
    UseLanguageForQt(g_nCurrentLang);

    CKestrixDlg dlg;
    dlg.m_timing = m_timing;
    dlg.m_detectWindowsVersion = m_detectWindowsVersion;
    m_pMainWnd = &dlg;
    if (m_onDialogCreated)
        m_onDialogCreated(dlg);
    dlg.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
}

int CKestrixApp::ExitInstance() {
    return 0;
}
