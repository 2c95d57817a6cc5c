#pragma once
// Where the program keeps its files on Linux.

#include <string>

namespace platform {

// $APPDATA when set (tests), else $XDG_DATA_HOME (default ~/.local/share); no trailing '/'.
std::string ApplicationDataBase();
// The folder that holds the running executable; no trailing '/'.
std::string ExecutableFolder();
// The user data folder: ApplicationDataBase() + "/Dayvella".
std::string UserDataFolder();
// The program data folder: ExecutableFolder() + "/DATA".
std::string ProgramDataFolder();
// $XDG_CONFIG_HOME, default ~/.config.
std::string ConfigHome();
std::string HomeFolder();

// A user ID may become part of a file name: not empty, at most 64 bytes, no '/',
// '\', NUL or control characters, not "." or "..", no leading dot.
bool IsSafeFileComponent(const std::string& id);

} // namespace platform
