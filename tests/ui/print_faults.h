#pragma once
// Faults of print jobs for the tests: full disks, and a job killed halfway.

#include <gtest/gtest.h>

#include <QPrinter>

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/qt/qt_print_device.h"

namespace qvtest {

// Writes to a new file "filler" until the disk holding folder takes no more.
inline void FillDisk(const std::string& folder) {
    const int fd = ::open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
}

// A full disk where none can be mounted: while the object lives, a write that
// would make a plain file larger than the limit fails (EFBIG where a full disk
// gives ENOSPC), and the signal that comes with it is ignored. It holds for the
// whole process, so keep it round the one step that is to fail.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        m_bSet = ::getrlimit(RLIMIT_FSIZE, &m_previous) == 0;
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (m_bSet) {
            rlimit limit = m_previous;
            limit.rlim_cur = bytes;
            m_bSet = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        }
    }
    ~FileSizeLimit() {
        if (m_bSet)
            ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool Set() const { return m_bSet; }

private:
    rlimit m_previous{};
    bool m_bSet = false;
    void (*m_previousHandler)(int) = SIG_DFL;
};

// What a PDF job into file that is killed halfway leaves behind: a page begun,
// and none of the job's clean-up run, as the printer and the device are never
// freed (a killed process frees nothing). The job notes its temporary file in
// partsList, as the program's jobs do.
inline void LeaveKilledPdfJob(const std::string& file, const std::string& partsList) {
    // Both stay reachable to the end, so that what is never freed is not taken
    // for a leak when the tests end.
    static auto* const left = new std::vector<std::pair<QPrinter*, CQtPrintDevice*>>();
    auto* printer = new QPrinter(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(file));
    auto* device = new CQtPrintDevice(printer, 2400);
    left->emplace_back(printer, device);
    device->SetPartsList(partsList);
    ASSERT_TRUE(device->StartDoc("Quorvane"));
    ASSERT_TRUE(device->StartPage());
    device->SelectFont(device->CreateFont("SYSTEM", 40, 400));
    device->TextOut(100, 100, "a page cut short");
}

} // namespace qvtest
