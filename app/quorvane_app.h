#pragma once
// The main program's application object: single instance, folders,
// installation values, hand-over to the registration program, language texts,
// the frame and its start-up message.

#include <memory>

#include "core/app_settings.h"
#include "platform/single_instance.h"
#include "platform/win_types.h"

class CMainFrame;

class CQuorvaneApp {
public:
    CQuorvaneApp();
    ~CQuorvaneApp();

    // TRUE when the program goes on with its frame shown; FALSE when it ends at once.
    BOOL InitInstance();
    int ExitInstance();
    void OnAppAbout();
    // From the program data folder: lang_info.ini, the chosen language's texts,
    // then Qt's own texts and the locale for the same language.
    void LoadLanguage();
    // Before the language is otherwise loaded (a start that ends at once): the
    // chosen language's "Messages" and Qt's own texts, for the message told.
    static void LoadMessageLanguage();
    // Its first part, the chosen language's "Messages" alone: no Qt is needed.
    static void LoadMessageTexts();

    CMainFrame* Frame() const { return m_pFrame.get(); }
    BOOL m_bAlreadyRunning = FALSE;
    // Set when InitInstance started the registration program.
    bool m_bHandedOver = false;

private:
    std::unique_ptr<platform::CSingleInstanceLock> m_instanceLock;
    std::unique_ptr<CMainFrame> m_pFrame;
};

extern CQuorvaneApp* g_pTheApp;

// Reads InstDll and InstSW from the machine's installation key into g_nInstDll
// and g_bFirstRun (both 0 when the key cannot be opened).
void ReadInstallationValues();
// Linux has no installer to set the first-run mark: writes InstSW = "1" under the
// user's installation key when it has none, so a new installation starts by
// entering a user.
void EnsureFirstRunMark();
