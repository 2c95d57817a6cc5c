#pragma once
// The frame's message numbers and command codes, and the one way the code below
// the frame reaches it: SendFrameMessage. On the UI thread a send is a direct
// call; from another thread it is queued to the UI thread, in order, and the
// sender waits for the result (a sender gives up, with 0, once the program closes).

#include "platform/win_types.h"

constexpr UINT WM_FRAME_STARTUP = WM_USER + 1;   // 0x401
constexpr UINT WM_SERIAL_DATA = WM_USER + 60;    // 0x43C, wParam 1000, lParam byte count
constexpr UINT WM_EXCHANGE_STEP = WM_USER + 100; // 0x464, lParam step code
constexpr UINT WM_FRAME_COMMAND = WM_USER + 500; // 0x5F4, wParam FRAME_COMMAND_KEY
constexpr UINT WM_REFRESH_PORTS = WM_USER + 701; // 0x6BD, wParam 100
// Wakes the frame's worker for a port search (the download view's activation).
constexpr UINT WM_DETECT_PORTS = WM_USER + 702;

constexpr WPARAM SERIAL_DATA_KEY = 1000;
constexpr WPARAM FRAME_COMMAND_KEY = 1624;
constexpr WPARAM REFRESH_PORTS_KEY = 100;
constexpr WPARAM DETECT_PORTS_KEY = 100;

enum FrameCommand {
    FC_SHOW_MAIN = 1,
    FC_SHOW_DOWNLOAD = 2,
    FC_SHOW_ALL_DATA = 3,
    FC_SHOW_GRAPH_BY_DATE = 4,
    FC_SHOW_GRAPH_BY_TIME = 5,
    FC_SHOW_GRAPH_BY_MEALTIME = 6,
    FC_SHOW_SUMMARY = 7,
    FC_USER_SETTINGS = 8,
    FC_MANUAL_INPUT = 9,
    FC_GET_METER_DATA = 10,
    FC_REFRESH_VIEW = 11,
};

enum ExchangeStep {
    XS_PARSE = 100,
    XS_REPEAT_REQUEST = 110,
    XS_DATA_SAVE = 400,
    XS_SHOW_NEW_READINGS = 500,
    XS_NO_BUFFERS = 999,
};

// Implemented by the frame; the core holds only this interface.
class CFrameLink {
public:
    virtual ~CFrameLink() = default;
    virtual LRESULT SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) = 0;
    // Replaces the Process dialog's text and shows it when hidden (safe from any thread).
    virtual void SetProcessText(const CString& text) = 0;
    // A message box owned by the frame, shown on the UI thread (safe from any
    // thread); returns the button pressed (1 = OK).
    virtual int ShowMessage(const CString& text, const CString& caption) {
        (void)text;
        (void)caption;
        return 1;
    }
};

// Installed by the frame while it exists; nullptr otherwise. Removing the link
// waits until every sender inside it has returned (a frame's sends give up once
// it is being destroyed, so this wait is short).
void SetFrameLink(CFrameLink* link);
CFrameLink* GetFrameLink();

// Sends to the frame; 0 when there is none.
LRESULT SendFrameMessage(UINT msg, WPARAM wParam, LPARAM lParam);
// Frame command code (FC_...) sent from a view.
LRESULT SendFrameCommand(int code);
// Sets the Process dialog's text through the frame; nothing when there is none.
void SetProcessMessageText(const CString& text);
// A message box owned by the frame; 0 when there is no frame.
int ShowFrameMessage(const CString& text, const CString& caption);
