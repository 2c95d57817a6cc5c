#pragma once
// The conversation with the meter and the steps after it, all on the UI thread:
// the request "S" CR LF, the reply collected byte by byte, a garbled reply
// answered by a new request, the time-outs, and the exchange steps that drive
// the received-data check, the Data Save dialog, the merge and the new readings.
//
// How the frame drives it:
//   command 10, user said Yes   -> StartDownload()
//   WM_SERIAL_DATA (w, l)       -> OnSerialData(w, l)    the bytes are in the port's receive buffer
//   WM_EXCHANGE_STEP (0, code)  -> OnExchangeStep(code)  the exchange sends these itself, with
//   SendFrameMessage timer TIMER_EXCHANGE fires  -> OnExchangeTimer(TIMER_EXCHANGE) download view's cancel ->
//   IsDownloading(), CancelDownload(), then the view's own message
// An exchange the program ended itself (a cancel, a device that never stops
// sending, a meter that keeps losing its "S") closes the port and ignores what
// still arrives until the next StartDownload.
// Progress texts go to SetProcessMessageText, message boxes to ShowFrameMessage
// (frame_messages.h). Every handler does nothing while g_bAppAlive is 0 or no
// host is set.
//
// What the exchange needs from the frame, behind CExchangeHost, so that tests
// run it with a fake clock and without a window:
//   Now()                  a monotonic clock in milliseconds
//   StartTimer(id, ms)     a repeating timer that calls OnExchangeTimer(id); replaces a running one
//   KillTimer(id)          stops it (no call after it returns)
//   Sleep(ms)              the pauses of the exchange (the UI thread waits, as the meter expects)
//   SetParseEvent()        step 100: the worker runs the received-data check
//   RunDataSaveDialog()    step 400: the modal Data Save dialog; true when it closed with OK
//   MergeDownloadedReadings()  step 400 after OK: CDataManager::MergeDownloadedReadings
//   FillDownloadList()     step 500 with new readings: the download view's FillList
//
// The bytes received since the request are kept twice: as text in g_strReplyText
// and raw in the receive buffer (1,000,000 bytes). Bytes beyond the buffer are
// dropped, also while no exchange runs, so nothing ever overruns it.

#include <memory>
#include <vector>

#include "core/serial_port.h"
#include "platform/win_types.h"

inline constexpr int EXCHANGE_IDLE = 0;
inline constexpr int EXCHANGE_DOWNLOAD = 10;
inline constexpr UINT TIMER_EXCHANGE = 4;
inline constexpr UINT EXCHANGE_TIMER_PERIOD_MS = 3000;
// Time-outs counted from the first timer tick after the request, with nothing received.
inline constexpr long long EXCHANGE_TIMEOUT_ADAPTER_MS = 25000; // the adapter was recognised
inline constexpr long long EXCHANGE_TIMEOUT_NO_ADAPTER_MS = 35000;
// A reply that stops part way ends after this long without a byte.
inline constexpr long long EXCHANGE_STALL_MS = 10000;
// No reply is longer than the largest count the meter can announce; a device that
// sends more, or takes longer than one and a half times what the line needs for
// the announced count (the largest when none was announced) plus the margin, is
// not a meter that answers.
inline constexpr std::size_t EXCHANGE_MAX_REPLY_BYTES = 6 + 22 * 999;
inline constexpr long long EXCHANGE_REPLY_MARGIN_MS = 10000;
// Garbled replies answered with a new request; the next one ends the exchange.
inline constexpr int EXCHANGE_MAX_RESENDS = 3;
inline constexpr DWORD EXCHANGE_RECEIVE_BUFFER_SIZE = 1000000;

class CExchangeHost {
public:
    virtual ~CExchangeHost() = default;
    virtual long long Now() = 0;
    virtual void StartTimer(UINT id, UINT periodMs) = 0;
    virtual void KillTimer(UINT id) = 0;
    virtual void Sleep(UINT ms) = 0;
    virtual void SetParseEvent() = 0;
    virtual bool RunDataSaveDialog() = 0;
    virtual void MergeDownloadedReadings() = 0;
    virtual void FillDownloadList() = 0;
};

// The serial port as the exchange uses it.
class CExchangeLine {
public:
    virtual ~CExchangeLine() = default;
    virtual DWORD Write(const BYTE* data, DWORD length) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Where the port puts the bytes of the WM_SERIAL_DATA being handled.
    virtual const BYTE* ReceivedBytes() const = 0;
};

// The exchange's line over a CSerialPort.
class CSerialPortLine : public CExchangeLine {
public:
    explicit CSerialPortLine(CSerialPort& port) : m_port(port) {}
    DWORD Write(const BYTE* data, DWORD length) override { return m_port.Write(data, length); }
    void Close() override { m_port.Close(); }
    bool IsOpen() const override { return m_port.m_bOpen != FALSE; }
    const BYTE* ReceivedBytes() const override { return m_port.m_pRxBuffer; }

private:
    CSerialPort& m_port;
};

class CMeterExchange {
public:
    // line nullptr: g_serialPort.
    explicit CMeterExchange(CExchangeHost* host = nullptr, CExchangeLine* line = nullptr);
    CMeterExchange(const CMeterExchange&) = delete;
    CMeterExchange& operator=(const CMeterExchange&) = delete;

    void SetHost(CExchangeHost* host) { m_pHost = host; }
    void SetLine(CExchangeLine* line);

    void StartDownload();
    void OnSerialData(WPARAM wParam, LPARAM lParam);
    void OnExchangeTimer(UINT id);
    // 1 when the frame is alive (the step was handled), 0 otherwise.
    LRESULT OnExchangeStep(LPARAM code);

    bool IsDownloading() const { return m_nExchangeMode != EXCHANGE_IDLE; }
    // The download view's cancel: stops the timer, forgets the reply, closes the
    // port and ignores the bytes that still arrive.
    void CancelDownload();

    int ExchangeMode() const { return m_nExchangeMode; }
    DWORD ReceivedBytes() const { return m_nReceivedBytes; }
    const BYTE* ReceiveBuffer() const { return m_receiveBuffer.data(); }

private:
    bool Active() const;
    void ResetExchange();
    void ClearReceiveBuffer();
    void SendRequest();
    void Parse();
    void EndWithMessage(int key1, int key2);
    // Ends a download that no meter answers: the no-answer message, port closed.
    void GiveUp();
    // The reply has run past its size or its time on the line.
    bool ReplyOverdue(long long now) const;

    CExchangeHost* m_pHost = nullptr;
    CExchangeLine* m_pLine = nullptr;
    std::unique_ptr<CSerialPortLine> m_defaultLine;

    int m_nExchangeMode = EXCHANGE_IDLE;
    std::vector<BYTE> m_receiveBuffer;
    DWORD m_nReceivedBytes = 0;
    bool m_bExchangeClockStarted = false;
    long long m_llExchangeStart = 0;
    long long m_llLastByte = 0;
    long long m_llFirstByte = -1; // of the reply to the last request; -1 before it
    int m_nResends = 0;
    bool m_bIgnoreBytes = false;
};

extern CMeterExchange g_meterExchange;
