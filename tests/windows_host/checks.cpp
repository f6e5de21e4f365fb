/*
 * Keeps one process-wide count of failed checks, printing each failure to stderr as it happens,
 * and polls a step against the tick clock until it holds or time runs out.
 */
#include "checks.h"

#include <cstdio>

#include "kob_platform/win32.h"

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

bool withinSeconds(double seconds, const std::function<bool()>& step) {
    const DWORD start = GetTickCount();
    // The unsigned subtraction still gives the elapsed milliseconds when the tick count wraps past
    // zero.
    while (GetTickCount() - start < seconds * 1000) {
        if (step()) return true;
        Sleep(20);
    }
    return false;
}

}  // namespace kob::windows_host
