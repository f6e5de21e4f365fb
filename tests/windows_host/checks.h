// The few checks these programs make, counted: each failure is printed with
// what was expected, and the program's exit status says whether any failed.
#pragma once

#include <string>

namespace kob::windows_host {

void check(bool holds, const std::string& what);
int failedChecks();

}  // namespace kob::windows_host
