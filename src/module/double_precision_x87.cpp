#include "module/double_precision.h"

namespace kob {
namespace {

// Control word fields: precision control (bits 8-9; 10 = 53 bits) and
// rounding control (bits 10-11; 00 = to nearest).
constexpr std::uint16_t precisionAndRounding = 0x0F00;
constexpr std::uint16_t doubleToNearest = 0x0200;

}  // namespace

DoublePrecisionScope::DoublePrecisionScope() {
    asm volatile("fnstcw %0" : "=m"(saved_) : : "memory");
    const std::uint16_t wanted = static_cast<std::uint16_t>((saved_ & ~precisionAndRounding) | doubleToNearest);
    asm volatile("fldcw %0" : : "m"(wanted) : "memory");
}

DoublePrecisionScope::~DoublePrecisionScope() { asm volatile("fldcw %0" : : "m"(saved_) : "memory"); }

}  // namespace kob
