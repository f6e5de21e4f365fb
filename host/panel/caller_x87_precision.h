// The x87 precision control of the process that calls the module, as a
// simulator's process may have set it (MinGW's start-up leaves 64 bits,
// graphics libraries often set 24), so that tests can show the module's
// arithmetic does not depend on it. The 32-bit build only: elsewhere doubles
// are computed with SSE2 and there is no such control.
//
// It is in force for each call of the gauge callback, where all of the
// module's arithmetic happens, and the bench's own code keeps its own: a copy
// of a double may pass through the x87 registers, and qemu rounds even that
// load to the precision control, which a processor does not, so a bench
// running at 24 bits under qemu would change the values it hands over.
#pragma once

#include <cstdint>

namespace kob::host {

// 24, 53 or 64 bits; from then on for every call of the gauge callback.
void setCallerX87Precision(int bits);

// Puts the caller's precision in force for its lifetime, where one was set.
class CallerX87Precision {
public:
    CallerX87Precision();
    ~CallerX87Precision();
    CallerX87Precision(const CallerX87Precision&) = delete;
    CallerX87Precision& operator=(const CallerX87Precision&) = delete;

private:
    // Used on the 32-bit build only.
    [[maybe_unused]] std::uint16_t saved_ = 0;
    [[maybe_unused]] bool active_ = false;
};

}  // namespace kob::host
