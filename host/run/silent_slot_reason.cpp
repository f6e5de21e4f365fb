/*
 * Explains why a slot got no sound buffer. It checks the WAV file first, so a missing or refused
 * file is reported even for a slot the scenario never asked for.
 */
#include "host/run/silent_slot_reason.h"

#include "host/check/wave_check.h"

namespace kob::host {

std::string silentSlotReason(const SlotConfig& slot, bool asked) {
    const WaveCheck check = checkWave(slot.wav);
    switch (check.verdict) {
    case WaveCheck::Verdict::Missing:
        return "WAV file not found: " + slot.wav;
    case WaveCheck::Verdict::Refused:
        return slot.wav + ": " + check.reason();
    case WaveCheck::Verdict::Plays:
        break;
    }
    if (!asked) return "not asked: the scenario never sets " + slot.variable;
    return "the module got no sound buffer for it, though its WAV file plays: a DirectSound call failed";
}

}  // namespace kob::host
