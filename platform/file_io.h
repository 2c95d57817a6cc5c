#pragma once
// Whole-file reads and writes. Every rewrite goes through a temporary file in the
// same folder that is flushed and renamed over the old one, so a crash or a full
// disk never loses what was there.

#include <cstddef>
#include <string>

namespace platform {

enum class ReadResult { Ok, Missing, Unreadable, TooLarge };

// Reads at most maxBytes; a larger file gives TooLarge and its first maxBytes in out.
// A read that fails part way gives Unreadable and nothing in out, never a part
// of the file that looks like all of it.
ReadResult ReadFileBounded(const std::string& path, std::size_t maxBytes, std::string& out);

// Replaces (or creates) path with bytes. Returns false, leaving the old file as it
// was, when the folder is missing, the file exists but may not be written, or any
// write, flush or rename fails.
bool WriteFileAtomic(const std::string& path, const std::string& bytes);

// The two halves of WriteFileAtomic for a writer that writes the file itself:
// makes an empty "<path>.tmp-XXXXXX" beside path with the permission bits path
// has (or would get), and returns its name, or "" when it cannot be made.
std::string CreateTempBeside(const std::string& path);
// Flushes tmp to the disk, renames it over path and syncs the folder, so that a
// power cut keeps the new file; removes tmp and returns false when any step fails.
bool CommitTempFile(const std::string& tmp, const std::string& path);
// Flushes the folder that holds path, so that a rename or a new name in it lasts.
bool SyncFolderOf(const std::string& path);

// Removes the temporary files that WriteFileAtomic leaves behind when the process
// dies before its rename ("<name>.tmp-XXXXXX" directly in folder). Only for a
// folder no other process writes to. Returns the number removed.
int RemoveLeftoverTempFiles(const std::string& folder);

// A writer whose temporary file lies in a folder nobody sweeps (a PDF file the
// user chose) names it in a list file while it writes, so that what a killed
// writer left can be found later; only a file made by CreateTempBeside belongs
// there. Each line holds the file's device and inode as it was noted and its
// path with the folder's links resolved. NoteTempFile is false when the file is
// not there or the list cannot be written.
bool NoteTempFile(const std::string& list, const std::string& tmp);
void ForgetTempFile(const std::string& list, const std::string& tmp);
// Removes each file the list still names while it is the very file noted: a
// plain file of the "<name>.tmp-XXXXXX" pattern with the noted device and inode,
// at a plain absolute path that goes through no link. Any other line is dropped
// unread; then the list goes. Only while no writer that notes there is under
// way. Returns the number removed.
int RemoveNotedTempFiles(const std::string& list);

bool FileExists(const std::string& path);
bool IsDirectory(const std::string& path);
bool CanReadFile(const std::string& path);
// True when the file exists and the process may not write it.
bool IsExistingReadOnly(const std::string& path);
// Creates the folder (and its parents) when missing; true when it exists afterwards.
bool EnsureFolder(const std::string& path);
bool RemoveFile(const std::string& path);
bool RenameFile(const std::string& from, const std::string& to);
// Renames the file to "<path>.orphan-YYYYMMDD-hhmmss" (local time, "-2" and on
// added when taken), never over another file; true when it was moved.
bool MoveAside(const std::string& path);

} // namespace platform
