// The x87 precision control that the module is called with, as a host
// process may have set it (host/caller_x87_precision.h).
#pragma once

namespace kob::bench {

// 24, 53 or 64 bits. Throws UsageError where the build computes with SSE2
// and has no x87 precision to set (every 64-bit build).
void setX87Precision(int bits);

}  // namespace kob::bench
