// The sound gauge's instances between their setup and their shutdown.
// Aircraft often carry the gauge twice (the 2D panel and the virtual
// cockpit); the instances share one device and one slot table, so the sounds
// belong to whichever instances are still there.
#pragma once

#include "module/records.h"

namespace kob {

// An instance starts; one that starts again is still one instance.
void instanceStarts(const GaugeHeader* header);
// An instance ends: true when no instance is live any more, the moment to
// stop and release everything. An instance the module never saw start ends
// nothing while others are live.
bool instanceEnds(const GaugeHeader* header);

}  // namespace kob
