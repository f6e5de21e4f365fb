#pragma once

#include <filesystem>

namespace kob::windows_host {

// Runs two instances of the sound gauge in `rounds` panel sessions; failures
// are counted (checks.h).
void checkTwoInstances(const std::filesystem::path& module, int rounds);

}  // namespace kob::windows_host
