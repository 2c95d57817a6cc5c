/*
 * Gives every caller the same hooks object, made on its first use.
 */
#include "core/screen_hooks.h"

ScreenHooks& AppScreenHooks() {
    static ScreenHooks hooks;
    return hooks;
}
