/*
 * Opens a serial device as an exclusively held raw terminal, writes to it within a deadline, and
 * runs a reader thread that passes each received byte to a callback. Open checks the settings,
 * takes flock and TIOCEXCL, then builds the termios from raw mode. StartReading puts the
 * descriptor, an eventfd and the callback into a ReaderState shared by the line and the thread.
 * StopReading sets that state's stop flag, then either wakes and joins the reader or detaches it.
 * Close stops the reader before it flushes, drops the exclusive mark and closes.
 */
#include "platform/serial_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <system_error>

namespace platform {

// Only the listed rates map; any other, e.g. 14400, gives 0, which Open rejects with EINVAL.
unsigned SpeedConstant(unsigned baudRate) {
    switch (baudRate) {
    case 110:
        return B110;
    case 300:
        return B300;
    case 600:
        return B600;
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    case 230400:
        return B230400;
    default:
        return 0;
    }
}

// Everything the reader uses, shared with it so that a reader left to end on its
// own never sees freed memory.
struct CSerialLine::ReaderState {
    // A copy of the line's descriptor; the reader polls and reads it but never closes it.
    int fd = -1;
    // The eventfd StopReading writes to end the reader's poll; the destructor closes it once the
    // last holder lets the state go.
    int wakeFd = -1;
    std::atomic<bool> stop{false};
    // True while a byte is with the callback; StopReading then detaches instead of joining.
    std::atomic<bool> delivering{false};
    // Cleared by the loop as it ends; IsReading reads it.
    std::atomic<bool> running{false};
    ByteHandler onByte;

    ~ReaderState() {
        if (wakeFd >= 0)
            ::close(wakeFd);
    }
};

CSerialLine::~CSerialLine() {
    Close();
}

int CSerialLine::Open(const std::string& device, const SerialLineSettings& settings) {
    // A line already open is closed first, so a failed Open leaves the object closed.
    Close();
    // Settings are checked before the device is touched: 7 data bits, parity 2 and 9600 pass; 9
    // data bits or parity 5 return EINVAL without opening.
    speed_t speed = SpeedConstant(settings.baudRate);
    if (speed == 0 || settings.dataBits < 5 || settings.dataBits > 8 || settings.parity < 0 ||
        settings.parity > 4 || settings.stopBits < 0 || settings.stopBits > 2)
        return EINVAL;

    int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    bool exclusive = false;
    // Every failure after the open goes through here: it removes the exclusive mark if it was set
    // and closes the descriptor.
    auto fail = [fd, &exclusive](int err) {
        if (exclusive)
            ::ioctl(fd, TIOCNXCL);
        ::close(fd);
        return err;
    };
    if (!::isatty(fd))
        return fail(ENOTTY);
    // The lock first: a second opener must not clear the holder's exclusive mark.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return fail(errno == EWOULDBLOCK ? EBUSY : errno);
    if (::ioctl(fd, TIOCEXCL) != 0)
        return fail(errno);
    exclusive = true;

    struct termios tio;
    if (::tcgetattr(fd, &tio) != 0)
        return fail(errno);
    ::cfmakeraw(&tio);
    tio.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | PARMRK | IGNPAR);
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    tio.c_cflag |= CLOCAL | CREAD;
    static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    // Indexed by data bits minus five: 8 bits picks sizes[3], CS8.
    tio.c_cflag |= sizes[settings.dataBits - 5];
    switch (settings.parity) {
    case 1:
        tio.c_cflag |= PARENB | PARODD;
        break;
    case 2:
        tio.c_cflag |= PARENB;
        break;
    case 3:
        // With CMSPAR the parity bit is fixed: PARODD set gives mark (code 3), unset gives space
        // (code 4).
        tio.c_cflag |= PARENB | PARODD | CMSPAR;
        break;
    case 4:
        tio.c_cflag |= PARENB | CMSPAR;
        break;
    default:
        break;
    }
    // Codes 1 and 2 both set CSTOPB, so one and a half stop bits become two.
    if (settings.stopBits != 0)
        tio.c_cflag |= CSTOPB;
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    if (::cfsetispeed(&tio, speed) != 0 || ::cfsetospeed(&tio, speed) != 0)
        return fail(EINVAL);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0)
        return fail(errno);
    ::tcflush(fd, TCIOFLUSH);
    // The descriptor is kept only after every step succeeded.
    m_fd = fd;
    return 0;
}

void CSerialLine::Close() {
    StopReading();
    if (m_fd < 0)
        return;
    ::tcflush(m_fd, TCIOFLUSH);
    // The exclusive mark outlives this descriptor while another one keeps the
    // terminal open, so it is taken off explicitly.
    ::ioctl(m_fd, TIOCNXCL);
    ::close(m_fd);
    m_fd = -1;
}

// Partial writes advance the offset, EINTR retries, and EAGAIN waits for POLLOUT for the time
// left. With timeoutMs 0, a full output queue ends the call at once.
std::size_t CSerialLine::Write(const void* data, std::size_t length, int timeoutMs) {
    if (m_fd < 0)
        return 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const char* p = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < length) {
        ssize_t n = ::write(m_fd, p + done, length - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            break;
        // Recomputed each round, so timeoutMs bounds the whole call, not each wait.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        struct pollfd pfd = {m_fd, POLLOUT, 0};
        int r = ::poll(&pfd, 1, static_cast<int>(left.count()));
        if (r < 0 && errno != EINTR)
            break;
        if (r > 0 && (pfd.revents & (POLLERR | POLLHUP | POLLNVAL)))
            break;
    }
    return done;
}

void CSerialLine::Purge() {
    if (m_fd >= 0)
        ::tcflush(m_fd, TCIOFLUSH);
}

} // namespace platform

namespace platform {

bool CSerialLine::StartReading(ByteHandler onByte) {
    if (m_fd < 0 || m_readerThread.joinable())
        return false;
    // A fresh state per reader, so a detached earlier reader keeps its own flags and eventfd.
    auto state = std::make_shared<ReaderState>();
    state->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (state->wakeFd < 0)
        return false;
    state->fd = m_fd;
    state->onByte = std::move(onByte);
    state->running = true;
    m_reader = state;
    try {
        // The thread holds its own shared_ptr, so the state outlives a closed or destroyed line.
        // If the thread cannot start, running is cleared and IsReading reports false.
        m_readerThread = std::thread(&CSerialLine::ReadLoop, state);
    } catch (const std::system_error&) {
        state->running = false;
        return false;
    }
    return true;
}

void CSerialLine::StopReading() {
    // The copy keeps the state alive through the call. stop is set before anything else, so even a
    // reader that is not joined ends after its current byte.
    const std::shared_ptr<ReaderState> state = m_reader;
    if (!state)
        return;
    state->stop.store(true);
    if (!m_readerThread.joinable())
        return;
    // Joining while the callback runs could deadlock: the caller may be the callback itself or
    // something it waits on.
    if (state->delivering.load() || m_readerThread.get_id() == std::this_thread::get_id()) {
        m_readerThread.detach();
        return;
    }
    // Writing 1 makes the eventfd readable, which ends the reader's poll, as that poll has no time
    // limit.
    std::uint64_t one = 1;
    ssize_t ignored = ::write(state->wakeFd, &one, sizeof one);
    (void)ignored;
    m_readerThread.join();
}

bool CSerialLine::IsReading() const {
    return m_reader && m_reader->running.load();
}

void CSerialLine::ReadLoop(std::shared_ptr<ReaderState> state) {
    // Hands one byte over; false when the reader was stopped meanwhile. The stop
    // flag is read after the delivering mark is set, so a StopReading that saw no
    // delivery under way is never followed by one.
    auto deliver = [&state](unsigned char byte) {
        state->delivering.store(true);
        if (state->stop.load()) {
            state->delivering.store(false);
            return false;
        }
        state->onByte(byte);
        state->delivering.store(false);
        return !state->stop.load();
    };
    const int fd = state->fd;
    unsigned char chunk[256];
    bool more = true;
    while (more && !state->stop.load()) {
        struct pollfd fds[2] = {{fd, POLLIN, 0}, {state->wakeFd, POLLIN, 0}};
        int r = ::poll(fds, 2, -1);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // The eventfd is never read: any wake event ends the loop.
        if (state->stop.load() || fds[1].revents)
            break;
        const short ev = fds[0].revents;
        if (ev & (POLLERR | POLLNVAL))
            break; // the device went away
        if (!(ev & (POLLIN | POLLHUP)))
            continue;
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0)
            break; // hang-up
        if (n < 0) {
            // Spurious wake-ups retry, but when hang-up was reported a failed read ends the
            // reader.
            if ((errno == EAGAIN || errno == EINTR) && !(ev & POLLHUP))
                continue;
            break; // EIO: cable pulled or the other end closed
        }
        // Once a delivery finds stop set, the rest of the chunk is dropped.
        for (ssize_t i = 0; i < n && more; ++i)
            more = deliver(chunk[i]);
    }
    state->running.store(false);
}

bool CanOpenDevice(const std::string& device) {
    // Same flags as Open, but without the tty check, lock or exclusive mark, so success does not
    // mean Open will succeed.
    int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace platform
