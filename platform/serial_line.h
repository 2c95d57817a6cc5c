#pragma once
// A serial device opened for the meter link: raw mode, the given line settings,
// no XON/XOFF, no hardware flow control, not the controlling terminal, and held
// exclusively (TIOCEXCL against other openers, flock against other programs that
// lock their ports, root included). The descriptor is non-blocking; the reader
// waits with poll.
//
// StartReading runs a reader thread that hands every received byte, in order, to
// a callback. StopReading (and Close) wakes the reader and joins it; called from
// inside the callback, or while the callback is running on the reader thread, it
// cannot join (the callback may be waiting for the caller), so the reader is told
// to stop and left to end on its own as soon as the callback returns: it touches
// neither the line nor the descriptor afterwards.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace platform {

struct SerialLineSettings {
    unsigned baudRate = 4800;
    int dataBits = 8; // 5 to 8
    int parity = 0;   // device-control-block codes: 0 none, 1 odd, 2 even, 3 mark, 4 space
    int stopBits = 0; // 0 one, 1 one and a half (as two), 2 two
};

class CSerialLine {
public:
    CSerialLine() = default;
    ~CSerialLine();
    CSerialLine(const CSerialLine&) = delete;
    CSerialLine& operator=(const CSerialLine&) = delete;

    // 0 on success, else an errno value: ENOENT (no such device), EACCES/EPERM
    // (not allowed, e.g. not in the dialout group), EBUSY (held by another),
    // ENOTTY (not a terminal), EINVAL (settings the line does not support).
    int Open(const std::string& device, const SerialLineSettings& settings);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }

    // Writes all bytes unless the line fails or stays blocked past the time limit;
    // returns the count written.
    std::size_t Write(const void* data, std::size_t length, int timeoutMs = 5000);
    // Discards what is queued in either direction.
    void Purge();

    // Starts the reader on the open line; false when the line is not open, a
    // reader runs already, or the thread cannot be started.
    using ByteHandler = std::function<void(unsigned char)>;
    bool StartReading(ByteHandler onByte);
    void StopReading();
    // False once the reader has ended: after StopReading (once a callback under
    // way has returned), or when the line hung up (cable pulled, other end gone).
    bool IsReading() const;

private:
    struct ReaderState;
    static void ReadLoop(std::shared_ptr<ReaderState> state);

    int m_fd = -1;
    // Kept after the reader stopped, so IsReading tells when a reader left to end
    // on its own has done so.
    std::shared_ptr<ReaderState> m_reader;
    std::thread m_readerThread;
};

// Whether the device can be opened for reading and writing now (it is closed
// again at once).
bool CanOpenDevice(const std::string& device);

// The termios speed constant of a baud rate; 0 when the rate is not supported.
unsigned SpeedConstant(unsigned baudRate);

} // namespace platform
