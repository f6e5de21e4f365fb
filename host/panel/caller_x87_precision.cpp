/*
 * Remembers the precision the bench asks for and, on 32-bit x86, swaps it into the x87 control
 * word for the lifetime of a CallerX87Precision, restoring the saved word afterwards; on other
 * builds the guard does nothing.
 */
#include "host/panel/caller_x87_precision.h"

namespace kob::host {
namespace {

// Precision control, bits 8-9: 00 = 24 bits, 10 = 53, 11 = 64; 0 when none was set.
std::uint16_t callerField = 0;
bool callerSet = false;

}  // namespace

void setCallerX87Precision(int bits) {
    // Any value other than 24 or 53 selects 64 bits.
    callerField = bits == 24 ? 0x0000 : bits == 53 ? 0x0200 : 0x0300;
    callerSet = true;
}

#if defined(__i386__)
CallerX87Precision::CallerX87Precision() : active_(callerSet) {
    if (!active_) return;
    asm volatile("fnstcw %0" : "=m"(saved_) : : "memory");
    const auto control = static_cast<std::uint16_t>((saved_ & ~0x0300) | callerField);
    asm volatile("fldcw %0" : : "m"(control) : "memory");
}

CallerX87Precision::~CallerX87Precision() {
    if (active_) asm volatile("fldcw %0" : : "m"(saved_) : "memory");
}
#else
CallerX87Precision::CallerX87Precision() = default;
CallerX87Precision::~CallerX87Precision() = default;
#endif

}  // namespace kob::host
