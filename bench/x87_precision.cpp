#include "x87_precision.h"

#include <cstdint>

#include "options.h"

namespace kob::bench {

void setX87Precision(int bits) {
#if defined(__i386__)
    // Precision control, bits 8-9: 00 = 24 bits, 10 = 53, 11 = 64.
    const std::uint16_t field = bits == 24 ? 0x0000 : bits == 53 ? 0x0200 : 0x0300;
    std::uint16_t control = 0;
    asm volatile("fnstcw %0" : "=m"(control));
    control = static_cast<std::uint16_t>((control & ~0x0300) | field);
    asm volatile("fldcw %0" : : "m"(control));
#else
    (void)bits;
    throw UsageError("--x87-precision: this build of kob-bench computes with SSE2; only the 32-bit build has an "
                     "x87 precision to set");
#endif
}

}  // namespace kob::bench
