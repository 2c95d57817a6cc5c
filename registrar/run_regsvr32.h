#pragma once
// Starting the registration helper for one component, without waiting for it.

#include <functional>
#include <string>
#include <vector>

#include "platform/win_types.h"

// Starts a program from an argument vector and does not wait; returns its
// process id, or -1 when it could not be started.
using KestrixProcessStarter = std::function<int(const std::vector<std::string>& argv)>;

// The starter RunRegsvr32 uses (platform::SpawnDetached unless a test set another);
// an empty function restores the default.
void SetRegsvrStarter(KestrixProcessStarter starter);

// The helper beside the running executable: <executable folder>/kestrix-regsvr.
std::string RegsvrHelperPath();

// Starts the helper on the component at path: mode 2 unregisters ("-u"), any
// other mode registers. The path is one argument, whatever characters it holds.
// Returns the helper's process id, or -1 when it could not be started.
int RunRegsvr32(const CString& path, int mode);
