// The named variables that changed since the previous update (or are new),
// as the trace and the report list them.
#pragma once

#include <string>
#include <vector>

#include "host/panel/panel_host.h"

namespace kob::bench {

struct VariableChange {
    std::string name;
    double value = 0.0;
};

class VariableChanges {
public:
    // Compared bit for bit, so that a NaN written again is no change.
    std::vector<VariableChange> since(const host::PanelHost& host);

private:
    std::vector<double> previous_;
};

// A value as the trace writes it.
std::string traceNumber(double value);

}  // namespace kob::bench
