/*
 * Tests three globals: the serial-port device-name table, indexed by port minus one; the record
 * length; and UserFilePath. UserFilePath joins g_strUserDataDir, an id and an extension, and
 * returns an empty string for an id it refuses. The path test swaps g_strUserDataDir for a fixed
 * folder and writes the saved value back at the end.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/globals.h"

TEST(CoreGlobals, PortDeviceNames) {
    const struct {
        int port;
        const char* device;
    } cases[] = {{1, "COM1"},          {9, "COM9"},          {10, "\\\\.\\COM10"},
                 {11, "\\\\.\\COM11"}, {99, "\\\\.\\COM99"}, {100, "\\\\.\\COM100"}};
    // Ports 1 to 9 map to the bare name. From port 10 on, the name gains the device prefix, so
    // index 9 is the first prefixed entry.
    for (const auto& c : cases)
        EXPECT_EQ(g_portDeviceNames[c.port - 1], c.device) << c.port;
    // Two backslashes, a dot, one backslash: nine characters in all.
    EXPECT_EQ(g_portDeviceNames[9].size(), 9u);
}

TEST(CoreGlobals, RecordLength) {
    EXPECT_EQ(g_nRecordLength, 22);
}

TEST(CoreGlobals, UserFilePathValidatesTheId) {
    const CString saved = g_strUserDataDir;
    g_strUserDataDir = "/data/Dayvella";
    EXPECT_EQ(UserFilePath("alice", ".vxr"), "/data/Dayvella/alice.vxr");
    EXPECT_EQ(UserFilePath("Jan Novák-2", ".info"), "/data/Dayvella/Jan Novák-2.info");
    EXPECT_EQ(UserFilePath(std::string(64, 'a'), ".info"),
              "/data/Dayvella/" + std::string(64, 'a') + ".info");
    // Refused ids are empty ids, dot names, leading dots, either slash, and control characters
    // (tab, DEL, a kept NUL). An id of 65 characters is also refused, while 64 is accepted above.
    const std::string refused[] = {"",
                                   ".",
                                   "..",
                                   ".hidden",
                                   "../x",
                                   "a/b",
                                   "a\\b",
                                   "tab\tx",
                                   "del\x7f",
                                   std::string("nul\0x", 5),
                                   std::string(65, 'a')};
    for (const std::string& id : refused)
        EXPECT_EQ(UserFilePath(id, ".vxr"), "") << id;
    g_strUserDataDir = saved;
}
