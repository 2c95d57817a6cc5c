// kestrix-regsvr: records a component in the registry store, or removes its
// record. Kestrix starts it once per component.
//
//   kestrix-regsvr [-u] [-v] <path>
//
// Without -u the file must exist; its absolute path is recorded as the string
// value named after its file name under
// HKEY_LOCAL_MACHINE\Software\VelmoraSoft\DuzaravSW\Components. With -u that
// value is removed; a component that is not recorded is no error. -v reports
// what was done on standard output. Errors go to standard error.
//
// Exit codes: 0 done, 1 wrong arguments, 3 the file is missing or not a
// regular file, 5 the registry store could not be read or written.

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "platform/registry.h"

namespace {

constexpr const char* kComponentsKey = "Software\\VelmoraSoft\\DuzaravSW\\Components";

constexpr int kExitOk = 0;
constexpr int kExitUsage = 1;
constexpr int kExitNoFile = 3;
constexpr int kExitStore = 5;

int Usage() {
    std::fprintf(stderr, "usage: kestrix-regsvr [-u] [-v] <path>\n");
    return kExitUsage;
}

std::string FileName(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int Register(const std::string& path, const std::string& name, bool verbose) {
    using namespace platform;
    struct stat st {};
    char resolved[PATH_MAX];
    if (::stat(path.c_str(), &st) != 0) {
        std::fprintf(stderr, "kestrix-regsvr: %s: no such file\n", path.c_str());
        return kExitNoFile;
    }
    if (!S_ISREG(st.st_mode) || !::realpath(path.c_str(), resolved)) {
        std::fprintf(stderr, "kestrix-regsvr: %s: not a file\n", path.c_str());
        return kExitNoFile;
    }
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, kComponentsKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                       KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        std::fprintf(stderr, "kestrix-regsvr: %s: the registry store cannot be written\n", path.c_str());
        return kExitStore;
    }
    const std::string value = resolved;
    LONG rc = RegSetValueEx(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                            static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS) {
        std::fprintf(stderr, "kestrix-regsvr: %s: the registry store cannot be written\n", path.c_str());
        return kExitStore;
    }
    if (verbose)
        std::printf("kestrix-regsvr: %s registered\n", value.c_str());
    return kExitOk;
}

int Unregister(const std::string& path, const std::string& name, bool verbose) {
    using namespace platform;
    auto notRecorded = [&] {
        if (verbose)
            std::printf("kestrix-regsvr: %s was not registered\n", path.c_str());
        return kExitOk;
    };
    auto cannotWrite = [&] {
        std::fprintf(stderr, "kestrix-regsvr: %s: the registry store cannot be written\n", path.c_str());
        return kExitStore;
    };
    // Looked up first, so a user who may not write the store still learns
    // that there is nothing to remove.
    HKEY key = nullptr;
    LONG rc = RegOpenKeyEx(HKEY_LOCAL_MACHINE, kComponentsKey, 0, KEY_READ, &key);
    if (rc == ERROR_FILE_NOT_FOUND)
        return notRecorded();
    if (rc != ERROR_SUCCESS)
        return cannotWrite();
    DWORD size = 0;
    rc = RegQueryValueEx(key, name.c_str(), nullptr, nullptr, nullptr, &size);
    RegCloseKey(key);
    if (rc == ERROR_FILE_NOT_FOUND)
        return notRecorded();
    if (rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA)
        return cannotWrite();

    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kComponentsKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return cannotWrite();
    rc = RegDeleteValue(key, name.c_str());
    RegCloseKey(key);
    if (rc == ERROR_FILE_NOT_FOUND)
        return notRecorded();
    if (rc != ERROR_SUCCESS)
        return cannotWrite();
    if (verbose)
        std::printf("kestrix-regsvr: %s unregistered\n", path.c_str());
    return kExitOk;
}

} // namespace

int main(int argc, char** argv) {
    bool unregister = false;
    bool verbose = false;
    std::string path;
    bool havePath = false;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "-u") == 0) {
            unregister = true;
        } else if (std::strcmp(a, "-v") == 0) {
            verbose = true;
        } else if (a[0] == '-' || havePath) {
            return Usage();
        } else {
            path = a;
            havePath = true;
        }
    }
    if (!havePath || path.empty())
        return Usage();
    const std::string name = FileName(path);
    if (name.empty() || name == "." || name == "..") {
        std::fprintf(stderr, "kestrix-regsvr: %s: not a file\n", path.c_str());
        return kExitNoFile;
    }
    return unregister ? Unregister(path, name, verbose) : Register(path, name, verbose);
}
