#pragma once

#include <string>
#include <vector>

namespace qvtest {

// A fresh folder under the system's temporary folder, removed with its content.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Points APPDATA and the registry store at a fresh temporary folder for the
// lifetime of the object, so a test never touches the developer's own files.
class IsolatedEnvironment {
public:
    IsolatedEnvironment();
    ~IsolatedEnvironment();
    const std::string& root() const { return m_dir.path(); }
    std::string appData() const { return m_dir.path() + "/appdata"; }
    std::string userDataDir() const { return appData() + "/Dayvella"; }
    std::string registryDir() const { return m_dir.path() + "/registry"; }

private:
    TempDir m_dir;
};

// A small tmpfs mounted on folder (made when missing) for the object's life, a
// disk that is full or read-only at will: options as mount's ("size=64k",
// "nr_inodes=3"). Takes root; Mounted() is false where it cannot be had.
class SmallDisk {
public:
    SmallDisk(const std::string& folder, const std::string& options, bool readOnly = false);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool Mounted() const { return m_bMounted; }

private:
    std::string m_folder;
    bool m_bMounted = false;
};

// The names in a folder, sorted.
std::vector<std::string> Listing(const std::string& folder);

// The start of a line of a parts list as a writer notes the part it made:
// "<device> <inode> <birth time> " of the file (of a link itself where path is
// one), the birth time as "<seconds>.<nine digits>".
std::string NotedIdentityOf(const std::string& path);

std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);

// The period from one day to another as a user's own choice (start excluded,
// end included), in the period state the statistics read.
void SetExplicitPeriod(int fromYear, int fromMonth, int fromDay, int toYear, int toMonth, int toDay);

} // namespace qvtest
