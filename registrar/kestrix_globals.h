#pragma once
// Kestrix's program-wide state, and the clock of its sequence.

#include "platform/win_types.h"

class CKestrixDlg;
class CTrayIcon;
class QWidget;

// The sequence's timers and waits in milliseconds. The defaults are the
// program's own; tests and KESTRIX_TEST_TICK_MS shorten them.
struct KestrixTiming {
    int findWindowMs = 100;  // TIMER_FIND_WINDOW period
    int stepMs = 1500;       // TIMER_STEP period: one step per tick
    int hideWaitMs = 100;    // after the window was found, before it hides
    int startWaitMs = 500;   // between the two timers' start
    int dllWaitMs = 300;     // after each component's helper was started
    int finishWaitMs = 300;  // after the last step's timer was stopped
    int destroyWaitMs = 500; // before the notification icon goes

    // Every period and wait scaled so that a step tick lasts tickMs.
    static KestrixTiming ScaledToTick(int tickMs);
};

extern int g_nRegMode;          // 2 = unregister
extern int g_nRegStep;          // 0, 10, 15, 20, 25, 50; -1 when finished
extern CKestrixDlg* g_hMainDlg; // the dialog while it exists
extern CTrayIcon* g_pTrayIcon;  // owned by the dialog

// Set when the program runs without a desktop (offscreen): nobody could answer
// a message box, so its text goes to standard error instead.
extern bool g_bKestrixNoDesktop;

// The program's message box (OK button) titled "Kestrix"; a warning sign or an
// information sign beside the text.
void KestrixMessageBox(const CString& text, bool warning, QWidget* parent = nullptr);
