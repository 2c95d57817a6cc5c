// Entry point of Quorvane.

#include <QApplication>

#include "app/quorvane_app.h"
#include "platform/memory_advice.h"
#include "platform/qt/platform_qt.h"
#include "res/res_init.h"
#include "views/tevrin_main_view.h"

int main(int argc, char** argv) {
    platform::ReserveHeapInLargePages(kQuorvaneHeapReserve);
    QApplication qapp(argc, argv);
    SetUpApplicationLook();
    QvInitResources();
    // The start page's pictures decode while the frame and the texts are made.
    QvPicturesAhead startPictures(CTevrinMainView::Pictures());

    CQuorvaneApp app;
    if (!app.InitInstance())
        return app.ExitInstance();
    int rc = qapp.exec();
    app.ExitInstance();
    return rc;
}
