/*
 * Runs the poppler command-line tools through the shell and reads their standard output, so tests
 * can check a printed PDF's page count, its text laid out as on the page, and single pages as
 * images. Every helper goes through RunTool and, when a tool is absent or fails, gives an empty
 * text, -1 or a null image instead of throwing.
 */
#pragma once
// Reading printed PDF files back with the poppler tools.

#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/test_support.h"

namespace qvtest {

inline std::string RunTool(const std::string& command) {
    std::string out;
    // Output is collected in 4096-byte chunks until end of file; if the shell cannot be started
    // the result is simply empty.
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

inline bool HavePopplerTools() {
    return !RunTool("command -v pdfinfo pdftotext pdftoppm").empty();
}

inline int PdfPages(const std::string& pdf) {
    const std::string info = RunTool("pdfinfo '" + pdf + "' 2>/dev/null");
    const size_t at = info.find("Pages:");
    // Skips the 6 characters of "Pages:"; atoi passes over the spaces before the number.
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

inline std::string PdfText(const std::string& pdf) {
    return RunTool("pdftotext -layout '" + pdf + "' - 2>/dev/null");
}

// Page n rendered at 100 dots per inch.
inline QImage PdfPage(const TempDir& dir, const std::string& pdf, int page) {
    const std::string base = dir.file("page" + std::to_string(page));
    RunTool("pdftoppm -r 100 -png -f " + std::to_string(page) + " -l " + std::to_string(page) +
            " -singlefile '" + pdf + "' '" + base + "'");
    return QImage(QString::fromStdString(base + ".png"));
}

} // namespace qvtest
