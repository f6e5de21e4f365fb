#pragma once

#include <filesystem>

namespace kob::windows_host {

// Calls every entry point of the module in `module`; failures are counted (checks.h).
void checkEntryPoints(const std::filesystem::path& module);

}  // namespace kob::windows_host
