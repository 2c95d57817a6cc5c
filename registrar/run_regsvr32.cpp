#include "registrar/run_regsvr32.h"

#include "platform/folders.h"
#include "platform/process_spawn.h"

#include <utility>

namespace {

KestrixProcessStarter& Starter() {
    static KestrixProcessStarter starter;
    return starter;
}

} // namespace

void SetRegsvrStarter(KestrixProcessStarter starter) {
    Starter() = std::move(starter);
}

std::string RegsvrHelperPath() {
    return platform::ExecutableFolder() + "/kestrix-regsvr";
}

int RunRegsvr32(const CString& path, int mode) {
    // An argument vector, never a command line: a quote or space in the path
    // cannot change what runs.
    std::vector<std::string> argv{RegsvrHelperPath()};
    if (mode == 2)
        argv.push_back("-u");
    argv.push_back(path);
    const KestrixProcessStarter& starter = Starter();
    int rc = starter ? starter(argv) : platform::SpawnDetached(argv);
    return rc > 0 ? rc : -1;
}
