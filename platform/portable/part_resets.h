// The resets of the platform's parts that keep private state; reset() in
// reset.cpp runs them all (the audio part's is public: audio_control.h).
#pragma once

namespace kob::platform {

void resetSystem();  // registered windows and modules, the Windows folder, the virtual Sleep (system.cpp)
void resetMmio();    // open mmio files and mmio faults (mmio.cpp)

}  // namespace kob::platform
