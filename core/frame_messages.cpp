#include "core/frame_messages.h"

#include <atomic>

static std::atomic<CFrameLink*> s_frameLink{nullptr};

void SetFrameLink(CFrameLink* link) { s_frameLink.store(link); }

CFrameLink* GetFrameLink() { return s_frameLink.load(); }

LRESULT SendFrameMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    CFrameLink* link = s_frameLink.load();
    return link ? link->SendMessage(msg, wParam, lParam) : 0;
}

void SetProcessMessageText(const CString& text) {
    if (CFrameLink* link = s_frameLink.load())
        link->SetProcessText(text);
}
