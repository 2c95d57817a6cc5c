/*
 * Builds the table of COM numbers to Linux serial devices by scanning the tty class folder under a
 * configurable sysfs root, then lays the entries parsed from an override text over it.
 * ListSerialPorts does the work: each UART takes its COM number from its ttyS index, and USB ttys
 * are sorted and numbered upward from kFirstUsbPortNumber. MakeEntry builds each entry, with a
 * description chosen by IsRealUart and IsProlificDevice. The sysfs root is shared state behind a
 * mutex, so it can be pointed at another tree before listing. ResolvePortDevice and the
 * one-argument ListSerialPorts read that root and the environment again on every call.
 */
#include "platform/port_map.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>

#include "platform/file_io.h"
#include "platform/text_format.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

// Guards s_sysfsRoot for the setter and getter; the getter hands back a copy, so no caller holds a
// reference into it.
std::mutex s_rootMutex;
std::string s_sysfsRoot = "/sys";

// "ttyUSB12" with prefix "ttyUSB" -> 12; -1 when the rest is not a plain number.
int SuffixNumber(const std::string& name, const std::string& prefix) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return -1;
    int value = 0;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        char c = name[i];
        // Stopping once value passes 100000 keeps value * 10 + 9 within int; such a long suffix
        // counts as not a number.
        if (c < '0' || c > '9' || value > 100000)
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Reads at most 4096 bytes of a sysfs attribute and trims them, so a trailing newline does not
// spoil the later comparisons; false when the read is not Ok.
bool ReadSmallFile(const std::string& path, std::string& text) {
    std::string raw;
    if (ReadFileBounded(path, 4096, raw) != ReadResult::Ok)
        return false;
    text = Trim(raw);
    return true;
}

// A sysfs number such as "4" or "0x3F8"; true when it reads as zero.
bool ReadsZero(const std::string& text) {
    long value = 1;
    // Text that Scan does not read as one number returns false, so IsRealUart keeps such a port
    // rather than dropping it.
    if (Scan(text.c_str(), "%li", &value) != 1)
        return false;
    return value == 0;
}

bool PathExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// The 8250 driver lists ttyS0..3 even where no UART exists; those have type 0.
bool IsRealUart(const std::string& ttyDir) {
    // With no device link there is nothing behind the tty, so it is dropped before any attribute
    // is read.
    if (!PathExists(ttyDir + "/device"))
        return false;
    std::string text;
    if (ReadSmallFile(ttyDir + "/type", text))
        return !ReadsZero(text);
    // The port address is the fallback when type cannot be read; when neither file can be read,
    // the port is kept.
    if (ReadSmallFile(ttyDir + "/port", text))
        return !ReadsZero(text);
    return true;
}

bool IsProlificDevice(const std::string& root, const std::string& ttyDir) {
    std::error_code ec;
    // The driver link's last component is tried first because it needs no walk; any error falls
    // through to the vendor id search.
    fs::path link = fs::read_symlink(ttyDir + "/device/driver", ec);
    if (!ec && link.filename() == "pl2303")
        return true;
    fs::path rootPath = fs::canonical(root, ec);
    if (ec)
        return false;
    fs::path p = fs::canonical(ttyDir + "/device", ec);
    if (ec)
        return false;
    // The vendor id sits on the USB device, a few levels above the tty's device.
    auto under = [&](const fs::path& q) {
        // True only for paths strictly below the canonical root, so the walk never reads idVendor
        // at or above the root.
        auto r = std::mismatch(rootPath.begin(), rootPath.end(), q.begin(), q.end());
        return r.first == rootPath.end() && q != rootPath;
    };
    // Climbs at most 16 levels, and the first idVendor found decides: a different vendor on the
    // nearest USB device gives false without looking higher.
    for (int depth = 0; depth < 16 && under(p); ++depth, p = p.parent_path()) {
        std::string vendor;
        if (ReadSmallFile((p / "idVendor").string(), vendor))
            return ToLowerAscii(vendor) == "067b";
    }
    return false;
}

// For example, number 33 with "USB Serial Port" gives the friendly name "USB Serial Port (COM33)".
PortMapEntry MakeEntry(int number, const std::string& device, const std::string& description, bool usb) {
    PortMapEntry e;
    e.number = number;
    e.device = device;
    e.description = description;
    e.friendlyName = description + Format(" (COM%d)", number);
    e.usb = usb;
    return e;
}

bool HasControlCharacter(const std::string& s) {
    // The cast keeps bytes from 0x80 up, as in UTF-8 text, from counting; only 0x00 to 0x1F and
    // DEL do.
    return std::any_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

} // namespace

void SetPortMapSysfsRoot(const std::string& root) {
    std::lock_guard<std::mutex> lock(s_rootMutex);
    s_sysfsRoot = root;
}

std::string PortMapSysfsRoot() {
    std::lock_guard<std::mutex> lock(s_rootMutex);
    return s_sysfsRoot;
}

int PortNumberFromName(const std::string& name) {
    std::string s = name;
    // The device prefix is dropped first, so "\\.\COM10" and "COM10" both give 10.
    if (s.compare(0, 4, "\\\\.\\") == 0)
        s = s.substr(4);
    // Lengths 4 to 6 allow one to three digits, and a '0' right after "COM" is refused, so "COM05"
    // and "COM0" give 0 while "COM100" reaches the range check.
    if (s.size() < 4 || s.size() > 6 || !EqualsNoCase(s.substr(0, 3), "COM") || s[3] == '0')
        return 0;
    int value = 0;
    for (std::size_t i = 3; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9')
            return 0;
        value = value * 10 + (s[i] - '0');
    }
    return value >= 1 && value <= kMaxPortNumber ? value : 0;
}

std::vector<PortMapEntry> ParsePortOverrides(const std::string& text) {
    std::vector<PortMapEntry> out;
    std::size_t start = 0;
    // Using <= runs one more pass after a trailing ';' and one pass for empty text; that empty
    // item has no '=' and is skipped.
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        std::string item = Trim(text.substr(start, end - start));
        start = end + 1;
        std::size_t eq = item.find('=');
        if (eq == std::string::npos)
            continue;
        int number = PortNumberFromName(Trim(item.substr(0, eq)));
        std::string rest = item.substr(eq + 1);
        std::size_t bar = rest.find('|');
        // Without '|', substr(0, npos) keeps all of rest as the device and friendly stays empty.
        std::string device = Trim(rest.substr(0, bar));
        std::string friendly = bar == std::string::npos ? std::string() : Trim(rest.substr(bar + 1));
        // Only absolute device paths: a relative one would depend on the folder
        // the program happens to run in.
        if (number == 0 || device.empty() || device[0] != '/' || HasControlCharacter(device) ||
            HasControlCharacter(friendly))
            continue;
        // Without a friendly name the entry is a UART ("Communications Port", usb false);
        // "COM5=/dev/pts/7|Cable" gives COM5, /dev/pts/7, "Cable (COM5)", usb true.
        out.push_back(friendly.empty() ? MakeEntry(number, device, "Communications Port", false)
                                       : MakeEntry(number, device, friendly, true));
    }
    return out;
}

std::vector<PortMapEntry> ListSerialPorts(const std::string& sysfsRoot, const char* overrides,
                                          std::string* error) {
    if (error)
        error->clear();
    // Keyed by COM number, so the result comes out in ascending order and a later write for a
    // number replaces the earlier one.
    std::map<int, PortMapEntry> byNumber;
    const std::string classDir = sysfsRoot + "/class/tty";
    DIR* dir = ::opendir(classDir.c_str());
    // errno is read right after opendir; a missing folder (ENOENT) is no error and only leaves the
    // scan empty.
    if (!dir && errno != ENOENT && error)
        *error = Format("Could not read %s. (err=%lx)", classDir.c_str(), static_cast<unsigned long>(errno));
    if (dir) {
        struct UsbTty {
            int kind; // 0 ttyUSB, 1 ttyACM
            int index;
            std::string name;
        };
        std::vector<UsbTty> usb;
        while (struct dirent* d = ::readdir(dir)) {
            std::string name = d->d_name;
            int n;
            if ((n = SuffixNumber(name, "ttyS")) >= 0) {
                // ttyS n becomes COM n+1, and only up to ttyS31 (COM32), so UARTs never reach the
                // USB range.
                if (n < kFirstUsbPortNumber - 1 && IsRealUart(classDir + "/" + name))
                    byNumber[n + 1] = MakeEntry(n + 1, "/dev/" + name, "Communications Port", false);
            } else if ((n = SuffixNumber(name, "ttyUSB")) >= 0) {
                usb.push_back({0, n, name});
            } else if ((n = SuffixNumber(name, "ttyACM")) >= 0) {
                usb.push_back({1, n, name});
            }
        }
        ::closedir(dir);
        // readdir gives no set order; sorting fixes the numbering, e.g. ttyACM0, ttyUSB1, ttyUSB0
        // become COM33 ttyUSB0, COM34 ttyUSB1, COM35 ttyACM0.
        std::sort(usb.begin(), usb.end(), [](const UsbTty& a, const UsbTty& b) {
            return a.kind != b.kind ? a.kind < b.kind : a.index < b.index;
        });
        int number = kFirstUsbPortNumber;
        for (const UsbTty& t : usb) {
            // At most 68 USB ttys get numbers (33 to 100); the rest are left out.
            if (number > kMaxPortNumber)
                break;
            bool prolific = IsProlificDevice(sysfsRoot, classDir + "/" + t.name);
            byNumber[number] =
                MakeEntry(number, "/dev/" + t.name,
                          prolific ? "Prolific USB-to-Serial Comm Port" : "USB Serial Port", true);
            ++number;
        }
    }
    // Applied after the scan, so an override wins over a scanned port of the same number.
    if (overrides)
        for (PortMapEntry& e : ParsePortOverrides(overrides))
            byNumber[e.number] = e;
    std::vector<PortMapEntry> out;
    out.reserve(byNumber.size());
    for (auto& kv : byNumber)
        out.push_back(kv.second);
    return out;
}

std::vector<PortMapEntry> ListSerialPorts(std::string* error) {
    return ListSerialPorts(PortMapSysfsRoot(), std::getenv("QUORVANE_PORTS"), error);
}

std::string ResolvePortDevice(const std::string& windowsName) {
    int number = PortNumberFromName(windowsName);
    // A name that is not a valid COM name returns "" without scanning sysfs.
    if (number == 0)
        return std::string();
    // Without a readable sysfs only the explicit entries can be named.
    for (const PortMapEntry& e : ListSerialPorts())
        if (e.number == number)
            return e.device;
    return std::string();
}

} // namespace platform
