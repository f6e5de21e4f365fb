// The module's arithmetic is in double precision, whatever the host process
// set. An x87 unit rounds to the precision its control word says (MinGW's
// start-up leaves 64 bits, graphics libraries often set 24), so while the
// module runs on one, the precision is 53 bits and rounding to nearest, and
// the host's setting is put back on return. Elsewhere double is double and
// this does nothing. CMake picks the implementation for the build.
#pragma once

#include <cstdint>

namespace kob {

class DoublePrecisionScope {
public:
    DoublePrecisionScope();
    ~DoublePrecisionScope();
    DoublePrecisionScope(const DoublePrecisionScope&) = delete;
    DoublePrecisionScope& operator=(const DoublePrecisionScope&) = delete;

private:
    [[maybe_unused]] std::uint16_t saved_ = 0;
};

}  // namespace kob
