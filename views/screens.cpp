#include "views/screens.h"

#include "core/screen_hooks.h"

void RegisterScreens() {
    // The dialogs and views of this folder register themselves here as they are built.
    ScreenHooks& hooks = AppScreenHooks();
    (void)hooks;
}
