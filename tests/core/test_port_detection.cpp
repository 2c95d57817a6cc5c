/*
 * Runs the port search in g_dataManager.DetectPorts and the lower-level EnumSerialPorts against a
 * sysfs tree built in a temporary folder plus entries supplied through qvsim::PortOverride. A
 * CommandRecorder stands in for the frame, so each test can check that the search ends by sending
 * exactly one frame command whatever it found. The search leaves its results in g_comPortList,
 * g_bPortFound and the g_strDetected strings, which TearDown clears along with restoring the frame
 * link and the sysfs root.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/com_port_list.h"
#include "core/data_manager.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "platform/port_map.h"
#include "tests/test_support.h"
#include "testsupport/meter_sim_runner.h"

namespace fs = std::filesystem;

namespace {

// Stands in for the frame and records what the search sends it.
class CommandRecorder : public CFrameLink {
public:
    // Records each message instead of delivering it and always returns 0.
    LRESULT SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        messages.push_back({msg, wParam, lParam});
        return 0;
    }
    // Progress text is ignored; only the messages are checked.
    void SetProcessText(const CString&) override {}
    struct Message {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Message> messages;
};

// Installs the recorder as the frame and points the port map at a sysfs tree
// of the test's own; everything is put back afterwards.
class PortDetectionTest : public ::testing::Test {
protected:
    // The current link is saved before installing the recorder so TearDown can put it back.
    void SetUp() override {
        m_previousLink = GetFrameLink();
        SetFrameLink(&m_frame);
        // An empty tty class folder, so the listing finds no sysfs ports unless a test adds some.
        fs::create_directories(m_sys.path() + "/class/tty");
        platform::SetPortMapSysfsRoot(m_sys.path());
    }
    void TearDown() override {
        SetFrameLink(m_previousLink);
        // Returns to the real /sys so later tests in the process are unaffected.
        platform::SetPortMapSysfsRoot("/sys");
        g_comPortList.m_vecPorts.clear();
        g_bPortFound = 0;
        g_strDetectedPort.clear();
        g_strDetectedFriendlyName.clear();
        g_strDetectedBus.clear();
    }

    // A ttyS entry with a device folder and a type file reading 4; ttyS0 is expected to list as
    // COM1 on the ACP bus.
    void AddUart(int index) {
        std::string dir = m_sys.path() + "/class/tty/ttyS" + std::to_string(index);
        fs::create_directories(dir + "/device");
        qvtest::WriteWholeFile(dir + "/type", "4\n");
    }
    // The class entry's device link points at the interface's child folder, two levels below the
    // folder that holds idVendor.
    void AddUsb(const std::string& name, const std::string& vendor) {
        std::string dev = m_sys.path() + "/devices/usb1/1-" + name;
        fs::create_directories(dev + "/1-1:1.0/" + name);
        qvtest::WriteWholeFile(dev + "/idVendor", vendor + "\n");
        fs::create_directories(m_sys.path() + "/class/tty/" + name);
        fs::create_directory_symlink(dev + "/1-1:1.0/" + name,
                                     m_sys.path() + "/class/tty/" + name + "/device");
    }

    // Command 10 sent exactly once, and nothing else.
    void ExpectOnlyCommand10() {
        // ASSERT so a wrong count stops the test before indexing the first message.
        ASSERT_EQ(m_frame.messages.size(), 1u);
        EXPECT_EQ(m_frame.messages[0].msg, WM_FRAME_COMMAND);
        EXPECT_EQ(m_frame.messages[0].wParam, FRAME_COMMAND_KEY);
        EXPECT_EQ(m_frame.messages[0].lParam, FC_GET_METER_DATA);
    }

    qvtest::TempDir m_sys;
    CommandRecorder m_frame;
    CFrameLink* m_previousLink = nullptr;
};

// ttyS0 becomes COM1, ttyUSB0 and ttyUSB1 become COM33 and COM34, and the override adds COM12; the
// stale COM9 entry and detected port are replaced, and COM34 ends as the detected port with its
// Prolific name and USB bus.
TEST_F(PortDetectionTest, FindsTheProlificAdapterAndListsEveryComPort) {
    AddUart(0);
    AddUsb("ttyUSB0", "0403"); // COM33, another maker's adapter
    AddUsb("ttyUSB1", "067b"); // COM34, the meter cable
    qvsim::PortOverride env("COM12=/dev/pts/40|prolific USB-to-Serial Comm Port;COM100=/dev/pts/41");
    g_comPortList.m_vecPorts.push_back({"COM9", "stale", "USB", "9"});
    g_strDetectedPort = "COM9";

    g_dataManager.DetectPorts();

    const struct {
        const char* port;
        const char* friendly;
        const char* bus;
        const char* number;
    } expected[] = {
        {"COM1", "Communications Port (COM1)", "ACP", "1"},
        {"COM12", "prolific USB-to-Serial Comm Port (COM12)", "USB", "12"},
        {"COM33", "USB Serial Port (COM33)", "USB", "33"},
        {"COM34", "Prolific USB-to-Serial Comm Port (COM34)", "USB", "34"},
        // COM100 reads as "M100" and is left out.
    };
    const auto& list = g_comPortList.m_vecPorts;
    ASSERT_EQ(list.size(), std::size(expected));
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].m_strPort, expected[i].port) << i;
        EXPECT_EQ(list[i].m_strFriendlyName, expected[i].friendly) << i;
        EXPECT_EQ(list[i].m_strBus, expected[i].bus) << i;
        EXPECT_EQ(list[i].m_strNumber, expected[i].number) << i;
    }
    EXPECT_EQ(g_bPortFound.load(), 1);
    EXPECT_EQ(g_strDetectedPort, "COM34");
    EXPECT_EQ(g_strDetectedFriendlyName, "Prolific USB-to-Serial Comm Port (COM34)");
    EXPECT_EQ(g_strDetectedBus, "USB");
    ExpectOnlyCommand10();
}

// With two matching entries the one listed later, COM5, is kept as detected, and the list stays in
// port order.
TEST_F(PortDetectionTest, LaterAdapterWins) {
    // Two pseudo-terminals standing in for cables (a named entry is on USB).
    qvsim::PortOverride env(
        "COM3=/dev/pts/5|Prolific USB-to-Serial Comm Port;COM5=/dev/pts/6|Prolific USB-to-Serial Comm Port");
    g_dataManager.DetectPorts();
    EXPECT_EQ(g_bPortFound.load(), 1);
    EXPECT_EQ(g_strDetectedPort, "COM5");
    ASSERT_EQ(g_comPortList.m_vecPorts.size(), 2u);
    EXPECT_EQ(g_comPortList.m_vecPorts[0].m_strNumber, "3");
    ExpectOnlyCommand10();
}

// A search that finds nothing clears earlier results, and a listing that throws is absorbed by
// DetectPorts; both still end with the single command.
TEST_F(PortDetectionTest, NoPortOrAFailedListingStillEndsWithCommand10) {
    {
        qvsim::PortOverride env("");
        g_bPortFound = 1;
        g_strDetectedPort = "COM5";
        g_dataManager.DetectPorts();
        EXPECT_TRUE(g_comPortList.m_vecPorts.empty());
        EXPECT_EQ(g_bPortFound.load(), 0);
        EXPECT_EQ(g_strDetectedPort, "");
        ExpectOnlyCommand10();
    }
    m_frame.messages.clear();
    {
        // The tty class folder cannot be read: the listing fails as a whole.
        qvsim::PortOverride env("COM3=/dev/pts/5|Prolific USB-to-Serial Comm Port");
        qvtest::WriteWholeFile(m_sys.file("not-a-folder"), "x");
        // The sysfs root is now a plain file, so EnumSerialPorts throws a CString naming the
        // unreadable class folder.
        platform::SetPortMapSysfsRoot(m_sys.file("not-a-folder"));
        std::vector<SerialPortInfo> ports;
        EXPECT_THROW(EnumSerialPorts(ports, FALSE), CString);
        // Called again to inspect the thrown text; the first call only checked the exception type.
        try {
            EnumSerialPorts(ports, FALSE);
        } catch (const CString& text) {
            EXPECT_EQ(text, "Could not read " + m_sys.file("not-a-folder") + "/class/tty. (err=14)");
        }
        EXPECT_NO_THROW(g_dataManager.DetectPorts());
        EXPECT_TRUE(g_comPortList.m_vecPorts.empty());
        EXPECT_EQ(g_bPortFound.load(), 0);
        ExpectOnlyCommand10();
    }
}

// With FALSE, an entry whose device cannot be opened is still listed, and a device path gets the
// "\\?\acpi#" prefix; with TRUE it is dropped, and no frame message is sent either way.
TEST_F(PortDetectionTest, EnumerationGivesDescriptionsAndDropsPortsThatCannotBeOpened) {
    qvtest::TempDir dir;
    qvtest::WriteWholeFile(dir.file("openable"), "");
    qvsim::PortOverride env("COM2=" + dir.file("openable") + ";COM4=" + dir.file("missing") +
                            "|USB Serial Port");
    // Starts with three default entries to show the call replaces the vector's contents rather
    // than appending to them.
    std::vector<SerialPortInfo> ports(3);
    EnumSerialPorts(ports, FALSE);
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[0].m_strDevicePath, "\\\\?\\acpi#" + dir.file("openable"));
    EXPECT_EQ(ports[0].m_strFriendlyName, "Communications Port (COM2)");
    EXPECT_EQ(ports[0].m_strDescription, "Communications Port");
    EXPECT_FALSE(ports[0].m_bUsb);
    EXPECT_EQ(ports[1].m_strDescription, "USB Serial Port");
    EXPECT_TRUE(ports[1].m_bUsb);

    EnumSerialPorts(ports, TRUE);
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0].m_strFriendlyName, "Communications Port (COM2)");
    EXPECT_TRUE(m_frame.messages.empty());
}

} // namespace
