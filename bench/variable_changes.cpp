/*
 * since compares each current value with the one from the previous call and reports those that
 * differ or lie beyond the previous count, then keeps a copy of all current values for the next
 * call.
 */
#include "variable_changes.h"

#include <cstdio>
#include <cstring>

namespace kob::bench {

std::vector<VariableChange> VariableChanges::since(const host::PanelHost& host) {
    const auto& names = host.lvarNames();
    const auto& values = host.lvarValues();
    std::vector<VariableChange> changes;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Bitwise, so +0 and -0 count as a change.
        if (i < previous_.size() && std::memcmp(&previous_[i], &values[i], sizeof values[i]) == 0) continue;
        changes.push_back({names[i], values[i]});
    }
    previous_ = values;
    return changes;
}

// Ten significant digits, for example 1/3 gives "0.3333333333".
std::string traceNumber(double value) {
    char number[32];
    std::snprintf(number, sizeof number, "%.10g", value);
    return number;
}

}  // namespace kob::bench
