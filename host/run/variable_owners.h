// The named variables a panel's module answers to: each slot's, the volume
// and stop variables its INI names, and those the module itself reads or
// writes. A scenario's `set` to any other reaches nothing: most likely a
// typo, or a slot that does not exist.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "host/run/scenario.h"
#include "host/run/slot_config.h"

namespace kob::host {

// Something in a scenario that does not stop it but is most likely wrong.
struct ScenarioWarning {
    SourceLine where;
    std::string message;
};

// `iniPath` as the module is given it, from the working folder.
std::set<std::string> variableOwners(const std::string& iniPath, const std::vector<SlotConfig>& slots);

// A warning for each `set` of a variable that none of `owners` is.
std::vector<ScenarioWarning> unownedSets(const Scenario& scenario, const std::set<std::string>& owners);

}  // namespace kob::host
