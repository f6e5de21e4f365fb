#include "checks.h"

#include <cstdio>

namespace kob::windows_host {
namespace {
int failures = 0;
}  // namespace

void check(bool holds, const std::string& what) {
    if (holds) return;
    ++failures;
    std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    std::fflush(stderr);
}

int failedChecks() { return failures; }

}  // namespace kob::windows_host
