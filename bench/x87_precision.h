// Sets the x87 unit's precision control, as a host process may have set it
// before it loads the module (MinGW's start-up leaves 64 bits, graphics
// libraries often set 24), so that tests can show the module's arithmetic
// does not depend on it.
#pragma once

namespace kob::bench {

// 24, 53 or 64 bits. Throws UsageError where the build computes with SSE2
// and has no x87 precision to set (every 64-bit build).
void setX87Precision(int bits);

}  // namespace kob::bench
