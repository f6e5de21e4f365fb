/*
 * Builds the set of variable names the module answers to, and warns about scenario sets that fall
 * outside it. variableOwners collects the module's own names, each slot's variable, and the volume
 * and stop variables from the INI. unownedSets then checks each Set event against that set by
 * exact name, and suggests an owner that matches ignoring case once a leading L: is removed.
 */
#include "host/run/variable_owners.h"

#include <algorithm>
#include <cctype>
#include <type_traits>

namespace kob::host {
namespace {

// What the module looks up or creates by name on its own
// (src/control/global_sound_controls.cpp, src/module/linkage.cpp).
constexpr const char* moduleVariables[] = {"time_of_day", "kob_sound_indicator", "kob_volume_played"};

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The owner the name was probably meant for: the same but for case, or
// with the XML's "L:" left on.
std::string nearestOwner(const std::string& name, const std::set<std::string>& owners) {
    std::string bare = name;
    // The prefix is only removed when something follows it, so a bare "L:" is compared as it is.
    if (bare.size() > 2 && (bare[0] == 'L' || bare[0] == 'l') && bare[1] == ':') bare = bare.substr(2);
    for (const auto& owner : owners)
        if (lowered(owner) == lowered(bare)) return owner;
    return {};
}

}  // namespace

std::set<std::string> variableOwners(const std::string& iniPath, const std::vector<SlotConfig>& slots) {
    std::set<std::string> owners(std::begin(moduleVariables), std::end(moduleVariables));
    for (const auto& slot : slots) owners.insert(slot.variable);
    for (const ConfigKey* key : {&volumeVarKey, &stopVarKey}) {
        std::string name = readModuleValue(iniPath, *key, key->name);
        // An INI value that is present but empty falls back to emptyDefault, not to
        // profileDefault.
        if (name.empty()) name = key->emptyDefault;
        owners.insert(name);
    }
    return owners;
}

std::vector<ScenarioWarning> unownedSets(const Scenario& scenario, const std::set<std::string>& owners) {
    std::vector<ScenarioWarning> warnings;
    std::set<std::string> warned;
    for (const auto& e : scenario.events) {
        const auto* set = std::get_if<event::Set>(&e.action);
        // insert reports false for a name already warned about, so each name gets one warning, at
        // its first set.
        if (!set || owners.contains(set->name) || !warned.insert(set->name).second) continue;
        std::string message = "set " + set->name + ": no slot, volume or stop variable of the INI file is named so";
        if (const std::string meant = nearestOwner(set->name, owners); !meant.empty())
            message += "; did you mean " + meant + "?";
        else
            message += ", so it reaches nothing (a typo, or a slot the INI does not have?)";
        warnings.push_back({e.where, std::move(message)});
    }
    return warnings;
}

}  // namespace kob::host
