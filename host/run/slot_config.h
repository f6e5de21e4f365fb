// The slots an INI file configures, read as the module reads them (by its own
// rules, src/config/config_rules.h), so the bench can name each slot's
// variable and WAV; and those rules in the host's strings, for `check` too.
#pragma once

#include <string>
#include <vector>

#include "config/config_rules.h"

namespace kob::host {

struct SlotConfig {
    int index = 0;
    std::string variable;  // the slot's control variable
    std::string wav;       // the WAV path as written (relative to the working folder)
    bool named = false;    // the INI has a Sounds or LVars key for it
};

// Every slot the file configures, in ascending order.
std::vector<SlotConfig> readSlotConfig(const std::string& iniPath);

// A slot key's name for one slot ("Sound07"), and what its missing or empty
// value becomes ("./Sound/kob/kob_xml_07.wav").
std::string slotKeyNameOf(const ConfigKey& key, int index);
std::string slotDefaultOf(const ConfigKey& key, int index);

// A text value as the module reads it: the first key.charactersKept
// characters of the value of keyName (key.name, or a slot key's name for its
// slot) in key.section, or key.profileDefault when there is no such key.
std::string readModuleValue(const std::string& iniPath, const ConfigKey& key, const std::string& keyName);

}  // namespace kob::host
