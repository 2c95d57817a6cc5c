#pragma once
// Kestrix's application object: one copy at a time, the program data folder,
// then the dialog, run until it closes.

#include <functional>
#include <memory>

#include "platform/single_instance.h"
#include "platform/win_types.h"
#include "registrar/kestrix_globals.h"

class CKestrixDlg;

class CKestrixApp {
public:
    CKestrixApp();
    ~CKestrixApp();

    // Runs the whole program; FALSE, as the program ends when the dialog closes.
    BOOL InitInstance();
    int ExitInstance();

    // Handed to the dialog (tests, KESTRIX_TEST_TICK_MS).
    KestrixTiming m_timing;
    std::function<void()> m_detectWindowsVersion;
    // Called with the dialog before it runs (tests).
    std::function<void(CKestrixDlg&)> m_onDialogCreated;

    CKestrixDlg* m_pMainWnd = nullptr;

private:
    std::unique_ptr<platform::CSingleInstanceLock> m_instanceLock;
};
