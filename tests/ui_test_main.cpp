#include <gtest/gtest.h>

#include <QApplication>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "res/res_init.h"

namespace {

// Two virtual screens: a large one that holds every window of the program
// whole (the first, where windows open), and an 800 by 600 one beside it for
// the windows larger than their screen.
const char kScreens[] = R"({"screens": [
  {"name": "large", "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, "dpr": 1},
  {"name": "small", "x": 1280, "y": 0, "width": 800, "height": 600, "logicalDpi": 96, "dpr": 1}]})";

std::string WriteScreenConfig() {
    char path[] = "/tmp/qv_screens_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return std::string();
    const bool written =
        write(fd, kScreens, sizeof kScreens - 1) == static_cast<ssize_t>(sizeof kScreens - 1);
    close(fd);
    return written ? std::string(path) : std::string();
}

} // namespace

int main(int argc, char** argv) {
    // Widget tests never need a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string config;
    if (std::strcmp(std::getenv("QT_QPA_PLATFORM"), "offscreen") == 0) {
        config = WriteScreenConfig();
        if (!config.empty())
            setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
    }
    ::testing::InitGoogleTest(&argc, argv);
    int rc = 0;
    {
        QApplication app(argc, argv);
        // The programs the tests start get the plain platform, one screen.
        if (!config.empty()) {
            std::remove(config.c_str());
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        }
        std::setlocale(LC_NUMERIC, "C");
        QvInitResources();
        rc = RUN_ALL_TESTS();
    }
    return rc;
}
