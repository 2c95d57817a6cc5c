#pragma once
// Helpers for the serial road, shared by the tests and the benchmarks: the
// simulated meter (tools/meter-sim) run as a child process, and a bare
// pseudo-terminal whose master side a test drives.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace qvsim {

#ifdef QV_BIN_DIR
inline std::string MeterSimPath() {
    return QV_BIN_DIR "/meter-sim";
}
#endif

// Starts meter-sim with the given options and reads the terminal's path from
// its first line; ends it (SIGTERM) when destroyed.
class MeterSimProcess {
public:
#ifdef QV_BIN_DIR
    explicit MeterSimProcess(const std::vector<std::string>& options)
        : MeterSimProcess(MeterSimPath(), options) {}
#endif
    MeterSimProcess(const std::string& program, const std::vector<std::string>& options) {
        int out[2];
        if (::pipe(out) != 0)
            return;
        std::vector<std::string> args{program};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        m_out = out[0];
        if (m_pid > 0)
            m_path = ReadLine(5000);
    }
    ~MeterSimProcess() {
        Stop(SIGTERM);
        if (m_out >= 0)
            ::close(m_out);
    }
    MeterSimProcess(const MeterSimProcess&) = delete;
    MeterSimProcess& operator=(const MeterSimProcess&) = delete;

    bool Started() const {
        return !m_path.empty();
    }
    const std::string& Path() const {
        return m_path;
    }
    pid_t Pid() const {
        return m_pid;
    }

    // Sends the signal and waits: the exit code, 128 + signal when killed, -1
    // when it no longer runs.
    int Stop(int sig) {
        if (m_pid <= 0)
            return -1;
        ::kill(m_pid, sig);
        return Wait();
    }
    int Wait() {
        int status = 0;
        if (m_pid <= 0 || ::waitpid(m_pid, &status, 0) != m_pid)
            return -1;
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    std::string ReadLine(int timeoutMs) {
        std::string line;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < until) {
            struct pollfd p = {m_out, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            char c;
            if (::read(m_out, &c, 1) != 1)
                break;
            if (c == '\n')
                return line;
            line += c;
        }
        return std::string();
    }

    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_path;
};

// A pseudo-terminal made by the test: it writes to the master what the port
// should receive and reads from it what the port wrote.
class TestPty {
public:
    TestPty() {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
            return;
        m_path = ::ptsname(m_master);
    }
    ~TestPty() { CloseMaster(); }
    TestPty(const TestPty&) = delete;
    TestPty& operator=(const TestPty&) = delete;

    const std::string& Path() const { return m_path; }
    bool Send(const std::string& bytes) {
        return ::write(m_master, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }
    // What arrived within the time (stops early once `expected` bytes are in).
    std::string Receive(std::size_t expected, int timeoutMs) {
        std::string got;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (got.size() < expected && std::chrono::steady_clock::now() < until) {
            struct pollfd p = {m_master, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN))
                continue;
            char buf[256];
            ssize_t n = ::read(m_master, buf, sizeof buf);
            if (n > 0)
                got.append(buf, static_cast<std::size_t>(n));
        }
        return got;
    }
    void CloseMaster() {
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }

private:
    int m_master = -1;
    std::string m_path;
};

// Sets QUORVANE_PORTS for the lifetime of the object.
class PortOverride {
public:
    explicit PortOverride(const std::string& value) {
        const char* old = ::getenv("QUORVANE_PORTS");
        m_had = old != nullptr;
        m_old = old ? old : "";
        ::setenv("QUORVANE_PORTS", value.c_str(), 1);
    }
    ~PortOverride() {
        if (m_had)
            ::setenv("QUORVANE_PORTS", m_old.c_str(), 1);
        else
            ::unsetenv("QUORVANE_PORTS");
    }

private:
    bool m_had = false;
    std::string m_old;
};

// Waits for a condition that another thread or process brings about.
template <class Pred> bool WaitFor(Pred pred, int timeoutMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The meter's form of a readings-file record: code, meal, YYMMDD, hhmm, value,
// trailer and the check bytes s and 2 x s of the digit sum s.
inline std::string MeterRecordOf(const std::string& readingsRecord) {
    std::string body =
        readingsRecord.substr(0, 4) + readingsRecord.substr(6, 6) + readingsRecord.substr(12, 10);
    unsigned char s = 0;
    for (char c : body)
        s = static_cast<unsigned char>(s + static_cast<unsigned char>(c) - 48);
    return body + static_cast<char>(s) + static_cast<char>(static_cast<unsigned char>(2 * s));
}

} // namespace qvsim
