// The control interface of the portable platform, for hosts and tests: what
// the simulator's machine would provide around the module (windows, loaded
// modules) and what a test needs to steer it. Not part of the Win32 seam;
// module code never includes it.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "kob_platform/win32.h"

namespace kob::platform {

// Forgets every registered window and module, the Windows folder, every
// injected fault, every audio device and buffer, and closes any mmio file
// still open.
void reset();

// Makes FindWindowA(className, ...) return a window handle; returns it.
HWND registerWindow(const std::string& className, const std::string& title = "");
void unregisterWindow(const std::string& className);

// Makes GetModuleHandleA(name) find a module whose GetProcAddress gives the
// addresses in exports. Returns its handle.
HMODULE registerModule(const std::string& name, const std::map<std::string, void*>& exports);
void unregisterModule(const std::string& name);

// The machine's Windows folder, as a path of this file system: where the
// profile calls look for a file named without any folder ("kob.ini"), as
// Windows looks in its own folder and not in the working folder. Empty (the
// default, and after reset()): there is none, and such a name opens nothing,
// as the designer's file is never in the simulator machine's Windows folder.
void setWindowsFolder(const std::string& folder);
std::string windowsFolder();

// Sleep either waits for real (the default) or only counts the time asked for.
void setSleepVirtual(bool isVirtual);
std::uint64_t sleptMilliseconds();

}  // namespace kob::platform
