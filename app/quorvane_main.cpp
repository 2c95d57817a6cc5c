// Entry point of Quorvane.

#include <QAccessible>
#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "app/quorvane_app.h"
#include "core/language_tables.h"
#include "platform/qt/message_box.h"
#include "platform/qt/platform_qt.h"
#include "platform/qt/pool_threads.h"
#include "platform/thread_room.h"
#include "res/res_init.h"
#include "views/keyboard_access.h"

namespace {

// Threads Qt starts for a window on a display: the display's event reader and
// the accessibility bridge's bus connection.
constexpr int kWindowThreads = 2;
// The program's own: the frame's worker and the serial line's reader.
constexpr int kOwnThreads = 2;

CString NoThreadText(std::error_code why) {
    if (!why)
        why = std::make_error_code(std::errc::resource_unavailable_try_again);
    return FillText(g_langMessages.m_strNoThread, why.message());
}

// Always on standard error: where no window can be shown (too few threads for
// one, no display to see it on) it is the only place the message is read.
void TellNoThreadOnStandardError(const std::error_code& why) {
    CQuorvaneApp::LoadMessageTexts();
    CString text = NoThreadText(why);
    for (std::size_t at = text.find("\r\n"); at != CString::npos; at = text.find("\r\n", at))
        text.erase(at, 1);
    std::fprintf(stderr, "%s\n", text.c_str());
}

void TellNoThread(const std::error_code& why) {
    TellNoThreadOnStandardError(why);
    CQuorvaneApp::LoadMessageLanguage();
    AfxMessageBox(NoThreadText(why), MB_OK | MB_ICONSTOP);
}

} // namespace

int main(int argc, char** argv) {
    // Qt waits for ever on a thread of its own that did not start (the bridge's bus,
    // a pool's image work): the room for every thread the program needs is looked
    // at before Qt starts any, and a start short of them is told and ends.
    const int poolThreads = PoolThreadsWanted();
    std::error_code why;
    const int room = platform::StartableThreads(kWindowThreads + kOwnThreads + poolThreads, why);
    if (room < kWindowThreads) {
        // Too few for a window: Qt would wait for ever before showing one.
        TellNoThreadOnStandardError(why);
        return 1;
    }
    const int threadsBefore = platform::ThreadsOfProcess();
    QApplication qapp(argc, argv);
    SetUpApplicationLook();
    QvInitResources();
    // Qt's accessibility bridge starts its thread now, so that all of Qt's own
    // are running before what is left is shared out.
    QAccessible::isActive();
    const int left = room - (platform::ThreadsOfProcess() - threadsBefore);
    const bool enough = left > kOwnThreads;
    // The message box may draw through the pool too.
    KeepPoolThreads(std::min(poolThreads, enough ? left - kOwnThreads : left));
    if (!enough) {
        TellNoThread(why);
        return 1;
    }
    NameComboBoxesByTheirFields();
    try {
        CQuorvaneApp app;
        if (!app.InitInstance())
            return app.ExitInstance();
        int rc = qapp.exec();
        app.ExitInstance();
        return rc;
    } catch (const std::system_error& e) {
        // A thread of the start refused all the same (another process of the user
        // took the room): everything made so far is gone again, the lock freed,
        // before the user is told.
        TellNoThread(e.code());
        return 1;
    }
}
