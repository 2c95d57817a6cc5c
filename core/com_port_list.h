#pragma once
// The serial ports the port search found, as the download dialog offers them,
// and the enumeration behind it.
//
// On this platform the enumeration lists the port map (platform/port_map.h). A
// port's device path keeps the shape of a device-interface path, "\\?\<bus>#"
// followed by the Linux device, so that its fifth to seventh characters name the
// bus ("usb" for a USB adapter, "acpi" for a built-in UART or a plain entry).

#include <vector>

#include "platform/win_types.h"

// One port as the enumeration reports it.
struct SerialPortInfo {
    CString m_strDevicePath;
    CString m_strPortName;     // empty for ports listed by device interface
    CString m_strFriendlyName; // e.g. "Prolific USB-to-Serial Comm Port (COM5)"
    BOOL m_bUsb = FALSE;
    CString m_strDescription;
};

// One port of the download dialog's list.
struct ComPortEntry {
    CString m_strPort; // "COM5", "COM12"
    CString m_strFriendlyName;
    CString m_strBus;    // three upper-case letters, "USB" for USB devices
    CString m_strNumber; // "5", "12"
};

class CComPortList {
public:
    virtual ~CComPortList();
    std::vector<ComPortEntry> m_vecPorts;
};

extern CComPortList g_comPortList;

// Empties ports and fills it. With bDropUnusable a port that cannot be opened is
// left out (the port search passes FALSE, so it opens nothing). Failures are
// thrown as a CString carrying the error text.
void EnumSerialPorts(std::vector<SerialPortInfo>& ports, BOOL bDropUnusable);
