#pragma once
// The main program's only top-level window: a fixed-size frame that shows one of
// its full-window views at a time, runs the worker thread of the port search and
// the received-data check, and dispatches the frame messages and commands.

#include <QWidget>

#include <atomic>
#include <functional>
#include <thread>

#include "core/frame_messages.h"
#include "core/meter_exchange.h"
#include "platform/sync_event.h"
#include "platform/win_types.h"

class CPaneView;
class CScreenFit;
class QCloseEvent;
class QTimer;

class CMainFrame : public QWidget, public CFrameLink, public CExchangeHost {
    Q_OBJECT
public:
    static constexpr int kSlotCount = 8;
    static constexpr UINT kPaneId = 0xE900;

    CMainFrame();
    ~CMainFrame() override;

    // CFrameLink: a direct call on the UI thread; from another thread queued to
    // the UI thread in order and waited for, giving up (0) once the program closes.
    LRESULT SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void SetProcessText(const CString& text) override;
    int ShowMessage(const CString& text, const CString& caption) override;
    // Runs work on the UI thread and returns its result (0 when the frame goes away first).
    LRESULT RunOnUiThread(const std::function<LRESULT()>& work);
    const CString& ProcessText() const { return m_strProcessText; }

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);

    void SwitchView(int from, int to);
    int GetViewIndex(const CPaneView* view) const;
    int ShownSlot() const { return m_nShown; }
    // The view of a slot; after start-up a view not made yet is made now.
    CPaneView* View(int slot) { return EnsureView(slot); }

    // CExchangeHost: the meter exchange's clock, timer and UI steps.
    long long Now() override;
    void StartTimer(UINT id, UINT periodMs) override;
    void KillTimer(UINT id) override;
    void Sleep(UINT ms) override;
    void SetParseEvent() override;
    bool RunDataSaveDialog() override;
    void MergeDownloadedReadings() override;
    void FillDownloadList() override;

    // Stand-ins for the dialogs of commands 8 and 9 (tests); empty: the frame opens them.
    std::function<void()> m_runUserSettings; // command 8
    std::function<void()> m_runManualInput;  // command 9
    // Stand-in for the download view's list of new readings (exchange step 500,
    // tests); empty: the download view fills its list.
    std::function<void()> m_fillDownloadList;
    // Answers the download dialog (tests); empty: the dialog runs modally.
    std::function<int(class CMeterDownloadDlg&)> m_runMeterDownloadDialog;
    // Puts another view into slot 1..7 after start-up (tests); the old one is deleted.
    void SetView(int slot, CPaneView* view);

    // Stops the threads that reach the frame (the serial line's reader, the
    // worker) and closes the frame link; once is enough. The destructor runs it,
    // and so does exit() while a frame lives (Qt calls exit when the display is
    // lost): before the statics those threads use are destroyed.
    void StopThreads();

    // The worker's events, for tests and the download road.
    platform::CSyncEvent& QuitEvent() { return m_quitEvent; }
    platform::CSyncEvent& ParseEvent() { return m_parseEvent; }
    platform::CSyncEvent& DetectEvent() { return m_detectEvent; }

protected:
    void closeEvent(QCloseEvent* event) override;
    // Sees the start page's first paint.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StartWorker();
    void StopWorker();
    void MeterWorkerThread();
    void OnStartup();
    void OnFrameCommand(WPARAM wParam, LPARAM code);
    void OnGetMeterData();
    void CreateProcessDialog();
    void OnClose();
    CPaneView* CreateSlotView(int slot);
    // Views are made when first needed (shown, handed new readings, or asked for)
    // or ahead while the program is idle, each as start-up would have made it;
    // null before start-up.
    CPaneView* EnsureView(int slot);
    // Makes the first view not made yet; stops when none is left.
    void MakeNextViewAhead();

    CPaneView* m_pViews[kSlotCount] = {};
    int m_nShown = 0;
    bool m_bStarted = false;
    bool m_bClosed = false;
    std::atomic<bool> m_bDestroying{false};

    platform::CSyncEvent m_quitEvent{true, false};
    platform::CSyncEvent m_parseEvent{false, false};
    platform::CSyncEvent m_detectEvent{false, false};
    std::thread m_worker;
    CString m_strProcessText;
    QTimer* m_exchangeTimer = nullptr;
    QTimer* m_aheadTimer = nullptr;
    CScreenFit* m_pScreenFit = nullptr;
};

extern CMainFrame* g_pMainFrame;
