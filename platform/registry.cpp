/*
 * Emulates the registry calls on text files, one per stored root, each holding bracketed key paths
 * followed by their values. Every call reads the whole file again, bounded in size. Handles are
 * heap records of root, path and access mask, tracked in a set under a mutex, so only live handles
 * are ever followed. Creating keys and changing values hold an exclusive flock on a sibling lock
 * file while they reload, change and write the file back through WriteFileAtomic. Plain reads take
 * no lock. Key and value names match ignoring ASCII case, while each keeps the spelling it was
 * first written with.
 */
#include "platform/registry.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "platform/file_io.h"
#include "platform/folders.h"
#include "platform/text_format.h"

namespace platform {

// What an opened key's handle points to. It holds the root's id, the path below that root, and the
// access asked for, which modifyKey checks before any change.
struct RegKeyHandle {
    std::uintptr_t root;
    std::string path; // normalised, components joined by '\'
    REGSAM sam;
};

// Predefined roots are tagged integers, not heap records. resolve tells them apart by value, and
// RegCloseKey never deletes them.
HKEY const HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000000u));
HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u));
HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002u));
HKEY const HKEY_USERS = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000003u));
// This root has no file. resolve refuses it, so opening, creating or querying through it gives
// ERROR_INVALID_HANDLE.
HKEY const HKEY_CURRENT_CONFIG = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000005u));

namespace {

// The most a root file may hold when read. Any read result other than Ok or Missing makes
// loadStore fail, and the call returns ERROR_ACCESS_DENIED.
constexpr std::size_t kMaxStoreBytes = 16 * 1024 * 1024;

// type is kept exactly as the caller gave it. data holds raw bytes, zeros included, since the
// string keeps its own length.
struct Value {
    DWORD type = REG_NONE;
    std::string data;
};

// values keep the order they were added in. RegSetValueEx overwrites a name that matches in any
// case, so through it each name appears once.
struct Key {
    std::string name; // spelling of its creator
    std::vector<std::pair<std::string, Value>> values;
};

// One root's keys, keyed by the lower-cased path.
using Store = std::map<std::string, Key>;

std::uintptr_t rootId(HKEY k) {
    return reinterpret_cast<std::uintptr_t>(k);
}

// Only these four roots have files. A null return marks any other id as not stored, which resolve,
// canWriteRoot and IsStoredRoot rely on.
const char* rootFileName(std::uintptr_t id) {
    switch (id) {
    case 0x80000000u:
        return "HKEY_CLASSES_ROOT.reg";
    case 0x80000001u:
        return "HKEY_CURRENT_USER.reg";
    case 0x80000002u:
        return "HKEY_LOCAL_MACHINE.reg";
    case 0x80000003u:
        return "HKEY_USERS.reg";
    default:
        return nullptr;
    }
}

// A set, non-empty environment variable moves every root into that one folder. Otherwise the
// current user's root lives under the user's config home and the others in a system-wide folder.
std::string storeFolder(std::uintptr_t id) {
    const char* moved = std::getenv("QUORVANE_REGISTRY");
    if (moved && *moved)
        return moved;
    if (id == 0x80000001u)
        return ConfigHome() + "/quorvane";
    return "/etc/quorvane";
}

// Splits on both slash kinds and drops empty parts, so leading, trailing and doubled separators
// vanish: "/Software//App\" becomes "Software\App". Null gives the empty path, which stands for
// the root itself.
std::string normalisePath(const char* p) {
    std::string out;
    std::string part;
    auto flush = [&]() {
        if (!part.empty()) {
            if (!out.empty())
                out += '\\';
            out += part;
            part.clear();
        }
    };
    for (const char* c = p ? p : ""; *c; ++c) {
        if (*c == '\\' || *c == '/')
            flush();
        else
            part += *c;
    }
    flush();
    return out;
}

// Two lower-case digits per byte, high nibble first; for example, the byte 'A' (65) gives "41".
std::string hexOf(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (unsigned char c : bytes) {
        s += digits[c >> 4];
        s += digits[c & 15];
    }
    return s;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Escapes the quote, backslash and control bytes as \x and two hex digits, so a name stays on one
// line and unquote finds its real closing quote. Other bytes, UTF-8 included, pass through
// unchanged.
std::string quote(const std::string& s) {
    std::string q = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\' || c < 0x20 || c == 0x7F)
            q += Format("\\x%02x", c);
        else
            q += static_cast<char>(c);
    }
    return q + "\"";
}

// Reads a quoted name at text[i]; returns false on malformed input.
bool unquote(const std::string& text, std::size_t& i, std::string& out) {
    if (i >= text.size() || text[i] != '"')
        return false;
    ++i;
    out.clear();
    while (i < text.size() && text[i] != '"') {
        // Only the \x form with two digits is decoded. Any other backslash, or one with too few
        // characters after it, is copied as a plain character.
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            int a = hexDigit(text[i + 2]), b = hexDigit(text[i + 3]);
            if (a < 0 || b < 0)
                return false;
            out += static_cast<char>(a * 16 + b);
            i += 4;
        } else {
            out += text[i++];
        }
    }
    // The text ran out before a closing quote.
    if (i >= text.size())
        return false;
    ++i;
    return true;
}

// File format: "[path]" lines, each followed by its values as "name"=type:hex.
Store parse(const std::string& text) {
    Store store;
    Key* current = nullptr;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        pos = nl == std::string::npos ? text.size() : nl + 1;
        // Files saved with CR LF endings still parse.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            std::string path = normalisePath(line.substr(1, line.size() - 2).c_str());
            // A header seen twice, even in another case, reopens the same key, and the values
            // under it are appended.
            Key& k = store[ToLowerAscii(path)];
            if (k.name.empty())
                k.name = path;
            current = &k;
            continue;
        }
        if (!current || line.empty() || line[0] != '"')
            continue;
        std::size_t i = 0;
        std::string name;
        if (!unquote(line, i, name) || i >= line.size() || line[i] != '=')
            continue;
        ++i;
        std::size_t colon = line.find(':', i);
        if (colon == std::string::npos)
            continue;
        Value v;
        // The type is read as decimal; a field without digits reads as 0.
        v.type = static_cast<DWORD>(std::strtoul(line.substr(i, colon - i).c_str(), nullptr, 10));
        std::string hex = line.substr(colon + 1);
        // A value whose data has an odd length or a non-hex digit is dropped whole.
        bool ok = hex.size() % 2 == 0;
        for (std::size_t h = 0; ok && h < hex.size(); h += 2) {
            int a = hexDigit(hex[h]), b = hexDigit(hex[h + 1]);
            ok = a >= 0 && b >= 0;
            v.data += static_cast<char>(a * 16 + b);
        }
        if (ok)
            current->values.emplace_back(name, v);
    }
    return store;
}

// Keys come out ordered by their lower-cased paths, each under the spelling it was created with
// and followed by a blank line. Value names go through quote and data through hexOf.
std::string serialise(const Store& store) {
    std::string text;
    for (const auto& [lower, key] : store) {
        text += "[" + key.name + "]\n";
        for (const auto& [name, v] : key.values)
            text += quote(name) + "=" + std::to_string(v.type) + ":" + hexOf(v.data) + "\n";
        text += "\n";
    }
    return text;
}

// Serialises read-modify-write cycles of both programs on one root file.
class StoreLock {
public:
    // Opens or creates a sibling ".lock" file and holds an exclusive flock on it for the object's
    // life. The flock is retried only when a signal interrupts it.
    explicit StoreLock(const std::string& file) {
        m_fd = ::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    // Closing the descriptor releases the flock when the caller's scope ends.
    ~StoreLock() {
        if (m_fd >= 0)
            ::close(m_fd);
    }

private:
    int m_fd = -1;
};

// A missing file loads as an empty store and succeeds; any other unreadable result fails. readable
// is true only after an actual read, so it stays false for a missing file.
bool loadStore(const std::string& file, Store& store, bool& readable) {
    std::string text;
    ReadResult rr = ReadFileBounded(file, kMaxStoreBytes, text);
    readable = rr == ReadResult::Ok;
    if (rr == ReadResult::Missing) {
        store.clear();
        return true;
    }
    if (!readable)
        return false;
    store = parse(text);
    return true;
}

// An existing file needs both itself and its folder writable. With no file yet, the folder is
// created if absent, even though this is only a check, and must then be writable. Roots without a
// file are never writable.
bool canWriteRoot(std::uintptr_t id) {
    const char* name = rootFileName(id);
    if (!name)
        return false;
    std::string folder = storeFolder(id);
    std::string file = folder + "/" + name;
    if (FileExists(file))
        return ::access(file.c_str(), W_OK) == 0 && ::access(folder.c_str(), W_OK) == 0;
    if (!IsDirectory(folder) && !EnsureFolder(folder))
        return false;
    return ::access(folder.c_str(), W_OK) == 0;
}

bool wantsWrite(REGSAM sam) {
    // Only these two bits count as asking to write. A handle opened without them can still be
    // queried, but modifyKey refuses to change anything through it.
    return (sam & (KEY_SET_VALUE | 0x0004 /*create sub-key*/)) != 0;
}

// The handles handed out and not yet closed: anything else passed in as a key is
// refused instead of being followed.
std::mutex& handleMutex() {
    static std::mutex m;
    return m;
}
std::set<const RegKeyHandle*>& liveHandles() {
    static std::set<const RegKeyHandle*> handles;
    return handles;
}

// The whole range counts as roots, so values in it are never looked up in the handle set.
bool isPredefined(std::uintptr_t id) {
    return id >= 0x80000000u && id <= 0x800000FFu;
}

// A stored root resolves to the empty path with full access. Another predefined root, or a pointer
// missing from the live set, fails before anything is read through it.
bool resolve(HKEY key, std::uintptr_t& root, std::string& path, REGSAM* sam = nullptr) {
    if (!key)
        return false;
    std::uintptr_t id = rootId(key);
    if (rootFileName(id)) {
        root = id;
        path.clear();
        if (sam)
            *sam = KEY_ALL_ACCESS;
        return true;
    }
    if (isPredefined(id))
        return false; // another predefined root, not stored
    std::lock_guard<std::mutex> lock(handleMutex());
    if (!liveHandles().count(key))
        return false;
    root = key->root;
    path = key->path;
    if (sam)
        *sam = key->sam;
    return true;
}

// Empty sides are skipped, so the root's empty path adds no leading separator.
std::string join(const std::string& a, const std::string& b) {
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return a + "\\" + b;
}

// The empty path is the root itself and always exists, even in an empty store.
bool keyExists(const Store& store, const std::string& path) {
    return path.empty() || store.count(ToLowerAscii(path)) > 0;
}

// Each open or create hands out a fresh record registered as live. RegCloseKey removes and deletes
// it, so each handle is closed once.
HKEY makeHandle(std::uintptr_t root, const std::string& path, REGSAM sam) {
    HKEY h = new RegKeyHandle{root, path, sam};
    std::lock_guard<std::mutex> lock(handleMutex());
    liveHandles().insert(h);
    return h;
}

} // namespace

bool IsStoredRoot(HKEY key) {
    return rootFileName(rootId(key)) != nullptr;
}

std::string RegistryFileForRoot(HKEY root) {
    const char* name = rootFileName(rootId(root));
    return name ? storeFolder(rootId(root)) + "/" + name : std::string();
}

// Absent keys give ERROR_FILE_NOT_FOUND. An unreadable file, or write access asked on a root that
// cannot be written, gives ERROR_ACCESS_DENIED. No lock is taken, as the file is only read.
LONG RegOpenKeyEx(HKEY parent, const char* subKey, DWORD, REGSAM sam, HKEY* result) {
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::uintptr_t root;
    std::string base;
    if (!resolve(parent, root, base))
        return ERROR_INVALID_HANDLE;
    // A null or empty subKey opens the parent's own key again as a new handle.
    std::string path = join(base, normalisePath(subKey));
    std::string file = RegistryFileForRoot(reinterpret_cast<HKEY>(root));
    Store store;
    bool readable = false;
    if (!loadStore(file, store, readable))
        return ERROR_ACCESS_DENIED;
    if (!keyExists(store, path))
        return ERROR_FILE_NOT_FOUND;
    if (wantsWrite(sam) && !canWriteRoot(root))
        return ERROR_ACCESS_DENIED;
    *result = makeHandle(root, path, sam);
    return ERROR_SUCCESS;
}

LONG RegCreateKeyEx(HKEY parent, const char* subKey, DWORD, const char*, DWORD, REGSAM sam, const void*,
                    HKEY* result, DWORD* disposition) {
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::uintptr_t root;
    std::string base;
    if (!resolve(parent, root, base))
        return ERROR_INVALID_HANDLE;
    std::string path = join(base, normalisePath(subKey));
    std::string file = RegistryFileForRoot(reinterpret_cast<HKEY>(root));
    if (!canWriteRoot(root)) {
        // Opening an existing key for reading still works without write access.
        Store store;
        bool readable = false;
        if (!wantsWrite(sam) && loadStore(file, store, readable) && keyExists(store, path)) {
            if (disposition)
                *disposition = 2; // REG_OPENED_EXISTING_KEY
            *result = makeHandle(root, path, sam);
            return ERROR_SUCCESS;
        }
        return ERROR_ACCESS_DENIED;
    }
    // Locked before loading, so no other process can write the file between this read and the save
    // below.
    StoreLock lock(file);
    Store store;
    bool readable = false;
    if (!loadStore(file, store, readable))
        return ERROR_ACCESS_DENIED;
    bool existed = keyExists(store, path);
    if (!existed) {
        // Create every missing ancestor too.
        std::string prefix;
        std::size_t start = 0;
        // Walks the path one component at a time: "A\B\C" gives A, A\B and A\B\C. Keys that
        // already exist keep their entries and their spelling.
        while (start <= path.size()) {
            std::size_t bs = path.find('\\', start);
            std::string part = path.substr(start, bs == std::string::npos ? std::string::npos : bs - start);
            prefix = join(prefix, part);
            Key& k = store[ToLowerAscii(prefix)];
            if (k.name.empty())
                k.name = prefix;
            if (bs == std::string::npos)
                break;
            start = bs + 1;
        }
        // The file is rewritten only when a key was added; opening an existing key leaves it
        // untouched.
        if (!WriteFileAtomic(file, serialise(store)))
            return ERROR_ACCESS_DENIED;
    }
    if (disposition)
        *disposition = existed ? 2 : 1; // REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY
    *result = makeHandle(root, path, sam);
    return ERROR_SUCCESS;
}

// With data null, only the size is reported, and only when cbData is given. When the buffer is too
// small, cbData gets the needed size, nothing is copied and ERROR_MORE_DATA is returned. A null
// valueName is looked up as an empty name.
LONG RegQueryValueEx(HKEY key, const char* valueName, DWORD*, DWORD* type, BYTE* data, DWORD* cbData) {
    std::uintptr_t root;
    std::string path;
    if (!resolve(key, root, path))
        return ERROR_INVALID_HANDLE;
    // A buffer without its size is refused before the file is read.
    if (data && !cbData)
        return ERROR_INVALID_PARAMETER;
    Store store;
    bool readable = false;
    if (!loadStore(RegistryFileForRoot(reinterpret_cast<HKEY>(root)), store, readable))
        return ERROR_ACCESS_DENIED;
    auto it = store.find(ToLowerAscii(path));
    if (it == store.end())
        return ERROR_FILE_NOT_FOUND;
    std::string name = valueName ? valueName : "";
    // The first match in stored order answers; names are compared through EqualsNoCase.
    for (const auto& [n, v] : it->second.values) {
        if (!EqualsNoCase(n, name))
            continue;
        if (type)
            *type = v.type;
        DWORD size = static_cast<DWORD>(v.data.size());
        if (!data) {
            if (cbData)
                *cbData = size;
            return ERROR_SUCCESS;
        }
        if (*cbData < size) {
            *cbData = size;
            return ERROR_MORE_DATA;
        }
        std::memcpy(data, v.data.data(), size);
        *cbData = size;
        return ERROR_SUCCESS;
    }
    return ERROR_FILE_NOT_FOUND;
}

namespace {

// Runs change on the opened key's entry under the store's lock and writes the
// store back when change returns ERROR_SUCCESS.
template <typename Change> LONG modifyKey(HKEY key, Change change) {
    std::uintptr_t root;
    std::string path;
    REGSAM sam = 0;
    if (!resolve(key, root, path, &sam))
        return ERROR_INVALID_HANDLE;
    // Checked before locking, so a handle opened for reading, or a root that cannot be written,
    // fails without touching the lock file.
    if (!wantsWrite(sam) || !canWriteRoot(root))
        return ERROR_ACCESS_DENIED;
    std::string file = RegistryFileForRoot(reinterpret_cast<HKEY>(root));
    StoreLock lock(file);
    Store store;
    bool readable = false;
    if (!loadStore(file, store, readable))
        return ERROR_ACCESS_DENIED;
    if (!keyExists(store, path))
        return ERROR_FILE_NOT_FOUND; // deleted since it was opened
    // For the root itself, whose empty path may have no entry yet, the entry is added here under
    // that empty name. For any other path this finds the key checked above.
    Key& k = store[ToLowerAscii(path)];
    if (k.name.empty())
        k.name = path;
    // A change that fails leaves the file unwritten, so deleting an absent value changes nothing
    // on disk.
    LONG rc = change(k);
    if (rc != ERROR_SUCCESS)
        return rc;
    return WriteFileAtomic(file, serialise(store)) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

} // namespace

// A null data pointer stores an empty value whatever cbData says. A name matching in any case is
// overwritten in place, and keeps its first spelling and position.
LONG RegSetValueEx(HKEY key, const char* valueName, DWORD, DWORD type, const BYTE* data, DWORD cbData) {
    std::string name = valueName ? valueName : "";
    Value v{type, std::string(reinterpret_cast<const char*>(data), data ? cbData : 0)};
    return modifyKey(key, [&](Key& k) {
        for (auto& [n, old] : k.values)
            if (EqualsNoCase(n, name)) {
                old = v;
                return ERROR_SUCCESS;
            }
        k.values.emplace_back(name, v);
        return ERROR_SUCCESS;
    });
}

// Removes only the first matching name, and returns ERROR_FILE_NOT_FOUND when none matches.
LONG RegDeleteValue(HKEY key, const char* valueName) {
    std::string name = valueName ? valueName : "";
    return modifyKey(key, [&](Key& k) {
        for (auto v = k.values.begin(); v != k.values.end(); ++v)
            if (EqualsNoCase(v->first, name)) {
                k.values.erase(v);
                return ERROR_SUCCESS;
            }
        return ERROR_FILE_NOT_FOUND;
    });
}

// Closing a root succeeds and frees nothing. Any other handle leaves the live set under the mutex
// before it is deleted, so a second close of the same pointer is refused.
LONG RegCloseKey(HKEY key) {
    if (!key)
        return ERROR_INVALID_HANDLE;
    if (isPredefined(rootId(key)))
        return ERROR_SUCCESS;
    {
        std::lock_guard<std::mutex> lock(handleMutex());
        if (!liveHandles().erase(key))
            return ERROR_INVALID_HANDLE; // never handed out, or closed already
    }
    delete key;
    return ERROR_SUCCESS;
}

} // namespace platform
