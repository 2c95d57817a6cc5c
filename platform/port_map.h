#pragma once
// The program speaks of serial ports by their COM names ("COM3", "\\.\COM10").
// This map assigns those names to Linux devices:
//   COM1..COM32   /dev/ttyS0..ttyS31, listed only when the kernel reports a real
//                 UART there (sysfs device link present and its type non-zero)
//   COM33 on      the USB serial devices (ttyUSB* then ttyACM*, in numeric order)
//   QUORVANE_PORTS entries, "COMn=DEVICE" or "COMn=DEVICE|FRIENDLY NAME",
//                 separated by ';'; an entry replaces a listed port of the same
//                 number. An entry with a friendly name stands for a USB adapter
//                 (this is how a pseudo-terminal stands in for the meter cable:
//                 QUORVANE_PORTS="COM5=/dev/pts/7|Prolific USB-to-Serial Comm Port").
// Friendly names end in " (COMn)" as the port search expects: a USB device of
// vendor 067b or with driver pl2303 is "Prolific USB-to-Serial Comm Port", any
// other USB device "USB Serial Port", a UART "Communications Port".

#include <string>
#include <vector>

namespace platform {

struct PortMapEntry {
    int number = 0;           // n of COMn, 1 to 100
    std::string device;       // the Linux device, e.g. /dev/ttyUSB0
    std::string friendlyName; // e.g. "Prolific USB-to-Serial Comm Port (COM33)"
    std::string description;  // the friendly name without " (COMn)"
    bool usb = false;
};

// Highest COM number the program can name (its device-name table has 100 entries).
inline constexpr int kMaxPortNumber = 100;
inline constexpr int kFirstUsbPortNumber = 33;

// The sysfs root the map reads ("/sys" unless a test moved it).
void SetPortMapSysfsRoot(const std::string& root);
std::string PortMapSysfsRoot();

// Every mapped port, in ascending COM number. A machine without sysfs gives only
// the QUORVANE_PORTS entries; so does one whose tty class folder exists but cannot
// be read, and then error (when given) receives the text "Could not read
// <folder>. (err=<errno in hexadecimal>)", else it is emptied.
std::vector<PortMapEntry> ListSerialPorts(std::string* error = nullptr);
std::vector<PortMapEntry> ListSerialPorts(const std::string& sysfsRoot, const char* overrides,
                                          std::string* error = nullptr);

// Parses the QUORVANE_PORTS text; malformed items are skipped.
std::vector<PortMapEntry> ParsePortOverrides(const std::string& text);

// The number of a Windows port name: "COM3" -> 3, "\\.\COM10" -> 10 (case does not
// matter); 0 when the text is no such name or the number is outside 1..100.
int PortNumberFromName(const std::string& name);

// The Linux device of a Windows port name; "" when the name maps to none.
std::string ResolvePortDevice(const std::string& windowsName);

} // namespace platform
