#pragma once

#include <filesystem>

namespace kob::windows_host {

// Loads, runs and unloads the module `reloads` times with a sound playing;
// failures are counted (checks.h).
void checkReloads(const std::filesystem::path& module, int reloads);

}  // namespace kob::windows_host
