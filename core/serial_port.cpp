/*
 * Keeps the line settings and one receive buffer shared with the reader's callback. Init stores
 * the owner and queue size, Open maps the device name, opens the line and starts the reader, and
 * each received byte is then sent to the owner. Close stops the line.
 */
#include "core/serial_port.h"

#include <algorithm>
#include <cstring>

#include "platform/port_map.h"

CSerialPort g_serialPort;

// The trailing () value-initialises the storage, so the buffer starts zeroed; m_pRxBuffer is a raw
// view of the same bytes.
CSerialPort::CSerialPort() : m_rxStorage(new BYTE[kRxBufferSize]()) {
    m_pRxBuffer = m_rxStorage.get();
}

CSerialPort::~CSerialPort() {
    Close();
}

BOOL CSerialPort::Init(CFrameLink* owner, DWORD queueSize) {
    if (m_bOpen)
        Close();
    m_hOwner = owner;
    m_bInitialised = true;
    // The clamp keeps the memset below inside the buffer: a queue size of 2000000 clears only
    // 1000000 bytes.
    m_dwQueueSize = std::min(queueSize, kRxBufferSize);
    m_bOpen = FALSE;
    m_dwBytesRead = 0;
    std::memset(m_pRxBuffer, 0, m_dwQueueSize);
    return TRUE;
}

BOOL CSerialPort::Open() {
    if (m_bOpen)
        Close();
    // Without an owner from Init or an installed frame link, no byte could be delivered.
    if (!m_bInitialised || (!m_hOwner && !GetFrameLink()))
        return FALSE;
    m_bOpen = FALSE;

    std::string device = platform::ResolvePortDevice(m_strDevice);
    if (device.empty())
        return FALSE;
    platform::SerialLineSettings settings;
    settings.baudRate = m_dwBaudRate;
    settings.dataBits = m_nByteSize;
    settings.parity = m_nParity;
    settings.stopBits = m_nStopBits;
    if (m_line.Open(device, settings) != 0)
        return FALSE;

    // One message per byte, the byte at the buffer's start while the owner
    // handles it. The handler holds its own share of the buffer: a reader left to
    // end on its own may outlive this port.
    CFrameLink* owner = m_hOwner;
    std::shared_ptr<BYTE[]> rx = m_rxStorage;
    auto onByte = [this, owner, rx](unsigned char byte) {
        // Clears the first four bytes so that no earlier byte lingers next to the new one at [0].
        std::memset(rx.get(), 0, 4);
        rx[0] = byte;
        m_dwBytesRead = 1;
        if (owner)
            owner->SendMessage(WM_SERIAL_DATA, SERIAL_DATA_KEY, 1);
        else
            SendFrameMessage(WM_SERIAL_DATA, SERIAL_DATA_KEY, 1);
    };
    m_bOpen = TRUE;
    // A reader that will not start closes the line again and leaves the port reported as closed.
    if (!m_line.StartReading(onByte)) {
        Close();
        return FALSE;
    }
    return TRUE;
}

void CSerialPort::Close() {
    m_bOpen = FALSE;
    m_line.Close();
}

DWORD CSerialPort::Write(const BYTE* data, DWORD length) {
    if (!m_bOpen || !data)
        return 0;
    return static_cast<DWORD>(m_line.Write(data, length));
}

BOOL CSerialPort::IsReading() const {
    return m_line.IsReading() ? TRUE : FALSE;
}
