#pragma once
// The core tests are linked with fsync() wrapped: every fsync of a folder is
// counted here, so a test can tell whether a rename was made to last.

#include <string>

namespace qvtest {

// How many times the folder has been synced since the program started.
int FolderSyncCount(const std::string& folder);

} // namespace qvtest
