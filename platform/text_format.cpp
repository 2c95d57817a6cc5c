/*
 * Runs printf- and scanf-style calls with the calling thread switched to the C locale, so decimal
 * points ignore the environment's locale. It also adds ASCII-only case and whitespace helpers.
 */
#include "platform/text_format.h"

#include <clocale>
#include <cstdio>
#include <locale.h>
#include <vector>

namespace platform {
namespace {

// Switches the calling thread to the "C" locale for the guard's lifetime.
class CLocaleScope {
public:
    CLocaleScope() {
        // Created once and never freed; uselocale changes only this thread, so other threads keep
        // their locale.
        static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        m_old = uselocale(cLocale);
    }
    ~CLocaleScope() { uselocale(m_old); }

private:
    locale_t m_old;
};

} // namespace

std::string FormatV(const char* fmt, va_list ap) {
    CLocaleScope scope;
    char small[256];
    va_list copy;
    // vsnprintf consumes its va_list, so the first pass uses a copy and the second can still use
    // ap.
    va_copy(copy, ap);
    int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0)
        return std::string();
    // n excludes the terminator: a 300-character result gives n 300, fails this test and is
    // formatted again into 301 bytes.
    if (static_cast<size_t>(n) < sizeof small)
        return std::string(small, static_cast<size_t>(n));
    std::vector<char> big(static_cast<size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), fmt, ap);
    return std::string(big.data(), static_cast<size_t>(n));
}

std::string Format(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = FormatV(fmt, ap);
    va_end(ap);
    return s;
}

int Scan(const char* text, const char* fmt, ...) {
    CLocaleScope scope;
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsscanf(text, fmt, ap);
    va_end(ap);
    return n;
}

std::string ToLowerAscii(std::string s) {
    // Only A to Z change; bytes outside ASCII, such as UTF-8 sequences, pass through unchanged.
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string ToUpperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

bool EqualsNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    // Strips only space, tab, CR and LF; an all-blank string gives an empty one.
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n'))
        --e;
    return s.substr(b, e - b);
}

} // namespace platform
