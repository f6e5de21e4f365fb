/*
 * Sets the caller's x87 precision only in i386 builds; other builds throw UsageError naming the
 * option.
 */
#include "x87_precision.h"

#include "host/panel/caller_x87_precision.h"
#include "options.h"

namespace kob::bench {

void setX87Precision(int bits) {
#if defined(__i386__)
    host::setCallerX87Precision(bits);
#else
    (void)bits;
    throw UsageError("--x87-precision: this build of kob-bench computes with SSE2; only the 32-bit build has an "
                     "x87 precision to set");
#endif
}

}  // namespace kob::bench
