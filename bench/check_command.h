// kob-bench check INI [--root DIR] [--parameter TEXT]: the findings (about
// the parameter first, then the INI file's) as FILE:LINE: WHAT, then a
// summary line. Exit status 0 with no findings, 1 with some. `run` prints
// the same for its scenario's INI before it runs.
#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "options.h"

namespace kob::bench {

// Throws host::CheckInputError when the INI or the root cannot be used.
int runCheck(const Options& options);

// The findings and the summary line written to `out`; returns how many
// findings there were. Throws host::CheckInputError.
std::size_t printCheck(std::FILE* out, const std::filesystem::path& ini, const std::filesystem::path& root,
                       const std::optional<std::string>& parameter);

}  // namespace kob::bench
