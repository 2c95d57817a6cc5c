#pragma once
// printf/scanf-style formatting and parsing that never depend on the process's
// locale: "%2.1f" is always "5.5", whatever LANG says.

#include <cstdarg>
#include <string>

namespace platform {

std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* fmt, va_list ap);
int Scan(const char* text, const char* fmt, ...) __attribute__((format(scanf, 2, 3)));

std::string ToLowerAscii(std::string s);
std::string ToUpperAscii(std::string s);
bool EqualsNoCase(const std::string& a, const std::string& b);
std::string Trim(const std::string& s);

} // namespace platform
