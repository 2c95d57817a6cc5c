// Entry point of Quorvane.

#include <QAccessible>
#include <QApplication>

#include <system_error>

#include "app/quorvane_app.h"
#include "core/language_tables.h"
#include "platform/qt/message_box.h"
#include "platform/qt/platform_qt.h"
#include "res/res_init.h"
#include "views/keyboard_access.h"

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    SetUpApplicationLook();
    QvInitResources();
    // Qt's accessibility bridge starts its thread now, before any of the
    // program's own: a start short of threads then fails on a thread of ours,
    // which is told, and not inside Qt, which would wait for it for ever.
    QAccessible::isActive();
    NameComboBoxesByTheirFields();
    try {
        CQuorvaneApp app;
        if (!app.InitInstance())
            return app.ExitInstance();
        int rc = qapp.exec();
        app.ExitInstance();
        return rc;
    } catch (const std::system_error& e) {
        // A thread of the start (a per-user process limit reached): everything made
        // so far is gone again, the lock freed, before the user is told.
        CQuorvaneApp::LoadMessageLanguage();
        AfxMessageBox(FillText(g_langMessages.m_strNoThread, e.code().message()), MB_OK | MB_ICONSTOP);
        return 1;
    }
}
