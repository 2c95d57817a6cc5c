#pragma once
// The screens that live above the core (user management, data views, graphs)
// reach the frame through these hooks, filled by the program before start-up;
// the frame takes them when it is made. A hook left empty is a screen not built.

#include <functional>

class CPaneView;
class QWidget;

struct ScreenHooks {
    std::function<void()> userSettings;                      // frame command 8
    std::function<void()> manualInput;                       // frame command 9
    std::function<CPaneView*(int slot, QWidget* parent)> view; // slots 3 to 7
};

ScreenHooks& AppScreenHooks();
