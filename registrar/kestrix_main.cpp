// Entry point of Kestrix. No command-line arguments are read.
//
// For tests only: KESTRIX_TEST_TICK_MS=<1..1500> shortens the step tick from
// 1500 ms to that many milliseconds, every other timer and wait in proportion,
// so a whole run takes a few ticks' time.

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>

#include <cstdlib>

#include "platform/qt/platform_qt.h"
#include "platform/text_format.h"
#include "registrar/kestrix_app.h"
#include "registrar/kestrix_globals.h"
#include "res/res_init.h"
#include "res/resource_ids.h"

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    SetUpApplicationLook();
    QvInitResources();
    QApplication::setWindowIcon(QIcon(ResourcePath("ICON", IDI_APP_ICON)));

    const QString platformName = QGuiApplication::platformName();
    g_bKestrixNoDesktop =
        platformName == QLatin1String("offscreen") || platformName == QLatin1String("minimal");

    CKestrixApp app;
    if (const char* tick = std::getenv("KESTRIX_TEST_TICK_MS")) {
        int ms = 0;
        if (platform::Scan(tick, "%d", &ms) == 1 && ms >= 1 && ms <= 1500)
            app.m_timing = KestrixTiming::ScaledToTick(ms);
    }
    app.InitInstance();
    return app.ExitInstance();
}
