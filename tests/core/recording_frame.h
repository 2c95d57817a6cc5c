#pragma once
// A stand-in for the frame that records what the core tells it: exchange steps,
// Process dialog texts and message boxes ("caption: text"). Installed as the
// frame link for the lifetime of the object.

#include <vector>

#include "core/frame_messages.h"

namespace qvtest {

class RecordingFrame : public CFrameLink {
public:
    RecordingFrame() { SetFrameLink(this); }
    ~RecordingFrame() override { SetFrameLink(nullptr); }
    RecordingFrame(const RecordingFrame&) = delete;
    RecordingFrame& operator=(const RecordingFrame&) = delete;

    LRESULT SendMessage(UINT msg, WPARAM, LPARAM lParam) override {
        if (msg == WM_EXCHANGE_STEP)
            steps.push_back(static_cast<int>(lParam));
        return 0;
    }
    void SetProcessText(const CString& text) override { texts.push_back(text); }
    int ShowMessage(const CString& text, const CString& caption) override {
        messages.push_back(caption + ": " + text);
        return 1;
    }
    void Clear() {
        steps.clear();
        texts.clear();
        messages.clear();
    }

    std::vector<int> steps;
    std::vector<CString> texts;
    std::vector<CString> messages;
};

} // namespace qvtest
