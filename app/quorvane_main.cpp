// Entry point of Quorvane.

#include <QApplication>

#include <system_error>

#include "app/quorvane_app.h"
#include "core/language_tables.h"
#include "platform/qt/message_box.h"
#include "platform/qt/platform_qt.h"
#include "res/res_init.h"
#include "views/tevrin_main_view.h"

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    SetUpApplicationLook();
    QvInitResources();
    try {
        // The start page's pictures decode while the frame and the texts are made.
        QvPicturesAhead startPictures(CTevrinMainView::Pictures());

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
