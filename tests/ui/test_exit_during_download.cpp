// exit() while the serial line's reader hands a byte to the frame, as Qt calls
// it from its X connection handler when the display is lost during a download:
// the reader has ended before the statics it uses (the frame link's gate among
// them) are destroyed. Run in a child process of its own.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/main_frame.h"
#include "core/serial_port.h"
#include "testsupport/meter_sim_runner.h"

namespace {

// Registered before the frame is made, and so run by exit() after everything
// the frame registered, the frame link's gate destroyed by then: a reader still
// running has used, or will use, what is gone.
void ReaderEndedBeforeTheStatics() {
    if (g_serialPort.IsReading())
        std::_Exit(3);
}

void ExitWhileTheReaderSends() {
    qvsim::TestPty pty;
    qvsim::PortOverride ports("COM7=" + pty.Path());
    std::atexit(ReaderEndedBeforeTheStatics);
    CMainFrame frame;
    g_serialPort.m_strDevice = "COM7";
    g_serialPort.Init(nullptr, CSerialPort::kRxBufferSize);
    if (g_serialPort.Open() != TRUE)
        std::_Exit(4);
    // The UI thread takes no events from here on: the reader waits inside its
    // send of the first byte.
    pty.Send("S003\r\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::exit(0);
}

TEST(ExitDuringDownload, TheSerialReaderEndsBeforeWhatItUsesIsDestroyed) {
    // A child started afresh, not forked from a process with threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExitWhileTheReaderSends(), ::testing::ExitedWithCode(0), "");
}

} // namespace
