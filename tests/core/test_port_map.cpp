/*
 * Checks the platform port map: how Windows-style COM names turn into numbers, how ListSerialPorts
 * builds its list from a sysfs tree and an override string, and how ResolvePortDevice maps a name
 * to a device using the root set by SetPortMapSysfsRoot and the QUORVANE_PORTS variable. FakeSysfs
 * lays out class/tty entries for UARTs and USB adapters in a temporary folder. PortMapTest saves
 * and restores QUORVANE_PORTS and resets the sysfs root around each test, so these process-wide
 * settings do not carry from one test to the next.
 */
#include "platform/port_map.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

// A sysfs tree of the kind the kernel shows, in a temporary folder.
class FakeSysfs {
public:
    // Creates class/tty up front so each added entry has a place to go.
    FakeSysfs() { fs::create_directories(root() + "/class/tty"); }
    const std::string& root() const { return m_dir.path(); }

    // A null type or port leaves that file out, to see how the listing decides without it.
    void AddUart(const std::string& name, const char* type, const char* port) {
        std::string dir = root() + "/class/tty/" + name;
        fs::create_directories(dir + "/device");
        if (type)
            qvtest::WriteWholeFile(dir + "/type", std::string(type) + "\n");
        if (port)
            qvtest::WriteWholeFile(dir + "/port", std::string(port) + "\n");
    }
    // A class entry with no device link, which the listing must skip.
    void AddTtyWithoutDevice(const std::string& name) {
        fs::create_directories(root() + "/class/tty/" + name);
    }

    // A USB serial tty: the USB device (with its vendor id) holds an interface,
    // which holds the tty's device; the driver is a link to the driver's folder.
    void AddUsb(const std::string& name, const std::string& vendor, const std::string& driver) {
        std::string usbDev = root() + "/devices/pci0000:00/usb1/1-" + name;
        std::string ttyDev = usbDev + "/1-1:1.0/" + name;
        fs::create_directories(ttyDev);
        qvtest::WriteWholeFile(usbDev + "/idVendor", vendor + "\n");
        std::string drv = root() + "/bus/usb-serial/drivers/" + driver;
        fs::create_directories(drv);
        // The tty's driver is a link to a folder named after the driver, such as pl2303.
        fs::create_directory_symlink(drv, ttyDev + "/driver");
        std::string cls = root() + "/class/tty/" + name;
        fs::create_directories(cls);
        fs::create_directory_symlink(ttyDev, cls + "/device");
    }

private:
    qvtest::TempDir m_dir;
};

// Keeps the process's port settings as they were around each test.
class PortMapTest : public ::testing::Test {
protected:
    // Remembers whether QUORVANE_PORTS was set at all, so a variable that was set to an empty
    // value is restored as empty rather than removed.
    void SetUp() override {
        const char* old = std::getenv("QUORVANE_PORTS");
        m_hadPorts = old != nullptr;
        m_oldPorts = old ? old : "";
        unsetenv("QUORVANE_PORTS");
    }
    void TearDown() override {
        platform::SetPortMapSysfsRoot("/sys");
        if (m_hadPorts)
            setenv("QUORVANE_PORTS", m_oldPorts.c_str(), 1);
        else
            unsetenv("QUORVANE_PORTS");
    }

private:
    bool m_hadPorts = false;
    std::string m_oldPorts;
};

// Only COM followed by a number from 1 to 100 with no leading zero, in any case and optionally
// after the "\\.\" prefix, gives a number; anything else, including a trailing space or the "\\?\"
// prefix, gives 0.
TEST(PortMapNames, WindowsPortNamesGiveTheirNumber) {
    const struct {
        const char* name;
        int number;
    } cases[] = {
        {"COM1", 1},        {"COM9", 9},     {"com3", 3},        {"\\\\.\\COM10", 10},
        {"\\\\.\\COM9", 9}, {"COM100", 100}, {"COM101", 0},      {"COM0", 0},
        {"COM01", 0},       {"COM", 0},      {"COMx", 0},        {"COM3 ", 0},
        {"LPT1", 0},        {"", 0},         {"\\\\?\\COM3", 0}, {"/dev/ttyS0", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::PortNumberFromName(c.name), c.number) << c.name;
}

// UARTs come first as COM(index+1), dropping type 0, entries without a device and ttyS40 beyond
// COM32; USB ttys follow from COM33 in numeric name order, so ttyUSB10 comes after ttyUSB2, then
// ttyACM0. Vendor 067b or driver pl2303 gives the Prolific name, as ttyUSB1 shows with vendor
// 0403.
TEST_F(PortMapTest, SysfsTreeGivesUartsThenUsbDevicesWithTheirFriendlyNames) {
    FakeSysfs sys;
    sys.AddUart("ttyS0", "4", "0x3F8"); // a 16550A
    sys.AddUart("ttyS1", "0", "0x2F8"); // listed by the driver, no UART behind it
    sys.AddTtyWithoutDevice("ttyS2");
    sys.AddUart("ttyS3", nullptr, "0x2E8"); // no type file: the port decides
    sys.AddUart("ttyS40", "4", "0x100");    // beyond COM32
    sys.AddUsb("ttyUSB0", "067b", "usbserial_generic");
    sys.AddUsb("ttyUSB10", "0403", "ftdi_sio");
    sys.AddUsb("ttyUSB1", "0403", "pl2303");
    sys.AddUsb("ttyUSB2", "0403", "ftdi_sio");
    sys.AddUsb("ttyACM0", "2341", "cdc_acm");
    sys.AddTtyWithoutDevice("tty1");

    auto ports = platform::ListSerialPorts(sys.root(), nullptr);
    const struct {
        int number;
        const char* device;
        const char* friendly;
        bool usb;
    } expected[] = {
        {1, "/dev/ttyS0", "Communications Port (COM1)", false},
        {4, "/dev/ttyS3", "Communications Port (COM4)", false},
        {33, "/dev/ttyUSB0", "Prolific USB-to-Serial Comm Port (COM33)", true},
        {34, "/dev/ttyUSB1", "Prolific USB-to-Serial Comm Port (COM34)", true},
        {35, "/dev/ttyUSB2", "USB Serial Port (COM35)", true},
        {36, "/dev/ttyUSB10", "USB Serial Port (COM36)", true},
        {37, "/dev/ttyACM0", "USB Serial Port (COM37)", true},
    };
    ASSERT_EQ(ports.size(), std::size(expected));
    for (std::size_t i = 0; i < ports.size(); ++i) {
        EXPECT_EQ(ports[i].number, expected[i].number) << i;
        EXPECT_EQ(ports[i].device, expected[i].device) << i;
        EXPECT_EQ(ports[i].friendlyName, expected[i].friendly) << i;
        EXPECT_EQ(ports[i].usb, expected[i].usb) << i;
    }
    // The description is the friendly name without its "(COMn)" suffix.
    EXPECT_EQ(ports[2].description, "Prolific USB-to-Serial Comm Port");
}

// Items are trimmed around the name, path and description; empty items, items without '=',
// relative paths, names that give no number, empty paths and empty names are skipped, and a
// description marks the entry as USB.
TEST_F(PortMapTest, OverridesAddOrReplacePortsAndSkipMalformedItems) {
    FakeSysfs sys;
    sys.AddUart("ttyS0", "4", "0x3F8");
    sys.AddUart("ttyS1", "4", "0x2F8");
    const char* text = "COM7=/dev/pts/3; COM8 = /tmp/meter | Prolific USB-to-Serial Comm Port ;;junk;"
                       "COM9=relative/path;COM200=/dev/x;COM5=;=/dev/y;COM2=/dev/pts/9";
    auto ports = platform::ListSerialPorts(sys.root(), text);
    // ttyS0, COM2 replacing the sysfs ttyS1, COM7 and COM8: four entries, ordered by number.
    ASSERT_EQ(ports.size(), 4u);
    EXPECT_EQ(ports[0].device, "/dev/ttyS0");
    EXPECT_EQ(ports[1].number, 2);
    EXPECT_EQ(ports[1].device, "/dev/pts/9");
    EXPECT_EQ(ports[1].friendlyName, "Communications Port (COM2)");
    EXPECT_FALSE(ports[1].usb);
    EXPECT_EQ(ports[2].number, 7);
    EXPECT_EQ(ports[2].device, "/dev/pts/3");
    EXPECT_EQ(ports[3].number, 8);
    EXPECT_EQ(ports[3].device, "/tmp/meter");
    EXPECT_EQ(ports[3].friendlyName, "Prolific USB-to-Serial Comm Port (COM8)");
    EXPECT_TRUE(ports[3].usb);
}

// Names resolve through the same list: ttyS1 has type 0 so COM2 is empty, COM34 has no entry, and
// COM3 comes from the variable alone.
TEST_F(PortMapTest, PortNamesResolveToDevices) {
    FakeSysfs sys;
    sys.AddUart("ttyS0", "4", "0x3F8");
    sys.AddUart("ttyS1", "0", "0x2F8");
    sys.AddUsb("ttyUSB0", "067b", "pl2303");
    platform::SetPortMapSysfsRoot(sys.root());
    setenv("QUORVANE_PORTS", "COM10=/dev/pts/5|Prolific USB-to-Serial Comm Port;COM3=/dev/pts/6", 1);
    const struct {
        const char* name;
        const char* device;
    } cases[] = {
        {"COM1", "/dev/ttyS0"},
        {"COM2", ""},
        {"COM33", "/dev/ttyUSB0"},
        {"\\\\.\\COM33", "/dev/ttyUSB0"},
        {"\\\\.\\COM10", "/dev/pts/5"},
        {"COM3", "/dev/pts/6"},
        {"COM34", ""},
        {"nonsense", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::ResolvePortDevice(c.name), c.device) << c.name;
}

// A missing sysfs root is no error and empties error's earlier text; a root that is a plain file
// reports an error, yet the override is still listed.
TEST_F(PortMapTest, MissingSysfsListsOnlyOverridesAndUnreadableSysfsSaysWhy) {
    qvtest::TempDir dir;
    std::string error = "left from before";
    auto ports = platform::ListSerialPorts(dir.file("no-such-root"), "COM4=/dev/pts/1", &error);
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0].number, 4);
    EXPECT_EQ(error, "");

    // A plain file where the sysfs root should be: the class folder is no folder
    // (ENOTDIR, 20), and the explicit entries are still listed.
    qvtest::WriteWholeFile(dir.file("plain-file"), "x");
    ports = platform::ListSerialPorts(dir.file("plain-file"), "COM4=/dev/pts/1", &error);
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0].device, "/dev/pts/1");
    EXPECT_EQ(error, "Could not read " + dir.file("plain-file") + "/class/tty. (err=14)");

    // The explicit entries can still be opened by name.
    platform::SetPortMapSysfsRoot(dir.file("plain-file"));
    setenv("QUORVANE_PORTS", "COM4=/dev/pts/1", 1);
    EXPECT_EQ(platform::ResolvePortDevice("COM4"), "/dev/pts/1");
    EXPECT_EQ(platform::ResolvePortDevice("COM1"), "");
}

} // namespace
