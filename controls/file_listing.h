#pragma once
// The folder listing behind the file-open panel, without any widget: the
// type filter's pattern, the folder and file entries of a folder in the
// panel's order, folder arithmetic, and the "drives" of a Linux machine (the
// root folder, the home folder and the mounted disks and removable media).
// Names are kept exactly as the file system has them.

#include <vector>

#include "platform/win_types.h"

namespace filelisting {

// Attributes kept as each list item's data.
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

struct FileEntry {
    CString strName; // as on disk
    DWORD dwAttributes;
};

// The text between the last "(" and the last ")" of a filter text such as
// "CSV Files (*.CSV)"; empty when there is no such pair.
CString PatternOfFilter(const CString& filter);

// "*" and "?" wildcards, letters compared without regard to case; "*.*"
// matches every name. An empty pattern matches nothing.
bool MatchesPattern(const CString& name, const CString& pattern);

// The name lower-cased with the first letter and every letter after a blank
// upper-cased: the key the entries are ordered by.
CString TitleCaseKey(const CString& name);

// Ascending by title-case key, equal keys by the names' own bytes.
void SortEntries(std::vector<FileEntry>& entries);

// Reads folder (ending with "/"): the sub-folders whose names do not start
// with "." and the other entries whose names match pattern, each group sorted.
// false when the folder cannot be read (both lists are then empty).
bool ListFolder(const CString& folder, const CString& pattern, std::vector<FileEntry>& folders,
                std::vector<FileEntry>& files);

// An absolute path made lexically plain ("." and ".." resolved, repeated
// separators folded) and ending with "/"; empty for a relative or empty path.
CString NormaliseFolder(const CString& path);
// "/a/b/" gives "/a/"; the root stays "/".
CString ParentFolder(const CString& folder);
bool IsRootFolder(const CString& folder);
// "/a/b/" gives "/a/b"; the root stays "/".
CString StripTrailingSeparators(const CString& folder);

// Mount points of /proc/self/mounts text that hold a disk file system (a
// block device) or removable media, in file order, without duplicates and
// without pseudo file systems. Escapes such as "\040" are decoded.
std::vector<CString> ParseMountPoints(const CString& mountsText);
// "/", the home folder, then the mount points; each ends with "/", each once.
std::vector<CString> DriveRoots(const CString& mountsText, const CString& home);
// The same for this machine: mount points that are folders, home from $HOME.
std::vector<CString> AvailableDriveRoots();
// The index of the root that holds folder (the longest one), -1 for none.
int MatchDrive(const std::vector<CString>& roots, const CString& folder);

} // namespace filelisting
