/*
 * Registers two hooks; each opens its dialog modally, without a parent, whenever the frame calls
 * it.
 */
#include "views/screens.h"

#include "core/screen_hooks.h"
#include "views/manual_input_dlg.h"
#include "views/user_settings_dlg.h"

void RegisterScreens() {
    ScreenHooks& hooks = AppScreenHooks();
    hooks.userSettings = [] {
        CUserSettingsDlg dlg(nullptr);
        dlg.exec();
    };
    hooks.manualInput = [] {
        CManualInputDlg dlg(nullptr);
        dlg.exec();
    };
}
