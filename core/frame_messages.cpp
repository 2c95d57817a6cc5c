/*
 * Counts the senders that are calling into the installed frame link, under one mutex, so that the
 * link can be withdrawn while sends are running. Each send calls enter, which returns the link and
 * counts the sender only when a link is installed. The sender then makes its call and calls leave,
 * which wakes a waiting remover once the count drops to zero.
 */
#include "core/frame_messages.h"

#include <condition_variable>
#include <mutex>

namespace {

// The link and the senders currently inside it: removing the link waits until
// they have left, so a sender never calls into a frame that is being destroyed.
struct Gate {
    std::mutex mutex;
    std::condition_variable idle;
    CFrameLink* link = nullptr;
    int users = 0;
};

Gate& gate() {
    static Gate g;
    return g;
}

CFrameLink* enter() {
    Gate& g = gate();
    std::lock_guard<std::mutex> lock(g.mutex);
    if (g.link)
        ++g.users;
    return g.link;
}

void leave() {
    Gate& g = gate();
    std::lock_guard<std::mutex> lock(g.mutex);
    if (--g.users == 0)
        g.idle.notify_all();
}

} // namespace

void SetFrameLink(CFrameLink* link) {
    Gate& g = gate();
    std::unique_lock<std::mutex> lock(g.mutex);
    g.link = link;
    // The link is already cleared under the lock, so no new sender can count itself while this
    // waits for the senders already inside to leave.
    if (!link)
        g.idle.wait(lock, [&] { return g.users == 0; });
}

CFrameLink* GetFrameLink() {
    Gate& g = gate();
    std::lock_guard<std::mutex> lock(g.mutex);
    return g.link;
}

LRESULT SendFrameMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    CFrameLink* link = enter();
    if (!link)
        return 0;
    LRESULT r = link->SendMessage(msg, wParam, lParam);
    leave();
    return r;
}

LRESULT SendFrameCommand(int code) {
    return SendFrameMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, code);
}

void SetProcessMessageText(const CString& text) {
    if (CFrameLink* link = enter()) {
        link->SetProcessText(text);
        leave();
    }
}

int ShowFrameMessage(const CString& text, const CString& caption) {
    CFrameLink* link = enter();
    if (!link)
        return 0;
    int r = link->ShowMessage(text, caption);
    leave();
    return r;
}
