#pragma once
// A serial device opened for the meter link: raw mode, the given line settings,
// no XON/XOFF, no hardware flow control, not the controlling terminal, and held
// exclusively (TIOCEXCL against other openers, flock against other programs that
// lock their ports, root included). The descriptor is non-blocking; readers wait
// with poll.

#include <cstddef>
#include <string>

namespace platform {

struct SerialLineSettings {
    unsigned baudRate = 4800;
    int dataBits = 8;   // 5 to 8
    int parity = 0;     // device-control-block codes: 0 none, 1 odd, 2 even, 3 mark, 4 space
    int stopBits = 0;   // 0 one, 1 one and a half (as two), 2 two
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

private:
    int m_fd = -1;
};

// The termios speed constant of a baud rate; 0 when the rate is not supported.
unsigned SpeedConstant(unsigned baudRate);

} // namespace platform
