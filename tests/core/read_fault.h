#pragma once
// Injected read failures for the core tests, which are linked with read()
// wrapped: while a file is named here, every read() of it fails with EIO, as a
// failing disk or a dropped network mount does. Other files read as usual.

#include <string>

namespace qvtest {

// Starts failing the reads of this file (it must exist: it is known by its inode).
void FailReadsOf(const std::string& path);
void StopFailingReads();

// Fails the reads of a file for the lifetime of the object.
class ReadFailure {
public:
    explicit ReadFailure(const std::string& path) { FailReadsOf(path); }
    ~ReadFailure() { StopFailingReads(); }
    ReadFailure(const ReadFailure&) = delete;
    ReadFailure& operator=(const ReadFailure&) = delete;
};

} // namespace qvtest
