// Where the simulator's own module ("GLOBAL.DLL") keeps the values the module
// reads, as byte offsets from its "Linkage" export. The module reads them; the
// bench's stand-in and the tests write them.
#pragma once

#include <cstddef>

namespace kob {

constexpr std::size_t soundStateOffset = 2848;  // 32 bits: 0 off, 1 on, others
constexpr std::size_t timeOfDayOffset = 4446;   // one byte

}  // namespace kob
