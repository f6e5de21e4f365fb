// module-host-checks: a Windows host process for the module, which checks
// what only a real Windows process shows: the calling convention of every
// entry point, reloads, and two instances of the sound gauge.
//
//   module-host-checks entry-points|reloads|two-instances MODULE
//
// Exit status 0 when every check held, 1 when one failed, 2 on bad usage or
// when the module cannot be run at all.
#include <cstdio>
#include <exception>
#include <string>

#include "checks.h"
#include "kob_platform/win32.h"
#include "entry_points.h"
#include "reloads.h"
#include "two_instances.h"

int main(int argc, char** argv) {
    using namespace kob::windows_host;
    const std::string usage = "usage: module-host-checks entry-points|reloads|two-instances MODULE";
    if (argc != 3) {
        std::fprintf(stderr, "%s\n", usage.c_str());
        return 2;
    }
    const std::string what = argv[1];
    const std::filesystem::path module = argv[2];
    // The simulator's process has the system's sound libraries loaded for
    // its own use, so unloading the module never unloads them. Held here
    // too: a library unloaded and loaded again with every reload is not what
    // an aircraft change does (and Wine's winmm leaves 12 handles behind each
    // time).
    for (const char* library : {"winmm.dll", "dsound.dll"}) LoadLibraryA(library);
    try {
        if (what == "entry-points")
            checkEntryPoints(module);
        else if (what == "reloads")
            checkReloads(module, 200);
        else if (what == "two-instances")
            checkTwoInstances(module, 20);
        else {
            std::fprintf(stderr, "%s: unknown check\n%s\n", what.c_str(), usage.c_str());
            return 2;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
    const int failed = failedChecks();
    std::printf("%s: %s\n", what.c_str(), failed == 0 ? "every check held" : (std::to_string(failed) + " checks failed").c_str());
    return failed == 0 ? 0 : 1;
}
