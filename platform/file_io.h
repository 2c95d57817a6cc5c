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
// of the file that looks like all of it; errno then holds the reason.
ReadResult ReadFileBounded(const std::string& path, std::size_t maxBytes, std::string& out);

// Replaces (or creates) path with bytes. Returns false, leaving the old file as it
// was, when the folder is missing, the file exists but may not be written, or any
// write, flush or rename fails.
bool WriteFileAtomic(const std::string& path, const std::string& bytes);

// Flushes the folder that holds path, so that a rename or a new name in it lasts.
bool SyncFolderOf(const std::string& path);

// Removes the temporary files that WriteFileAtomic leaves behind when the process
// dies before its rename ("<name>.tmp-XXXXXX" directly in folder). Only for a
// folder no other process writes to. Returns the number removed.
int RemoveLeftoverTempFiles(const std::string& folder);

// A part that a writer fills beside a file in a folder that nobody sweeps (a PDF
// file or a CSV export the user chose): "<file>.tmp-XXXXXX", named in a list file
// for as long as it can be on disk. Its name is noted before it is made (a line
// "- - <time noted> <path>"), and its identity as soon as it is made, before any
// byte is written ("<device> <inode> <birth time> <path>", the path with the
// folder's links resolved). A kill at any step leaves at most what
// RemoveNotedTempFiles removes. A list "" notes nothing: the part is then one
// only a sweep of its folder finds.
enum class PartResult { Ok, ListUnusable, Failed };

class CNotedPart {
public:
    CNotedPart() = default;
    ~CNotedPart() { Discard(); }
    CNotedPart(const CNotedPart&) = delete;
    CNotedPart& operator=(const CNotedPart&) = delete;

    // First removes what killed writers left that the list names (one writer at
    // a time per list), then makes the empty part beside target with the
    // permission bits target has (or would get). ListUnusable: the list cannot
    // be read or written, and nothing is made; Failed: the part cannot be made
    // there (an existing target that may not be written, a folder that refuses
    // it). Error() gives the reason either way.
    PartResult Make(const std::string& target, const std::string& list);
    const std::string& Path() const { return m_path; }
    int Fd() const { return m_fd; }
    int Error() const { return m_error; }
    // Flushes the part, renames it over the target, syncs the folder and forgets
    // the note; false, with the part removed, when a step fails.
    bool Commit();
    // Removes the part and its note.
    void Discard();

private:
    void Forget();

    std::string m_target;
    std::string m_list;
    std::string m_path;
    int m_fd = -1;
    int m_error = 0;
};

// WriteFileAtomic through a part noted in list; error, when given, gets the
// reason of a failure.
PartResult WriteFileNoted(const std::string& path, const std::string& bytes, const std::string& list,
                          int* error = nullptr);

// Removes each part the list still names while it is the very part noted: a
// plain file of the "<name>.tmp-XXXXXX" pattern at a plain absolute path that
// goes through no link, with the noted device, inode and birth time; or, for a
// name noted before its part was made, an empty plain file born since. Any
// other line is dropped unread, then the list goes; a list that cannot be read
// is kept as it is, to be read another time. Only while no writer that notes
// there is under way. Returns the number removed.
int RemoveNotedTempFiles(const std::string& list);

// The steps of a noted part, in their order; a test stops a writer at one of them.
enum class PartStep { Reserved, Made, Noted, Written, Synced, Moved, Forgotten };
// Called at each step of a part noted in a list; none by default.
void SetPartStepHook(void (*hook)(PartStep step));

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
