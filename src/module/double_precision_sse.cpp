#include "module/double_precision.h"

namespace kob {

// SSE2 arithmetic (x86_64) has no precision control: double is double.
DoublePrecisionScope::DoublePrecisionScope() = default;
DoublePrecisionScope::~DoublePrecisionScope() = default;

}  // namespace kob
