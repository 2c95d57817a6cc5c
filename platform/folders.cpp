/*
 * Works out the folders the program uses from environment variables, the password database and the
 * running executable's link. Each path comes back without a trailing '/', except a bare root. It
 * also checks whether an ID can stand as a single file name component.
 */
#include "platform/folders.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace platform {

// A variable that is set to the empty string counts as unset and yields fallback.
static std::string envOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return (v && *v) ? std::string(v) : fallback;
}

// A lone "/" is kept so the root stays a path; "/home/u//" becomes "/home/u".
static std::string stripSlash(std::string s) {
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

std::string HomeFolder() {
    const char* h = std::getenv("HOME");
    if (h && *h)
        return stripSlash(h);
    // Without $HOME this uses the real user's password entry, then "/tmp".
    if (const passwd* pw = ::getpwuid(::getuid()))
        if (pw->pw_dir)
            return stripSlash(pw->pw_dir);
    return "/tmp";
}

std::string ApplicationDataBase() {
    const char* a = std::getenv("APPDATA");
    if (a && *a)
        return stripSlash(a);
    return stripSlash(envOr("XDG_DATA_HOME", HomeFolder() + "/.local/share"));
}

std::string ExecutableFolder() {
    std::vector<char> buf(4096);
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0)
        return ".";
    std::string exe(buf.data(), static_cast<size_t>(n));
    size_t slash = exe.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // For "/usr/bin/app" this gives "/usr/bin"; for "/app" it gives the root "/".
    return slash == 0 ? "/" : exe.substr(0, slash);
}

std::string UserDataFolder() {
    return ApplicationDataBase() + "/Dayvella";
}

std::string ProgramDataFolder() {
    return ExecutableFolder() + "/DATA";
}

std::string ConfigHome() {
    return stripSlash(envOr("XDG_CONFIG_HOME", HomeFolder() + "/.config"));
}

// Rejecting a leading dot also rules out "." and "..". Bytes from 0x80 up pass, so UTF-8 names are
// allowed.
bool IsSafeFileComponent(const std::string& id) {
    if (id.empty() || id.size() > 64 || id[0] == '.')
        return false;
    for (unsigned char c : id)
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\')
            return false;
    return true;
}

} // namespace platform
