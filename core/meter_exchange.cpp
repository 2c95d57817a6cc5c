#include "core/meter_exchange.h"

#include <algorithm>
#include <cctype>

#include "core/data_manager.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "platform/text_format.h"

CMeterExchange g_meterExchange;

namespace {

// The decimal value of a count field; a field that does not start with a number gives 0.
int CountValue(const CString& field) {
    int n = 0;
    return platform::Scan(field.c_str(), "%d", &n) == 1 ? n : 0;
}

const BYTE kRequest[] = {'S', '\r', '\n'};

} // namespace

CMeterExchange::CMeterExchange(CExchangeHost* host, CExchangeLine* line)
    : m_pHost(host), m_receiveBuffer(EXCHANGE_RECEIVE_BUFFER_SIZE, 0) {
    SetLine(line);
}

void CMeterExchange::SetLine(CExchangeLine* line) {
    if (line) {
        m_pLine = line;
        return;
    }
    if (!m_defaultLine)
        m_defaultLine = std::make_unique<CSerialPortLine>(g_serialPort);
    m_pLine = m_defaultLine.get();
}

bool CMeterExchange::Active() const {
    return m_pHost && g_bAppAlive.load() != 0;
}

void CMeterExchange::ClearReceiveBuffer() {
    std::fill(m_receiveBuffer.begin(), m_receiveBuffer.end(), 0);
}

void CMeterExchange::ResetExchange() {
    g_strPayload.clear();
    g_strCountField.clear();
    g_strReplyText.clear();
    m_nReceivedBytes = 0;
    m_nExchangeMode = EXCHANGE_IDLE;
    ClearReceiveBuffer();
}

void CMeterExchange::StartDownload() {
    if (!Active())
        return;
    m_nResends = 0;
    SendRequest();
}

void CMeterExchange::SendRequest() {
    SetProcessMessageText(QuestionText(33));
    g_strPayload.clear();
    g_strCountField.clear();
    g_strReplyText.clear();
    m_nReceivedBytes = 0;
    m_nExchangeMode = EXCHANGE_DOWNLOAD;
    m_bIgnoreBytes = false;
    m_llFirstByte = -1;
    ClearReceiveBuffer();
    m_pLine->Write(kRequest, sizeof kRequest);
    m_pHost->Sleep(500);
    m_bExchangeClockStarted = false;
    m_llLastByte = m_pHost->Now();
    m_pHost->StartTimer(TIMER_EXCHANGE, EXCHANGE_TIMER_PERIOD_MS);
}

void CMeterExchange::OnSerialData(WPARAM wParam, LPARAM lParam) {
    if (!Active() || wParam != SERIAL_DATA_KEY || lParam <= 0 || m_bIgnoreBytes)
        return;
    const BYTE* bytes = m_pLine->ReceivedBytes();
    const DWORD count = static_cast<DWORD>(std::min<LPARAM>(lParam, CSerialPort::kRxBufferSize));
    bool kept = false;
    for (DWORD i = 0; i < count; ++i) {
        // The buffer is full: what comes now is dropped, and does not count as a
        // sign of life for the stall time-out.
        if (m_nReceivedBytes >= EXCHANGE_RECEIVE_BUFFER_SIZE)
            break;
        g_strReplyText += static_cast<char>(bytes[i]);
        m_receiveBuffer[m_nReceivedBytes++] = bytes[i];
        kept = true;
    }
    if (kept) {
        m_llLastByte = m_pHost->Now();
        if (m_llFirstByte < 0)
            m_llFirstByte = m_llLastByte;
    }
    if (g_strReplyText.empty())
        return;
    SetProcessMessageText(QuestionText(22) +
                          platform::Format(".....%d .", static_cast<int>(m_nReceivedBytes / 100)));
    if (m_nExchangeMode != EXCHANGE_DOWNLOAD || !kept)
        return;
    if (ReplyOverdue(m_llLastByte)) {
        GiveUp();
        return;
    }
    Parse();
}

bool CMeterExchange::ReplyOverdue(long long now) const {
    if (m_llFirstByte < 0)
        return false;
    const CString& r = g_strReplyText;
    if (r.size() > EXCHANGE_MAX_REPLY_BYTES)
        return true;
    // The announced count once "S" and three digits are in; the largest before.
    std::size_t announced = 999;
    if (r.size() >= 4 && r[0] == 'S' && std::isdigit(static_cast<unsigned char>(r[1])) &&
        std::isdigit(static_cast<unsigned char>(r[2])) && std::isdigit(static_cast<unsigned char>(r[3])))
        announced = static_cast<std::size_t>(CountValue(r.substr(1, 3)));
    // 4800 baud, 10 bits a byte; half as long again, and the margin, for a meter
    // that pauses between records.
    const long long wireMs = static_cast<long long>((6 + 22 * announced) * 10 * 1000 / 4800);
    return now - m_llFirstByte > wireMs + wireMs / 2 + EXCHANGE_REPLY_MARGIN_MS;
}

void CMeterExchange::GiveUp() {
    ResetExchange();
    m_bIgnoreBytes = true;
    EndWithMessage(24, 25);
}

void CMeterExchange::Parse() {
    const CString& r = g_strReplyText;
    const std::size_t len = r.size();

    if (r[0] == 'S' && len >= 5) {
        // The expected reply: "S", three count digits, CR, LF, N records.
        g_strCountField = r.substr(1, 3);
        const int n = CountValue(g_strCountField);
        const std::size_t recordBytes = len >= 7 ? len - 6 : 0;
        if (n == 0) {
            m_pHost->KillTimer(TIMER_EXCHANGE);
            ResetExchange();
            m_pLine->Close();
            ShowFrameMessage(QuestionText(4), "info");
            return;
        }
        if (n > 0 && recordBytes == 22 * static_cast<std::size_t>(n)) {
            g_nRecordCount = n;
            g_strPayload = r.substr(len - recordBytes);
            m_pHost->Sleep(50);
            m_pLine->Close();
            m_pHost->KillTimer(TIMER_EXCHANGE);
            g_strCountField.clear();
            g_strReplyText.clear();
            m_nExchangeMode = EXCHANGE_IDLE;
            ClearReceiveBuffer();
            SendFrameMessage(WM_EXCHANGE_STEP, 0, XS_PARSE);
        }
        return;
    }

    // No leading "S", or too short to read the count: where does CR LF stand?
    // Only bytes that arrived are looked at.
    std::size_t k = 0;
    for (std::size_t before = 1; before <= 3 && k == 0; ++before)
        if (len >= before + 2 && r[before] == '\r' && r[before + 1] == '\n')
            k = before;
    if (k == 0)
        return;
    g_strCountField = r.substr(0, k);
    const int n = CountValue(g_strCountField);
    const std::size_t recordBytes = len - (k + 2);
    if (n == 0 || (n > 0 && static_cast<std::size_t>(n) == recordBytes / 22)) {
        // A meter that keeps losing its "S" is asked a few times, not for ever.
        if (m_nResends >= EXCHANGE_MAX_RESENDS) {
            GiveUp();
            return;
        }
        ResetExchange();
        m_pHost->Sleep(500);
        SendFrameMessage(WM_EXCHANGE_STEP, 0, XS_REPEAT_REQUEST);
    }
}

void CMeterExchange::EndWithMessage(int key1, int key2) {
    m_pHost->KillTimer(TIMER_EXCHANGE);
    if (m_pLine->IsOpen())
        m_pLine->Close();
    ShowFrameMessage(QuestionText(key1) + QuestionText(key2), QuestionText(23));
}

void CMeterExchange::OnExchangeTimer(UINT id) {
    if (!Active() || id != TIMER_EXCHANGE)
        return;
    const long long now = m_pHost->Now();
    if (!m_bExchangeClockStarted) {
        m_bExchangeClockStarted = true;
        m_llExchangeStart = now;
    }
    const long long elapsed = now - m_llExchangeStart;
    const bool nothingReceived = g_strReplyText.empty() || m_nReceivedBytes == 0;

    if (elapsed >= EXCHANGE_TIMEOUT_ADAPTER_MS && g_bPortFound.load() == 1 && nothingReceived) {
        g_bPortFound = 0;
        m_nExchangeMode = EXCHANGE_IDLE;
        EndWithMessage(24, 25);
    } else if (elapsed >= EXCHANGE_TIMEOUT_NO_ADAPTER_MS && g_bPortFound.load() == 0 && nothingReceived) {
        m_nExchangeMode = EXCHANGE_IDLE;
        EndWithMessage(26, 27);
    } else if (m_nExchangeMode == EXCHANGE_DOWNLOAD && !nothingReceived &&
               (now - m_llLastByte >= EXCHANGE_STALL_MS || ReplyOverdue(now))) {
        // The reply stopped part way, or runs on past what a meter sends: give up
        // like a meter that does not answer, instead of waiting for ever.
        GiveUp();
    }
}

LRESULT CMeterExchange::OnExchangeStep(LPARAM code) {
    if (!Active())
        return 0;
    switch (code) {
    case XS_PARSE:
        m_pHost->SetParseEvent();
        break;
    case XS_REPEAT_REQUEST:
        ++m_nResends;
        SendRequest();
        break;
    case XS_DATA_SAVE:
        if (m_pHost->RunDataSaveDialog())
            m_pHost->MergeDownloadedReadings();
        break;
    case XS_SHOW_NEW_READINGS:
        if (!g_dataManager.m_vecDownloaded.empty())
            m_pHost->FillDownloadList();
        else
            SetProcessMessageText(QuestionText(32));
        break;
    default:
        break;
    }
    return 1;
}

void CMeterExchange::CancelDownload() {
    if (!m_pHost || m_nExchangeMode == EXCHANGE_IDLE)
        return;
    m_pHost->KillTimer(TIMER_EXCHANGE);
    ResetExchange();
    // A device that goes on sending must not bring the exchange or the Process
    // dialog back, nor keep the port from the next download.
    m_bIgnoreBytes = true;
    if (m_pLine->IsOpen())
        m_pLine->Close();
}
