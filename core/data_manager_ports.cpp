#include <vector>

#include "core/com_port_list.h"
#include "core/data_manager.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "platform/text_format.h"

namespace {

// Port name and number from the end of a friendly name such as
// "... (COM5)" or "... (COM12)".
void PortFromFriendlyName(const CString& friendly, CString& port, CString& number) {
    const std::size_t len = friendly.size();
    CString last5 = len >= 5 ? friendly.substr(len - 5) : friendly;
    if (last5.empty() || last5[0] != 'O') {
        port = last5.substr(0, 4);
        number = port.empty() ? CString() : port.substr(port.size() - 1);
    } else {
        CString last6 = len >= 6 ? friendly.substr(len - 6) : friendly;
        port = last6.substr(0, 5);
        number = port.size() >= 2 ? port.substr(port.size() - 2) : port;
    }
}

} // namespace

void CDataManager::DetectPorts() {
    g_bPortFound = 0;
    // A new search forgets the adapter of the last one.
    g_strDetectedPort.clear();
    g_strDetectedFriendlyName.clear();
    g_strDetectedBus.clear();
    g_comPortList.m_vecPorts.clear();

    std::vector<SerialPortInfo> ports;
    try {
        EnumSerialPorts(ports, FALSE);
    } catch (const CString&) {
        // The listing failed part way: offer no port rather than a partial list.
        ports.clear();
    }

    for (const SerialPortInfo& info : ports) {
        CString bus = platform::ToUpperAscii(
            info.m_strDevicePath.size() > 4 ? info.m_strDevicePath.substr(4, 3) : CString());
        CString port, number;
        PortFromFriendlyName(info.m_strFriendlyName, port, number);
        if (bus == "USB" && info.m_strFriendlyName.compare(0, 8, "Prolific") == 0) {
            g_strDetectedPort = port;
            g_strDetectedFriendlyName = info.m_strFriendlyName;
            g_strDetectedBus = bus;
            g_bPortFound = 1;
        }
        if (!(number > CString("P")) && port.compare(0, 3, "COM") == 0)
            g_comPortList.m_vecPorts.push_back({port, info.m_strFriendlyName, bus, number});
    }

    SendFrameMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, FC_GET_METER_DATA);
}
