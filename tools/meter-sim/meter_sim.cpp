// meter-sim: a glucose meter on a pseudo-terminal. It prints the terminal's
// device path on its first line, waits for the download request "S" CR LF and
// answers at the pace of a real line: "S", three count digits, CR, LF, then one
// 22-byte record per reading with its two check bytes.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "platform/text_format.h"

namespace {

// Printed by --help; the ranges it names (count at most 999, baud and so on) are the same bounds
// ParseOptions checks, so a change to one should be mirrored in the other.
const char* const kUsage =
    "Usage: meter-sim [options]\n"
    "A simulated glucose meter on a pseudo-terminal. The first line printed is the\n"
    "terminal's device path; open it at 4800 baud, 8N1, and send \"S\" CR LF to\n"
    "download. Each request is answered with \"S\", the record count as three digits,\n"
    "CR, LF and one 22-byte record per reading, paced like the real line (10 bits per\n"
    "byte). Requests that arrive while an answer is under way are ignored.\n"
    "\n"
    "Readings (one of):\n"
    "  --count N          N generated readings, always the same (default 10, at most 999)\n"
    "  --readings FILE    the readings of a readings file (22-character records)\n"
    "\n"
    "Behaviour:\n"
    "  --mode MODE        normal     the reply as described (default)\n"
    "                     empty      \"S000\" CR LF: a meter without results\n"
    "                     echo       \"S\" CR LF echoed before the reply\n"
    "                     lost-s     every reply without its leading \"S\"\n"
    "                     lost-s-once  the first reply without its \"S\", later ones whole\n"
    "                     endless    bytes without end once asked, never a reply (no \"S\",\n"
    "                                no CR: a GPS receiver or a noisy line)\n"
    "                     bad-check  one record with a wrong first check byte\n"
    "                     stall      the reply stops part way\n"
    "                     noise      three noise bytes (FF 00 7E) before the reply\n"
    "  --bad-record K     the record spoilt in bad-check mode (default 0, the first)\n"
    "  --stall-after B    bytes sent before a stall (default: the header and half\n"
    "                     of the record bytes)\n"
    "  --baud B           pace in bits per second (default 4800)\n"
    "  --once             exit after the first answer has been read\n"
    "  --help             this text\n"
    "\n"
    "To reach it from the program, name it as a COM port, e.g.\n"
    "  QUORVANE_PORTS=\"COM5=/dev/pts/7|Prolific USB-to-Serial Comm Port\"\n"
    "Ends on SIGTERM or SIGINT with exit code 0.\n";

// Each value picks a variant of the reply in BuildReply, except Endless, which Run handles by
// streaming, and LostSOnce, which differs from LostS only in Run, where answers after the first
// use the unaltered reply.
enum class Mode { Normal, Empty, Echo, LostS, LostSOnce, Endless, BadCheck, Stall, Noise };

// Defaults apply when an option is absent; stallAfter of -1 means unset, and BuildReply then cuts
// after the header and half the record bytes.
struct Options {
    int count = 10;
    std::string readingsFile;
    Mode mode = Mode::Normal;
    int badRecord = 0;
    long stallAfter = -1;
    unsigned baud = 4800;
    bool once = false;
};

// The trailing %c catches any character after the number: success needs exactly one converted
// field, so text such as 12x, which would also fill extra, is rejected.
bool ParseNumber(const char* text, long& value) {
    char extra;
    return platform::Scan(text, "%ld%c", &value, &extra) == 1;
}

// Names are matched exactly and case-sensitively by a linear walk of the table; on no match, mode
// is left unchanged and false is returned.
bool ParseMode(const std::string& s, Mode& mode) {
    static const struct {
        const char* name;
        Mode mode;
    } modes[] = {{"normal", Mode::Normal}, {"empty", Mode::Empty},           {"echo", Mode::Echo},
                 {"lost-s", Mode::LostS},  {"bad-check", Mode::BadCheck},    {"stall", Mode::Stall},
                 {"noise", Mode::Noise},   {"lost-s-once", Mode::LostSOnce}, {"endless", Mode::Endless}};
    for (const auto& m : modes)
        if (s == m.name) {
            mode = m.mode;
            return true;
        }
    return false;
}

// 0 to go on, else the exit code.
int ParseOptions(int argc, char** argv, Options& o) {
    // Besides 0 and the exit code 2, --help returns -1, which main turns into exit code 0; options
    // are read left to right, so a repeated option keeps its last value.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Consumes the following argument only when it parses and lies in [lo, hi]; an option
        // given last, with no argument after it, fails the same way and names the option in the
        // message.
        auto value = [&](long lo, long hi, long& out) {
            if (i + 1 >= argc || !ParseNumber(argv[i + 1], out) || out < lo || out > hi) {
                std::fprintf(stderr, "meter-sim: %s needs a number from %ld to %ld\n", a.c_str(), lo, hi);
                return false;
            }
            ++i;
            return true;
        };
        long n = 0;
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return -1;
        } else if (a == "--count") {
            // The header carries the count as three digits, so 999 is the most it can express.
            if (!value(0, 999, n))
                return 2;
            o.count = static_cast<int>(n);
        } else if (a == "--readings") {
            if (i + 1 >= argc) {
                std::fputs("meter-sim: --readings needs a file\n", stderr);
                return 2;
            }
            o.readingsFile = argv[++i];
        } else if (a == "--mode") {
            if (i + 1 >= argc || !ParseMode(argv[i + 1], o.mode)) {
                std::fputs("meter-sim: unknown --mode (see --help)\n", stderr);
                return 2;
            }
            ++i;
        } else if (a == "--bad-record") {
            // 998 is the highest record index when all 999 records are sent; an index at or past
            // the actual record count spoils nothing.
            if (!value(0, 998, n))
                return 2;
            o.badRecord = static_cast<int>(n);
        } else if (a == "--stall-after") {
            // The longest possible reply: a 6-byte header ("S", three digits, CR, LF) plus 999
            // records of 22 bytes, 6 + 21978 = 21984 bytes.
            if (!value(0, 6 + 22 * 999, n))
                return 2;
            o.stallAfter = n;
        } else if (a == "--baud") {
            // Any rate in range paces the bytes in SendPaced, but OpenLine gives the terminal a
            // matching speed only for 4800, 9600 and 115200.
            if (!value(50, 4000000, n))
                return 2;
            o.baud = static_cast<unsigned>(n);
        } else if (a == "--once") {
            o.once = true;
        } else {
            std::fprintf(stderr, "meter-sim: unknown option %s (see --help)\n", a.c_str());
            return 2;
        }
    }
    return 0;
}

// ---- Records --------------------------------------------------------------

// Appends the two check bytes: s, the sum of the digit values of the 20 bytes
// taken modulo 256, and 2 x s. A meter cannot express 2 x s above 255, so such a
// record never passes the program's check.
std::string WithCheckBytes(const std::string& body20, bool& checkable) {
    // Each byte contributes its value minus 48 and the sum is wrapped to 8 bits at every step;
    // twenty '0' bytes give s = 0 and check bytes 0, 0.
    unsigned char s = 0;
    for (char c : body20)
        s = static_cast<unsigned char>(s + static_cast<unsigned char>(c) - 48);
    // s is promoted to int here, so the comparison does not wrap: s = 130 gives 260 > 255,
    // checkable is false, and the stored second byte wraps to 4; hence the warning threshold of
    // 128.
    checkable = 2 * s <= 255;
    std::string r = body20;
    r += static_cast<char>(s);
    r += static_cast<char>(static_cast<unsigned char>(2 * s));
    return r;
}

// Days since 1970-01-01 to year, month, day (proleptic Gregorian).
void CivilFromDays(long z, int& y, int& m, int& d) {
    // Shifts the epoch to 1 March of year 0 (719468 days earlier) so each computed year runs March
    // to February and the leap day falls last; era counts 400-year cycles of 146097 days, and the
    // negative branch makes the division round down.
    z += 719468;
    long era = (z >= 0 ? z : z - 146096) / 146097;
    long doe = z - era * 146097;
    long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long yy = yoe + era * 400;
    long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Worked trace for z = 15038: z becomes 734506, era 5, doe 4021, yoe 11, yy 2011, doy 4, mp 0,
    // so d = 5, m = 3 and y = 2011, i.e. 5 March 2011.
    long mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

// The n-th generated reading, newest first: seven hours apart from 5 March 2011,
// 07:30, values from 60 to 299 mg/dL, meal codes 0 to 4.
std::string GeneratedBody(int n) {
    const long start = 15038L * 24 * 60 + 7 * 60 + 30; // 2011-03-05 07:30 in minutes
    // Readings step back 420 minutes each: n = 1 is 00:30 the same day, n = 2 is 17:30 on 4 March;
    // even n = 999 stays 419580 minutes after the epoch-based start's floor, so t is never
    // negative and plain / and % give the date and time.
    long t = start - static_cast<long>(n) * 7 * 60;
    int y, m, d;
    CivilFromDays(t / (24 * 60), y, m, d);
    int minutes = static_cast<int>(t % (24 * 60));
    // Values cycle through 60 to 299: n = 0 gives 60, n = 1 gives 113, n = 5 gives 60 + 265 % 240
    // = 85.
    int value = 60 + (n * 53) % 240;
    // 3 + 1 + 6 + 4 + 3 + 3 = 20 bytes; n = 0 yields 00101103050730060100.
    return platform::Format("001%d%02d%02d%02d%02d%02d%03d100", n % 5, y % 100, m, d, minutes / 60,
                            minutes % 60, value);
}

// A readings-file record (code 3, meal 1, YYYYMMDD, hhmm, value 3, trailer 3) as
// the meter's 20 bytes (code, meal, YYMMDD, hhmm, value, trailer).
std::string BodyFromReadingsRecord(const std::string& r) {
    // Of the 22 bytes, keeps 0 to 3 (code and meal), drops 4 and 5 (the century digits of YYYY),
    // keeps 6 to 11 (YYMMDD) and 12 to 21 (time, value, trailer), giving 20 bytes.
    return r.substr(0, 4) + r.substr(6, 6) + r.substr(12, 10);
}

// A readings file, when named, takes precedence over --count; false only when the file cannot be
// read.
bool BuildRecords(const Options& o, std::vector<std::string>& records) {
    std::vector<std::string> bodies;
    if (!o.readingsFile.empty()) {
        std::string text;
        platform::ReadResult rr = platform::ReadFileBounded(o.readingsFile, 1000000, text);
        if (rr != platform::ReadResult::Ok && rr != platform::ReadResult::TooLarge) {
            std::fprintf(stderr, "meter-sim: cannot read %s\n", o.readingsFile.c_str());
            return false;
        }
        // Records are cut as back-to-back 22-byte pieces, and a remainder shorter than 22 bytes is
        // dropped; a TooLarge result is accepted and whatever text holds is used.
        std::size_t n = text.size() / 22;
        if (n > 999) {
            std::fprintf(stderr, "meter-sim: %zu readings, sending the first 999\n", n);
            n = 999;
        }
        for (std::size_t i = 0; i < n; ++i)
            bodies.push_back(BodyFromReadingsRecord(text.substr(22 * i, 22)));
    } else {
        for (int i = 0; i < o.count; ++i)
            bodies.push_back(GeneratedBody(i));
    }
    // Several readings may be uncheckable, but the warning is printed once.
    bool warned = false;
    for (const std::string& b : bodies) {
        bool checkable = true;
        records.push_back(WithCheckBytes(b, checkable));
        if (!checkable && !warned) {
            std::fputs("meter-sim: a reading's digits add up to 128 or more; its check bytes cannot pass\n",
                       stderr);
            warned = true;
        }
    }
    return true;
}

// With 10 records the normal reply is "S010" CR LF followed by 220 record bytes, 226 bytes in all;
// Empty mode sends only "S000" CR LF.
std::string BuildReply(const Options& o, const std::vector<std::string>& records) {
    std::string reply =
        platform::Format("S%03d\r\n", o.mode == Mode::Empty ? 0 : static_cast<int>(records.size()));
    if (o.mode != Mode::Empty)
        for (std::size_t i = 0; i < records.size(); ++i) {
            std::string r = records[i];
            // Raising the first check byte by one breaks the sum while the second byte stays as
            // computed.
            if (o.mode == Mode::BadCheck && static_cast<int>(i) == o.badRecord)
                r[20] = static_cast<char>(r[20] + 1);
            reply += r;
        }
    switch (o.mode) {
    case Mode::Echo:
        reply = "S\r\n" + reply;
        break;
    case Mode::LostS:
    case Mode::LostSOnce:
        // Drops the leading "S" of the header; in LostSOnce mode Run sends this version only for
        // the first answer.
        reply.erase(0, 1);
        break;
    case Mode::Noise:
        reply = std::string("\xFF\x00\x7E", 3) + reply;
        break;
    case Mode::Stall: {
        // Without --stall-after, 22 * size is divided by 2 before adding the header: 10 records
        // keep 6 + 110 = 116 bytes, 3 records keep 6 + 33 = 39, a cut inside the second record; a
        // keep at or past the reply's length leaves it whole.
        std::size_t keep =
            o.stallAfter >= 0 ? static_cast<std::size_t>(o.stallAfter) : 6 + 22 * records.size() / 2;
        if (keep < reply.size())
            reply.resize(keep);
        break;
    }
    default:
        break;
    }
    return reply;
}

// ---- The line -------------------------------------------------------------

struct Line {
    // The simulator reads and writes only master; signals is the signalfd that every wait also
    // polls so a stop signal ends it.
    int master = -1;
    int slave = -1; // held open so the master never sees a hang-up between clients
    int signals = -1;
};

// Raw mode and the speed are set through the slave side, the terminal a client opens by the
// printed path; path is filled before the slave is opened.
bool OpenLine(Line& line, unsigned baud, std::string& path) {
    line.master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (line.master < 0 || ::grantpt(line.master) != 0 || ::unlockpt(line.master) != 0)
        return false;
    const char* name = ::ptsname(line.master);
    if (!name)
        return false;
    path = name;
    line.slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (line.slave < 0)
        return false;
    struct termios tio;
    if (::tcgetattr(line.slave, &tio) != 0)
        return false;
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    // Other rates fall back to B4800 for the terminal settings only.
    speed_t speed = baud == 4800 ? B4800 : baud == 9600 ? B9600 : baud == 115200 ? B115200 : B4800;
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    if (::tcsetattr(line.slave, TCSANOW, &tio) != 0)
        return false;
    // Non-blocking is needed: DiscardInput reads until read fails, and writes that would block
    // return EAGAIN to the send loops instead of stopping them.
    int flags = ::fcntl(line.master, F_GETFL);
    ::fcntl(line.master, F_SETFL, flags | O_NONBLOCK);
    return true;
}

// The monotonic clock keeps the pacing unaffected by changes to the wall clock.
struct timespec Now() {
    struct timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts;
}

long long ToNs(const struct timespec& ts) {
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// Reads and forgets what the program sends while the meter is busy.
void DiscardInput(const Line& line) {
    char buf[256];
    // With the master non-blocking, this ends once the queue is empty and read fails with EAGAIN.
    while (::read(line.master, buf, sizeof buf) > 0) {
    }
}

// Waits until the absolute time (ns), or for the master to accept output when
// writable is set. False when a stop signal arrived.
bool WaitUntil(const Line& line, long long deadlineNs, bool writable) {
    // Two uses: with writable false it sleeps until the deadline; with writable true the deadline
    // is ignored and it blocks with no timeout until the master accepts output. In both, incoming
    // bytes are discarded, which is why requests during an answer are ignored.
    for (;;) {
        long long left = deadlineNs - ToNs(Now());
        if (left <= 0 && !writable)
            return true;
        struct pollfd fds[2] = {{line.signals, POLLIN, 0},
                                {line.master, static_cast<short>(writable ? POLLOUT : POLLIN), 0}};
        struct timespec ts = {static_cast<time_t>(left > 0 ? left / 1000000000LL : 0),
                              static_cast<long>(left > 0 ? left % 1000000000LL : 0)};
        int r = ::ppoll(fds, 2, writable ? nullptr : &ts, nullptr);
        // EINTR loops round and recomputes the time left.
        if (r < 0 && errno != EINTR)
            return false;
        // Any event on the signalfd counts as a stop; the signal is not read here.
        if (r > 0 && fds[0].revents)
            return false;
        if (r > 0 && writable && (fds[1].revents & POLLOUT))
            return true;
        if (r > 0 && (fds[1].revents & POLLIN))
            DiscardInput(line);
    }
}

// Sends the reply one byte per byte time: byte i is complete on the wire at
// start + (i + 1) x byte time. Deadlines are absolute, so the pace never drifts.
bool SendPaced(const Line& line, const std::string& reply, unsigned baud) {
    // 10 bits per byte (start, 8 data, stop): at 4800 baud a byte takes 2083333 ns, so a 226-byte
    // reply lasts about 0.47 s.
    const long long byteNs = 10LL * 1000000000LL / baud;
    const long long start = ToNs(Now());
    for (std::size_t i = 0; i < reply.size(); ++i) {
        // Byte i is written once its own end time has come, so the first byte waits one full byte
        // time.
        if (!WaitUntil(line, start + static_cast<long long>(i + 1) * byteNs, false))
            return false;
        for (;;) {
            ssize_t n = ::write(line.master, &reply[i], 1);
            if (n == 1)
                break;
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno != EAGAIN)
                return false;
            // The program is not reading: its input queue is full.
            if (!WaitUntil(line, 0, true))
                return false;
        }
    }
    return true;
}

// Sends paced bytes until a stop signal: a fixed pseudo-random stream that holds
// no "S" and no CR, so no reply ever starts or ends in it.
void SendEndless(const Line& line, unsigned baud) {
    // Uses the same absolute-deadline pacing as SendPaced; returns only on a stop signal or a
    // write error, after which Run leaves its loop, so this mode answers once.
    const long long byteNs = 10LL * 1000000000LL / baud;
    const long long start = ToNs(Now());
    unsigned state = 12345;
    for (long long i = 0;; ++i) {
        if (!WaitUntil(line, start + (i + 1) * byteNs, false))
            return;
        char c;
        do {
            // A linear congruential step; bits 16 to 23 of the state give the byte, and a draw of
            // "S" or CR is replaced by the next one.
            state = state * 1103515245u + 12345u;
            c = static_cast<char>((state >> 16) & 0xFF);
        } while (c == 'S' || c == '\r');
        for (;;) {
            ssize_t n = ::write(line.master, &c, 1);
            if (n == 1)
                break;
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno != EAGAIN)
                return;
            if (!WaitUntil(line, 0, true))
                return;
        }
    }
}

// After the last answer: give the program the time to read it before the
// terminal goes away.
void WaitForDrain(const Line& line) {
    // The last bytes may still be on their way into the terminal's input queue.
    if (!WaitUntil(line, ToNs(Now()) + 50000000LL, false))
        return;
    // FIONREAD on the slave gives the bytes written by the master that the client has not yet
    // read; this checks every 10 ms for up to 10 s and stops as soon as the queue is empty.
    const long long until = ToNs(Now()) + 10LL * 1000000000LL;
    while (ToNs(Now()) < until) {
        int queued = 0;
        if (::ioctl(line.slave, FIONREAD, &queued) != 0 || queued == 0)
            break;
        if (!WaitUntil(line, ToNs(Now()) + 10000000LL, false))
            return;
    }
}

// Both replies are built once up front and reused for every request; the loop then waits for
// requests until a stop signal, a poll failure, an endless stream's end or, with --once, the first
// answer.
int Run(const Options& o) {
    std::vector<std::string> records;
    if (!BuildRecords(o, records))
        return 1;
    const std::string reply = BuildReply(o, records);
    // In LostSOnce mode the normal reply is needed for every answer after the first.
    Options whole = o;
    whole.mode = Mode::Normal;
    const std::string wholeReply = BuildReply(whole, records);
    int answers = 0;

    // SIGTERM and SIGINT are blocked before the signalfd is made so they arrive through it rather
    // than ending the process, letting Run close the terminal and return 0.
    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, SIGTERM);
    sigaddset(&mask, SIGINT);
    if (::sigprocmask(SIG_BLOCK, &mask, nullptr) != 0)
        return 1;
    ::signal(SIGPIPE, SIG_IGN);
    Line line;
    line.signals = ::signalfd(-1, &mask, SFD_CLOEXEC | SFD_NONBLOCK);
    std::string path;
    if (line.signals < 0 || !OpenLine(line, o.baud, path)) {
        std::fprintf(stderr, "meter-sim: cannot create a pseudo-terminal: %s\n", std::strerror(errno));
        return 1;
    }
    // Flushed at once so a parent reading the pipe gets the path before any request is made.
    std::printf("%s\n", path.c_str());
    std::fflush(stdout);

    std::string window; // what came in since the last answer
    int code = 0;
    for (bool running = true; running;) {
        struct pollfd fds[2] = {{line.signals, POLLIN, 0}, {line.master, POLLIN, 0}};
        int r = ::poll(fds, 2, -1);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            code = 1;
            break;
        }
        if (fds[0].revents)
            break;
        if (!(fds[1].revents & POLLIN))
            continue;
        char buf[256];
        ssize_t n = ::read(line.master, buf, sizeof buf);
        if (n <= 0)
            continue;
        window.append(buf, static_cast<std::size_t>(n));
        // When no request is found, the last 2 bytes are kept so one split across reads, "S" CR
        // then LF, is still found; the window never grows far beyond 64 bytes.
        if (window.find("S\r\n") == std::string::npos) {
            if (window.size() > 64)
                window.erase(0, window.size() - 2);
            continue;
        }
        // Cleared so the bytes that made up this request cannot trigger a second answer.
        window.clear();
        if (o.mode == Mode::Endless) {
            SendEndless(line, o.baud);
            break;
        }
        // Counted before sending, so only the very first LostSOnce answer goes out without its
        // "S".
        const bool whole = o.mode == Mode::LostSOnce && answers > 0;
        ++answers;
        // A false result (stop signal or write error) ends the loop.
        if (!SendPaced(line, whole ? wholeReply : reply, o.baud))
            break;
        if (o.once) {
            WaitForDrain(line);
            running = false;
        }
    }
    ::close(line.master);
    ::close(line.slave);
    // 1 only when poll failed with something other than EINTR; a stop signal leaves 0.
    return code;
}

} // namespace

// ParseOptions returns -1 after printing help, which exits 0; positive values are exit codes for
// bad options.
int main(int argc, char** argv) {
    Options o;
    int rc = ParseOptions(argc, argv, o);
    if (rc < 0)
        return 0;
    if (rc > 0)
        return rc;
    return Run(o);
}
