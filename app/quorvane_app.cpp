#include "app/quorvane_app.h"

#include <QApplication>
#include <QLocale>

#include "app/main_frame.h"
#include "core/app_settings.h"
#include "core/data_manager.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "core/registry_key.h"
#include "core/windows_version.h"
#include "platform/file_io.h"
#include "platform/folders.h"
#include "platform/process_spawn.h"
#include "platform/qt/message_box.h"
#include "platform/qt/platform_qt.h"
#include "platform/qt/qt_print_device.h"
#include "platform/registry.h"
#include "views/about_dlg.h"
#include "views/csv_report.h"

CQuorvaneApp* g_pTheApp = nullptr;

CQuorvaneApp::CQuorvaneApp() {
    g_pTheApp = this;
}

CQuorvaneApp::~CQuorvaneApp() {
    m_pFrame.reset();
    if (g_pTheApp == this)
        g_pTheApp = nullptr;
}

void ReadInstallationValues() {
    // The open asks for full access, so a user who may not write the machine's
    // store starts normally, as the installation values are skipped.
    g_nInstDll = 0;
    g_bFirstRun = 0;
    g_registryKey.SetRootKey(platform::HKEY_LOCAL_MACHINE);
    if (!g_registryKey.OpenKey(INSTALL_REGISTRY_KEY, FALSE))
        return;
    g_nInstDll = static_cast<int>(g_registryKey.ReadDword("InstDll", static_cast<DWORD>(-1)));
    g_bFirstRun = static_cast<int>(g_registryKey.ReadDword("InstSW", static_cast<DWORD>(-1)));
}

void EnsureFirstRunMark() {
    using namespace platform;
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, INSTALL_REGISTRY_KEY, 0, nullptr, REG_OPTION_NON_VOLATILE,
                       KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    DWORD size = 0;
    if (RegQueryValueEx(key, "InstSW", nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS) {
        const char one[] = "1";
        RegSetValueEx(key, "InstSW", 0, REG_SZ, reinterpret_cast<const BYTE*>(one), sizeof one);
    }
    RegCloseKey(key);
}

BOOL CQuorvaneApp::InitInstance() {
    m_instanceLock = std::make_unique<platform::CSingleInstanceLock>("Quorvane");
    if (m_instanceLock->FolderUnusable()) {
        // Without the lock another copy may be saving there: nothing is swept or written.
        LoadMessageLanguage();
        AfxMessageBox(FillText(g_langMessages.m_strFolderUnusable, m_instanceLock->Folder(),
                               m_instanceLock->ReasonText()),
                      MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    m_bAlreadyRunning = m_instanceLock->Acquired() ? FALSE : TRUE;
    if (m_bAlreadyRunning) {
        AfxMessageBox("Dayvella is already running..\r\n Will automatically terminate the program.", MB_OK);
        return FALSE;
    }
    QApplication::setQuitOnLastWindowClosed(false);
    m_pFrame = std::make_unique<CMainFrame>();

    g_strProgramDataDir = platform::ProgramDataFolder();
    platform::EnsureFolder(g_strProgramDataDir);
    g_strUserDataDir = platform::UserDataFolder();
    platform::EnsureFolder(g_strUserDataDir);
    // This copy holds the folder's lock: a temporary file there or in its Mail
    // folder (or one a PDF job or a CSV file named there) is what a killed save
    // left behind, never a save under way.
    platform::RemoveLeftoverTempFiles(g_strUserDataDir);
    platform::RemoveLeftoverTempFiles(g_strUserDataDir + "/Mail");
    CQtPrintDevice::RemoveLeftoverParts(g_strUserDataDir);
    platform::RemoveNotedTempFiles(CsvPartsListIn(g_strUserDataDir));

    DetectWindowsVersion();
    ReadInstallationValues();

    if (g_nInstDll == 1) {
        // No message when the registration program cannot be started.
        platform::SpawnDetached({platform::ExecutableFolder() + "/Kestrix"});
        m_bHandedOver = true;
        m_pFrame.reset();
        return FALSE;
    }

    EnsureFirstRunMark();
    LoadLanguage();

    m_pFrame->show();
    m_pFrame->SendMessage(WM_FRAME_STARTUP, 0, 0);
    return TRUE;
}

void CQuorvaneApp::LoadLanguage() {
    g_dataManager.LoadLanguageList();
    g_dataManager.LoadTotalSetTexts(g_nCurrentLang);
    g_dataManager.LoadSummarySetTexts(g_nCurrentLang);
    g_dataManager.LoadQuestionTexts(g_nCurrentLang);
    g_dataManager.LoadGraphTexts(g_nCurrentLang);
    g_dataManager.LoadGeneralTexts(g_nCurrentLang);
    g_dataManager.LoadMessageTexts(g_nCurrentLang);
    UseLanguageForQt(g_nCurrentLang);
    // The frame was made before the language was known; its views and dialogs
    // take its locale.
    if (m_pFrame)
        m_pFrame->setLocale(QLocale());
}

void CQuorvaneApp::LoadMessageTexts() {
    // The program data folder needs no lock: it holds no user's files.
    if (g_strProgramDataDir.empty())
        g_strProgramDataDir = platform::ProgramDataFolder();
    g_dataManager.LoadLanguageList();
    g_dataManager.LoadMessageTexts(g_nCurrentLang);
}

void CQuorvaneApp::LoadMessageLanguage() {
    LoadMessageTexts();
    UseLanguageForQt(g_nCurrentLang);
}

int CQuorvaneApp::ExitInstance() {
    m_pFrame.reset();
    return 0;
}

void CQuorvaneApp::OnAppAbout() {
    CAboutDlg dlg(m_pFrame.get());
    dlg.exec();
}
