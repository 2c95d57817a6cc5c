// Entry point of Quorvane.

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

#include <clocale>

#include "core/quorvane_app.h"
#include "res/res_init.h"

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    // Numbers in files and lists never follow the desktop's locale.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    QApplication::setFont(font);
    QvInitResources();

    CQuorvaneApp app;
    if (!app.InitInstance())
        return app.ExitInstance();
    int rc = qapp.exec();
    app.ExitInstance();
    return rc;
}
