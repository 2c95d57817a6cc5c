#include "platform/serial_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace platform {

unsigned SpeedConstant(unsigned baudRate) {
    switch (baudRate) {
    case 110: return B110;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    default: return 0;
    }
}

CSerialLine::~CSerialLine() { Close(); }

int CSerialLine::Open(const std::string& device, const SerialLineSettings& settings) {
    Close();
    speed_t speed = SpeedConstant(settings.baudRate);
    if (speed == 0 || settings.dataBits < 5 || settings.dataBits > 8 || settings.parity < 0 || settings.parity > 4 ||
        settings.stopBits < 0 || settings.stopBits > 2)
        return EINVAL;

    int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    bool exclusive = false;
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
    tio.c_cflag |= sizes[settings.dataBits - 5];
    switch (settings.parity) {
    case 1: tio.c_cflag |= PARENB | PARODD; break;
    case 2: tio.c_cflag |= PARENB; break;
    case 3: tio.c_cflag |= PARENB | PARODD | CMSPAR; break;
    case 4: tio.c_cflag |= PARENB | CMSPAR; break;
    default: break;
    }
    if (settings.stopBits != 0)
        tio.c_cflag |= CSTOPB;
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    if (::cfsetispeed(&tio, speed) != 0 || ::cfsetospeed(&tio, speed) != 0)
        return fail(EINVAL);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0)
        return fail(errno);
    ::tcflush(fd, TCIOFLUSH);
    m_fd = fd;
    return 0;
}

void CSerialLine::Close() {
    if (m_fd < 0)
        return;
    ::tcflush(m_fd, TCIOFLUSH);
    // The exclusive mark outlives this descriptor while another one keeps the
    // terminal open, so it is taken off explicitly.
    ::ioctl(m_fd, TIOCNXCL);
    ::close(m_fd);
    m_fd = -1;
}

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
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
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
