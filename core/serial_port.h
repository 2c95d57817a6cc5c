#pragma once
// The serial line to the meter. Open starts a reader thread that hands every
// received byte to the owner, one WM_SERIAL_DATA (wParam 1000, lParam 1) per
// byte, with the byte in m_pRxBuffer[0] while the owner handles it; the send is
// synchronous, so the next byte waits until the owner has returned.
//
// The device name is the Windows form the download dialog stores ("COM3",
// "\\.\COM10"); the port map (platform/port_map.h) turns it into a Linux device.
//
// The reading itself is the platform serial line's (platform/serial_line.h),
// Close included: called from inside the owner's handler of a byte, it leaves the
// reader to end on its own as soon as the send returns; the reader touches
// nothing of the port afterwards.

#include <atomic>
#include <memory>

#include "core/frame_messages.h"
#include "platform/serial_line.h"
#include "platform/win_types.h"

class CSerialPort {
public:
    static constexpr DWORD kRxBufferSize = 1000000;

    CSerialPort();
    virtual ~CSerialPort();
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // Closes an open port, stores the owner (nullptr: the frame link installed
    // now) and the queue size (at most the buffer's size), clears the buffer.
    BOOL Init(CFrameLink* owner, DWORD queueSize);
    // Opens m_strDevice with the line settings and starts the reader; FALSE when
    // Init was not called, the name maps to no device, the device is missing,
    // held by another, not allowed (EACCES/EPERM), or refuses the settings.
    BOOL Open();
    void Close();
    // The count written; 0 when the port is not open or the write fails.
    DWORD Write(const BYTE* data, DWORD length);

    // False once the reader has ended: after Close (once a delivery under way has
    // returned), or when the line hung up (cable pulled, the other end gone).
    BOOL IsReading() const;

    CString m_strDevice;
    DWORD m_dwBaudRate = 4800;
    BYTE m_nByteSize = 8;
    BYTE m_nParity = 0;   // 0 none
    BYTE m_nStopBits = 0; // 0 one stop bit
    DWORD m_dwQueueSize = 0;
    CFrameLink* m_hOwner = nullptr;
    std::atomic<BOOL> m_bOpen{FALSE};
    BYTE* m_pRxBuffer = nullptr; // kRxBufferSize bytes; a read puts its byte at [0]
    DWORD m_dwBytesRead = 0;

private:
    bool m_bInitialised = false;
    std::shared_ptr<BYTE[]> m_rxStorage;
    platform::CSerialLine m_line;
};

extern CSerialPort g_serialPort;
