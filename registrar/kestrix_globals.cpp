/*
 * Holds the program-wide state that the dialog and the tray icon share, builds a timing set
 * shortened to a given step tick, and shows the program's message box, or writes its text to
 * standard error when there is no desktop.
 */
#include "registrar/kestrix_globals.h"

#include <QMessageBox>
#include <QString>

#include <algorithm>
#include <cstdio>

int g_nRegMode = 0;
int g_nRegStep = 0;
CKestrixDlg* g_hMainDlg = nullptr;
CTrayIcon* g_pTrayIcon = nullptr;
bool g_bKestrixNoDesktop = false;

KestrixTiming KestrixTiming::ScaledToTick(int tickMs) {
    const KestrixTiming normal;
    auto scale = [tickMs, &normal](int ms) {
        // The product is taken in long long before dividing by the default 1500 ms tick. With
        // tickMs 150, a 100 ms wait becomes 10 ms. With tickMs 1 it truncates to 0, which Sleep
        // skips.
        return static_cast<int>(static_cast<long long>(ms) * tickMs / normal.stepMs);
    };
    KestrixTiming t;
    t.stepMs = std::max(1, tickMs);
    // Kept at least 1 ms so the find timer still gets a period when the scaled value truncates to
    // 0.
    t.findWindowMs = std::max(1, scale(normal.findWindowMs));
    t.hideWaitMs = scale(normal.hideWaitMs);
    t.startWaitMs = scale(normal.startWaitMs);
    t.dllWaitMs = scale(normal.dllWaitMs);
    t.finishWaitMs = scale(normal.finishWaitMs);
    t.destroyWaitMs = scale(normal.destroyWaitMs);
    return t;
}

void KestrixMessageBox(const CString& text, bool warning, QWidget* parent) {
    // Returns before any box is built, so a run without a desktop never blocks here.
    if (g_bKestrixNoDesktop) {
        std::fprintf(stderr, "Kestrix: %s\n", text.c_str());
        return;
    }
    QMessageBox box(parent);
    box.setWindowTitle(QStringLiteral("Kestrix"));
    box.setIcon(warning ? QMessageBox::Warning : QMessageBox::Information);
    box.setText(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
    box.setStandardButtons(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}
