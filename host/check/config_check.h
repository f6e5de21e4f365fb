// kob-bench check: everything in an INI file and its WAV files that the module
// would silently get wrong. The values are read with the module's own profile
// calls, by the module's own table of keys, defaults and limits
// (src/config/config_rules.h); the INI text is read only to point at lines and
// to find the keys the table does not name.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_rules.h"
#include "host/check/finding.h"

namespace kob::host {

struct ConfigCheck {
    std::filesystem::path file;
    std::vector<Finding> findings;  // in line order
    int slotCount = 0;              // the sound slots the module will have
    std::size_t wavFilesChecked = 0;
    std::string encoding;           // "UTF-16 LE" and so on; empty for a file without a byte-order mark
};

// The INI file cannot be read or the root is not a folder.
class CheckInputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `root` is the folder relative WAV paths resolve from: the simulator's
// folder, where the module runs. `keys` are the keys the module reads: the
// keys a section of theirs may hold, and the limits their values are held
// to. The module's own table but in tests, which add to it. Throws
// CheckInputError.
ConfigCheck checkConfiguration(const std::filesystem::path& ini, const std::filesystem::path& root,
                               std::span<const ConfigKey> keys = configKeys);

// The level after a Sounds value's comma as the module reads it
// (readLeadingDecimal), or nothing when no number is there.
std::optional<double> leadingDecimal(std::string_view text);

}  // namespace kob::host
