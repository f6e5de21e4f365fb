// The end-of-run summary: per slot its variable, its WAV and what its sound did.
#pragma once

#include <cstdio>
#include <vector>

#include "host/run/slot_activity.h"

namespace kob::bench {

// Lists the slots the INI names, those that got a buffer and those whose
// variable the scenario wrote; for each without a buffer, why.
void printSummary(std::FILE* out, const std::vector<host::SlotSummary>& slots);

}  // namespace kob::bench
