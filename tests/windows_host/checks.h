// The few checks these programs make, counted: each failure is printed with
// what was expected, and the program's exit status says whether any failed.
#pragma once

#include <functional>
#include <string>

namespace kob::windows_host {

void check(bool holds, const std::string& what);
int failedChecks();

// Runs `step` every 20 ms until it returns true, for at most `seconds` of
// real time (a busy machine's grace); whether it did.
bool withinSeconds(double seconds, const std::function<bool()>& step);

}  // namespace kob::windows_host
