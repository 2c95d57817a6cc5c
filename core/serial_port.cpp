#include "core/serial_port.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/port_map.h"
#include "platform/serial_line.h"

CSerialPort g_serialPort;

// Everything the reader uses, shared with it so that a reader left to end on its
// own (Close from inside a delivery) never sees freed memory.
struct CSerialPort::ReaderState {
    platform::CSerialLine line;
    int wakeFd = -1;
    std::atomic<bool> stop{false};
    std::atomic<bool> delivering{false};
    std::atomic<bool> running{false};
    CFrameLink* owner = nullptr; // nullptr: the installed frame link
    CSerialPort* port = nullptr; // touched only while delivering
    std::shared_ptr<BYTE[]> rx;

    ~ReaderState() {
        if (wakeFd >= 0)
            ::close(wakeFd);
    }
};

CSerialPort::CSerialPort() : m_rxStorage(new BYTE[kRxBufferSize]()) { m_pRxBuffer = m_rxStorage.get(); }

CSerialPort::~CSerialPort() { Close(); }

BOOL CSerialPort::Init(CFrameLink* owner, DWORD queueSize) {
    if (m_bOpen)
        Close();
    m_hOwner = owner;
    m_bInitialised = true;
    m_dwQueueSize = std::min(queueSize, kRxBufferSize);
    m_bOpen = FALSE;
    m_dwBytesRead = 0;
    std::memset(m_pRxBuffer, 0, m_dwQueueSize);
    return TRUE;
}

BOOL CSerialPort::Open() {
    if (m_bOpen)
        Close();
    if (!m_bInitialised || (!m_hOwner && !GetFrameLink()))
        return FALSE;
    m_bOpen = FALSE;

    std::string device = platform::ResolvePortDevice(m_strDevice);
    if (device.empty())
        return FALSE;
    auto state = std::make_shared<ReaderState>();
    state->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (state->wakeFd < 0)
        return FALSE;
    platform::SerialLineSettings settings;
    settings.baudRate = m_dwBaudRate;
    settings.dataBits = m_nByteSize;
    settings.parity = m_nParity;
    settings.stopBits = m_nStopBits;
    if (state->line.Open(device, settings) != 0)
        return FALSE;
    state->owner = m_hOwner;
    state->port = this;
    state->rx = m_rxStorage;
    state->running = true;

    m_reader = state;
    m_bOpen = TRUE;
    try {
        m_hReaderThread = std::thread(&CSerialPort::ReaderThread, state);
    } catch (const std::system_error&) {
        state->running = false;
        Close();
        return FALSE;
    }
    return TRUE;
}

void CSerialPort::Close() {
    m_bOpen = FALSE;
    // The state stays until the next Open, so IsReading tells when a reader left
    // to end on its own has done so.
    const std::shared_ptr<ReaderState> state = m_reader;
    if (!state)
        return;
    state->stop.store(true);
    if (m_hReaderThread.joinable()) {
        // A reader inside a delivery waits for the owner, which may be the caller:
        // it cannot be joined, and ends by itself once the send returns.
        if (state->delivering.load() || m_hReaderThread.get_id() == std::this_thread::get_id()) {
            m_hReaderThread.detach();
        } else {
            std::uint64_t one = 1;
            ssize_t ignored = ::write(state->wakeFd, &one, sizeof one);
            (void)ignored;
            m_hReaderThread.join();
        }
    }
    state->line.Close();
}

DWORD CSerialPort::Write(const BYTE* data, DWORD length) {
    if (!m_bOpen || !m_reader || !data)
        return 0;
    return static_cast<DWORD>(m_reader->line.Write(data, length));
}

BOOL CSerialPort::IsReading() const { return m_reader && m_reader->running.load() ? TRUE : FALSE; }

namespace {

// Hands one byte over; false when the port was closed meanwhile.
bool DeliverByte(CSerialPort* port, std::atomic<bool>& stop, std::atomic<bool>& delivering, CFrameLink* owner,
                 BYTE* rx, BYTE byte) {
    delivering.store(true);
    if (stop.load()) {
        delivering.store(false);
        return false;
    }
    std::memset(rx, 0, 4);
    rx[0] = byte;
    port->m_dwBytesRead = 1;
    if (owner)
        owner->SendMessage(WM_SERIAL_DATA, SERIAL_DATA_KEY, 1);
    else
        SendFrameMessage(WM_SERIAL_DATA, SERIAL_DATA_KEY, 1);
    delivering.store(false);
    return !stop.load();
}

} // namespace

void CSerialPort::ReaderThread(std::shared_ptr<ReaderState> state) {
    const int fd = state->line.Fd();
    BYTE chunk[256];
    bool more = true;
    while (more && !state->stop.load()) {
        struct pollfd fds[2] = {{fd, POLLIN, 0}, {state->wakeFd, POLLIN, 0}};
        int r = ::poll(fds, 2, -1);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (state->stop.load() || fds[1].revents)
            break;
        const short ev = fds[0].revents;
        if (ev & (POLLERR | POLLNVAL))
            break; // the device went away
        if (!(ev & (POLLIN | POLLHUP)))
            continue;
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0)
            break; // hang-up
        if (n < 0) {
            if ((errno == EAGAIN || errno == EINTR) && !(ev & POLLHUP))
                continue;
            break; // EIO: cable pulled or the other end closed
        }
        for (ssize_t i = 0; i < n && more; ++i)
            more = DeliverByte(state->port, state->stop, state->delivering, state->owner, state->rx.get(), chunk[i]);
    }
    state->running.store(false);
}
