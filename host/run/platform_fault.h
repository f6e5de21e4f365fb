// A scenario's `fault` line in the platform's terms: the slot it names
// becomes that slot's buffer, as the run has attributed it.
#pragma once

#include "host/backend/backend.h"
#include "host/run/scenario.h"
#include "host/run/slot_activity.h"

namespace kob::host {

// Throws std::runtime_error (one line, without a location) when the fault
// names a slot that has no buffer yet.
PlatformFault platformFaultOf(const event::Fault& fault, const SlotActivity& activity);

}  // namespace kob::host
