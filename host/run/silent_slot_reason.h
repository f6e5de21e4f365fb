// Why a slot got no sound buffer, in check's words: its WAV file missing or
// refused (host/check/wave_check.h), the scenario never asking for it, or a
// platform call that failed.
#pragma once

#include <string>

#include "host/run/slot_config.h"

namespace kob::host {

// `asked`: the scenario wrote the slot's variable. Resolves the WAV path from
// the working folder, as the module does.
std::string silentSlotReason(const SlotConfig& slot, bool asked);

}  // namespace kob::host
