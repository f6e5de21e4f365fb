// An aircraft change: the simulator shuts the gauge down and unloads the
// module, then loads it again. Here 200 times in one process, each time with
// a loop playing when the unload begins.
#include "reloads.h"

#include <cstdio>
#include <string>

#include "checks.h"
#include "panel_files.h"
#include "host/panel/panel_session.h"
#include "process_figures.h"

namespace kob::windows_host {

void checkReloads(const std::filesystem::path& module, int reloads) {
    PanelFiles files;
    // The first loads fill the system libraries' caches; growth counts from here.
    constexpr int warmUp = 10;
    ProcessFigures before;
    int silent = 0;
    for (int i = 0; i < reloads; ++i) {
        if (i == warmUp) before = ProcessFigures::now();
        host::PanelSession session(module);
        session.start(files.ini);
        session.host().set(PanelFiles::loopVariable, 2.0);
        session.update(1.0 / 18.0);
        // Asked to play once while looping, the module answers 2: it plays.
        session.host().set(PanelFiles::loopVariable, 1.0);
        session.update(1.0 / 18.0);
        if (session.host().value(PanelFiles::loopVariable) != 2.0) ++silent;
    }  // each session shuts the gauge down and unloads the module
    check(silent == 0, std::to_string(silent) + " of " + std::to_string(reloads) + " loads had no loop playing at the unload");
    checkNoGrowth(std::to_string(reloads - warmUp) + " reloads", before, ProcessFigures::now(), 8, 2u << 20);
}

}  // namespace kob::windows_host
