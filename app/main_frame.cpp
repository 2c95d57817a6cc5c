#include "app/main_frame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMetaObject>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include "core/data_manager.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "core/newest_reading.h"
#include "core/serial_port.h"
#include "core/statistics_tables.h"
#include "platform/qt/message_box.h"
#include "res/resource_ids.h"
#include "views/data_save_dlg.h"
#include "views/manual_input_dlg.h"
#include "views/meter_download_dlg.h"
#include "views/pane_view.h"
#include "views/process_dlg.h"
#include "views/quorvane_view.h"
#include "views/screen_fit.h"
#include "views/tevrin_all_data_view.h"
#include "views/tevrin_down_data_view.h"
#include "views/tevrin_graph1_view.h"
#include "views/tevrin_graph2_view.h"
#include "views/tevrin_graph3_view.h"
#include "views/tevrin_main_view.h"
#include "views/tevrin_summary_view.h"
#include "views/user_settings_dlg.h"

CMainFrame* g_pMainFrame = nullptr;

namespace {

// The frame whose threads exit() stops.
CMainFrame* g_pLiveFrame = nullptr;

void StopLiveFrameAtExit() {
    if (g_pLiveFrame)
        g_pLiveFrame->StopThreads();
}

// One cross-thread send waiting for its result.
struct PendingCall {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    LRESULT result = 0;
};

// Background bitmaps of the slots, shown while a slot has no view of its own.
unsigned slotBackground(int slot) {
    static const unsigned ids[CMainFrame::kSlotCount] = {
        IDB_START_PAGE_BG, IDB_START_PAGE_BG, IDB_DOWNLOAD_VIEW_BG,       IDB_ALL_DATA_VIEW_BG,
        IDB_GRAPH_VIEW_BG, IDB_GRAPH_VIEW_BG, IDB_GRAPH_MEALTIME_VIEW_BG, IDB_SUMMARY_VIEW_BG};
    return slot >= 0 && slot < CMainFrame::kSlotCount ? ids[slot] : 0;
}

} // namespace

CMainFrame::CMainFrame() : QWidget(nullptr) {
    setObjectName(QStringLiteral("CMainFrame"));
    setWindowTitle(QStringLiteral("Velmora Glucose Management Software."));
    // The frame is 1024 by 768 on screen; the window manager's caption and
    // borders take the rest of it, leaving the views' 1014 by 738.
    setFixedSize(CPaneView::kWidth, CPaneView::kHeight);
    // Customised, so that the window manager shows no maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // On a screen smaller than the frame the views scroll inside it.
    m_pScreenFit = CScreenFit::Watch(this);
    m_pViews[0] = new CQuorvaneView(this);
    m_pViews[0]->move(0, 0);
    m_pViews[0]->OnInitialUpdate();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area = screen->availableGeometry();
        move(area.x() + (area.width() - 1024) / 2, area.y() + (area.height() - 768) / 2);
    }
    m_exchangeTimer = new QTimer(this);
    connect(m_exchangeTimer, &QTimer::timeout, this, [] { g_meterExchange.OnExchangeTimer(TIMER_EXCHANGE); });
    // Once the start page is painted, the other views are made one per turn of
    // the event loop while it is idle, so that a click finds its screen made.
    m_aheadTimer = new QTimer(this);
    m_aheadTimer->setInterval(0);
    connect(m_aheadTimer, &QTimer::timeout, this, [this] { MakeNextViewAhead(); });
    StartWorker();
    SetFrameLink(this);
    g_meterExchange.SetHost(this);
    g_pLiveFrame = this;
    // Registered once the frame link's statics exist, so that exit() runs it
    // before it destroys them.
    static const bool stoppedAtExit = std::atexit(StopLiveFrameAtExit) == 0;
    (void)stoppedAtExit;
}

CMainFrame::~CMainFrame() {
    StopThreads();
    if (g_pLiveFrame == this)
        g_pLiveFrame = nullptr;
    if (g_pProcessDlg) {
        delete g_pProcessDlg;
        g_pProcessDlg = nullptr;
    }
    if (g_pMainFrame == this)
        g_pMainFrame = nullptr;
}

void CMainFrame::StartWorker() {
    g_bWorkerRun = 1;
    g_bAppAlive = 1;
    m_quitEvent.Reset();
    m_parseEvent.Reset();
    m_detectEvent.Reset();
    m_worker = std::thread([this] { MeterWorkerThread(); });
}

void CMainFrame::StopThreads() {
    m_bDestroying = true;
    g_bAppAlive = 0;
    g_serialPort.Close();
    g_meterExchange.SetHost(nullptr);
    // Waits for every sender inside the link; they give up now.
    SetFrameLink(nullptr);
    StopWorker();
    // A reader that was handing a byte over is left by Close to end on its own;
    // it has left the link by now and ends at once, and is waited for, so that
    // nothing it uses goes before it.
    for (int i = 0; i < 2000 && g_serialPort.IsReading(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void CMainFrame::StopWorker() {
    m_quitEvent.Set();
    g_bWorkerRun = 0;
    if (m_worker.joinable())
        m_worker.join();
}

void CMainFrame::MeterWorkerThread() {
    while (g_bWorkerRun) {
        if (!g_bAppAlive)
            return;
        int hit = platform::CSyncEvent::WaitAny({&m_quitEvent, &m_parseEvent, &m_detectEvent});
        if (hit == 0)
            return;
        if (hit == 1) {
            g_dataManager.CheckReceivedData();
        } else if (hit == 2) {
            g_bPortFound = 0;
            g_dataManager.DetectPorts();
        }
    }
}

LRESULT CMainFrame::RunOnUiThread(const std::function<LRESULT()>& work) {
    if (QThread::currentThread() == thread())
        return work();
    if (!g_bAppAlive || m_bDestroying)
        return 0;
    auto call = std::make_shared<PendingCall>();
    QMetaObject::invokeMethod(
        this,
        [call, work] {
            LRESULT r = work();
            std::lock_guard<std::mutex> lock(call->mutex);
            call->result = r;
            call->finished = true;
            call->done.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock<std::mutex> lock(call->mutex);
    while (!call->finished) {
        // A sender never waits for a frame that is going away.
        if (!g_bAppAlive || m_bDestroying)
            return 0;
        call->done.wait_for(lock, std::chrono::milliseconds(50));
    }
    return call->result;
}

LRESULT CMainFrame::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    return RunOnUiThread([this, msg, wParam, lParam] { return WindowProc(msg, wParam, lParam); });
}

void CMainFrame::SetProcessText(const CString& text) {
    RunOnUiThread([this, text]() -> LRESULT {
        m_strProcessText = text;
        if (g_pProcessDlg) {
            g_pProcessDlg->SetMessageText(text);
            if (!g_pProcessDlg->isVisible())
                g_pProcessDlg->show();
        }
        return 0;
    });
}

int CMainFrame::ShowMessage(const CString& text, const CString& caption) {
    return static_cast<int>(RunOnUiThread(
        [this, text, caption]() -> LRESULT { return QvMessageBox(text, caption, MB_OK, this); }));
}

LRESULT CMainFrame::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_FRAME_STARTUP:
        OnStartup();
        return 0;
    case WM_FRAME_COMMAND:
        OnFrameCommand(wParam, lParam);
        return 0;
    case WM_SERIAL_DATA:
        g_meterExchange.OnSerialData(wParam, lParam);
        return 0;
    case WM_DETECT_PORTS:
        if (wParam == DETECT_PORTS_KEY)
            m_detectEvent.Set();
        return 0;
    case WM_EXCHANGE_STEP:
        return g_meterExchange.OnExchangeStep(lParam);
    default:
        return 0;
    }
}

CPaneView* CMainFrame::CreateSlotView(int slot) {
    CPaneView* view = nullptr;
    QWidget* host = m_pScreenFit->ContentHost();
    if (slot == 1)
        view = new CTevrinMainView(host);
    if (slot == 2)
        view = new CTevrinDownDataView(host);
    if (slot == 3)
        view = new CTevrinAllDataView(host);
    if (slot == 4)
        view = new CTevrinGraph1View(host);
    if (slot == 5)
        view = new CTevrinGraph2View(host);
    if (slot == 6)
        view = new CTevrinGraph3View(host);
    if (slot == 7)
        view = new CTevrinSummaryView(host);
    if (!view)
        view = new CPaneView(slotBackground(slot), host);
    view->setObjectName(QStringLiteral("ViewSlot%1").arg(slot));
    return view;
}

CPaneView* CMainFrame::EnsureView(int slot) {
    if (slot < 0 || slot >= kSlotCount)
        return nullptr;
    if (!m_pViews[slot] && slot >= 1 && m_bStarted) {
        CPaneView* view = CreateSlotView(slot);
        view->move(0, 0);
        view->hide();
        m_pViews[slot] = view;
        view->OnInitialUpdate();
    }
    return m_pViews[slot];
}

void CMainFrame::MakeNextViewAhead() {
    for (int slot = 2; slot < kSlotCount; ++slot)
        if (!m_pViews[slot]) {
            EnsureView(slot);
            return;
        }
    m_aheadTimer->stop();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && watched == m_pViews[1]) {
        watched->removeEventFilter(this);
        if (!m_bClosed)
            m_aheadTimer->start();
    }
    return QWidget::eventFilter(watched, event);
}

void CMainFrame::SetView(int slot, CPaneView* view) {
    if (slot < 1 || slot >= kSlotCount || !view)
        return;
    if (m_nShown == slot)
        SwitchView(slot, 1);
    delete m_pViews[slot];
    m_pViews[slot] = view;
    view->setParent(m_pScreenFit->ContentHost());
    view->move(0, 0);
    view->hide();
}

void CMainFrame::OnStartup() {
    g_pMainFrame = this;
    // Only the start page is made now; the others follow once it is painted.
    // They read nothing at their making that changes before they are first
    // needed (texts, column layouts).
    m_bStarted = true;
    EnsureView(1)->installEventFilter(this);
    CreateProcessDialog();

    g_dataManager.LoadUserList();
    LoadCurrentUserData();
    SwitchView(0, 1);
}

void CMainFrame::CreateProcessDialog() {
    if (g_pProcessDlg)
        return;
    // Owned by the frame (a dialog with the frame as its transient parent), so the
    // window manager keeps it in front of the frame after clicks and message boxes.
    g_pProcessDlg = new CProcessDlg(this);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area = screen->availableGeometry();
        g_pProcessDlg->move(area.x() + (area.width() - g_pProcessDlg->width()) / 2,
                            area.y() + (area.height() - g_pProcessDlg->height()) / 2);
    }
    g_pProcessDlg->hide();
}

// Command 10: the download dialog, the port, and the question whether to receive.
void CMainFrame::OnGetMeterData() {
    if (CMeterDownloadDlg* open = CMeterDownloadDlg::FindOpen()) {
        open->OnRefreshPorts(REFRESH_PORTS_KEY, 0);
        return;
    }
    {
        CMeterDownloadDlg dlg(nullptr);
        int result = m_runMeterDownloadDialog ? m_runMeterDownloadDialog(dlg) : dlg.exec();
        if (result != QDialog::Accepted)
            return;
    }
    if (g_dataManager.m_vecUserIds.empty()) {
        AfxMessageBox(g_langMessages.m_strMakeUserInfo);
        return;
    }
    if (g_serialPort.m_bOpen)
        g_serialPort.Close();
    // The reader sends through the frame link, which never outlives the frame.
    g_serialPort.Init(nullptr, CSerialPort::kRxBufferSize);
    if (g_serialPort.Open() != TRUE) {
        AfxMessageBox(QuestionText(18) + QuestionText(19));
        return;
    }
    CString question = g_strSelectedPort + " " + QuestionText(20) + QuestionText(21);
    if (AfxMessageBox(question, MB_YESNO) == IDYES)
        g_meterExchange.StartDownload();
}

long long CMainFrame::Now() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void CMainFrame::StartTimer(UINT id, UINT periodMs) {
    if (id == TIMER_EXCHANGE)
        m_exchangeTimer->start(static_cast<int>(periodMs));
}

void CMainFrame::KillTimer(UINT id) {
    if (id == TIMER_EXCHANGE)
        m_exchangeTimer->stop();
}

void CMainFrame::Sleep(UINT ms) {
    QThread::msleep(ms);
}

void CMainFrame::SetParseEvent() {
    m_parseEvent.Set();
}

bool CMainFrame::RunDataSaveDialog() {
    CDataSaveDlg dlg(nullptr);
    return dlg.exec() == QDialog::Accepted;
}

void CMainFrame::MergeDownloadedReadings() {
    g_dataManager.MergeDownloadedReadings();
}

void CMainFrame::FillDownloadList() {
    if (m_fillDownloadList)
        m_fillDownloadList();
    else if (auto* down = qobject_cast<CTevrinDownDataView*>(EnsureView(2)))
        down->FillList();
}

int CMainFrame::GetViewIndex(const CPaneView* view) const {
    if (!view)
        return 0;
    for (int i = 0; i < kSlotCount; ++i)
        if (m_pViews[i] == view)
            return i;
    return 0;
}

void CMainFrame::SwitchView(int from, int to) {
    if (!EnsureView(to))
        return;
    CPaneView* fromView = from >= 0 && from < kSlotCount ? m_pViews[from] : nullptr;
    CPaneView* toView = m_pViews[to];
    toView->show();
    toView->raise();
    // The focus goes to the screen shown before the other one hides: hiding
    // the control that has it would first pass it to some other control, which
    // a screen reader would read out. Straight to its control: the screen itself
    // would keep it, nameless, while the window is inactive.
    toView->FocusFirstControl();
    if (fromView && fromView != toView)
        fromView->hide();
    m_nShown = to;
    if (fromView && fromView != toView)
        fromView->OnActivateView(FALSE, toView, fromView);
    toView->OnActivateView(TRUE, toView, fromView);
    toView->update();
}

void CMainFrame::OnFrameCommand(WPARAM wParam, LPARAM code) {
    if (wParam != FRAME_COMMAND_KEY)
        return;
    switch (code) {
    case FC_SHOW_MAIN:
    case FC_SHOW_DOWNLOAD:
    case FC_SHOW_ALL_DATA:
    case FC_SHOW_GRAPH_BY_DATE:
    case FC_SHOW_GRAPH_BY_TIME:
    case FC_SHOW_GRAPH_BY_MEALTIME:
    case FC_SHOW_SUMMARY: {
        int shown = m_nShown;
        if (shown != code)
            SwitchView(shown, static_cast<int>(code));
        else if (code == FC_SHOW_DOWNLOAD)
            m_detectEvent.Set();
        break;
    }
    case FC_USER_SETTINGS:
        if (m_runUserSettings) {
            m_runUserSettings();
        } else {
            CUserSettingsDlg dlg(this);
            dlg.exec();
        }
        break;
    case FC_MANUAL_INPUT:
        if (g_dataManager.m_vecUserIds.empty())
            AfxMessageBox(g_langMessages.m_strMakeUserInfo);
        else if (m_runManualInput)
            m_runManualInput();
        else {
            CManualInputDlg dlg(this);
            dlg.exec();
        }
        break;
    case FC_GET_METER_DATA:
        OnGetMeterData();
        break;
    case FC_REFRESH_VIEW:
        if (m_nShown >= 3 && m_nShown <= 7 && m_pViews[m_nShown])
            m_pViews[m_nShown]->Refresh();
        update();
        break;
    default:
        break;
    }
}

void CMainFrame::OnClose() {
    if (m_bClosed)
        return;
    m_bClosed = true;
    m_aheadTimer->stop();
    g_bAppAlive = 0;
    g_dataManager.WriteCurrentUser();
    // Every list made writes its layout; one never made has no layout that changed.
    for (CPaneView* v : m_pViews)
        if (v)
            v->OnFrameClosing();
    if (g_serialPort.m_bOpen)
        g_serialPort.Close();
    if (m_nShown != 1 && m_pViews[1])
        SwitchView(m_nShown, 1);
    m_exchangeTimer->stop();
    if (g_pProcessDlg)
        g_pProcessDlg->hide();
}

// Every way of closing the window (title-bar button, window manager, Alt+F4)
// arrives here.
void CMainFrame::closeEvent(QCloseEvent* event) {
    OnClose();
    event->accept();
    QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
}
