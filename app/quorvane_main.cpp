// Entry point of Quorvane.

#include <QApplication>

#include "app/quorvane_app.h"
#include "platform/qt/platform_qt.h"
#include "res/res_init.h"

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    SetUpApplicationLook();
    QvInitResources();

    CQuorvaneApp app;
    if (!app.InitInstance())
        return app.ExitInstance();
    int rc = qapp.exec();
    app.ExitInstance();
    return rc;
}
