/*
 * Enumerates serial ports from the platform port map into SerialPortInfo records, optionally
 * dropping those that CanOpenDevice rejects, and fills empty friendly names and descriptions. Each
 * built path carries the Linux device after its first '#'.
 */
#include "core/com_port_list.h"

#include "platform/port_map.h"
#include "platform/serial_line.h"

CComPortList g_comPortList;

CComPortList::~CComPortList() = default;

namespace {

void ListPortsByDeviceInterface(std::vector<SerialPortInfo>& ports) {
    CString error;
    const std::vector<platform::PortMapEntry> map = platform::ListSerialPorts(&error);
    // A non-empty error text is thrown as the CString itself, before any port is added.
    if (!error.empty())
        throw error;
    for (const platform::PortMapEntry& e : map) {
        SerialPortInfo info;
        info.m_strDevicePath = CString(e.usb ? "\\\\?\\usb#" : "\\\\?\\acpi#") + e.device;
        info.m_strFriendlyName = e.friendlyName;
        info.m_bUsb = e.usb ? TRUE : FALSE;
        info.m_strDescription = e.description;
        ports.push_back(info);
    }
}

// The Linux device named at the end of a device path.
CString DeviceOfPath(const CString& path) {
    std::size_t hash = path.find('#');
    return hash == CString::npos ? path : path.substr(hash + 1);
}

} // namespace

void EnumSerialPorts(std::vector<SerialPortInfo>& ports, BOOL bDropUnusable) {
    ports.clear();
    ListPortsByDeviceInterface(ports);
    // The index advances only for a kept entry, since erase moves the next one into position i.
    for (std::size_t i = 0; i < ports.size();) {
        SerialPortInfo& p = ports[i];
        if (bDropUnusable && !platform::CanOpenDevice(DeviceOfPath(p.m_strDevicePath))) {
            ports.erase(ports.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (p.m_strFriendlyName.empty())
            p.m_strFriendlyName = p.m_strPortName;
        if (p.m_strDescription.empty()) {
            p.m_strDescription = p.m_strFriendlyName;
            std::size_t open = p.m_strDescription.find(" (");
            std::size_t close = p.m_strDescription.find(')');
            // A trailing " (...)" that does not start the text is cut: "USB Serial (COM5)" becomes
            // "USB Serial".
            if (open != CString::npos && open > 0 && close == p.m_strDescription.size() - 1)
                p.m_strDescription.resize(open);
        }
        ++i;
    }
}
