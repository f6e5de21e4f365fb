// The fault table.
#include "audio_faults.h"

#include <algorithm>

namespace kob::platform {

// A zero count is dropped here, so every entry in the table has at least one use left.
void AudioFaults::add(AudioCall call, HRESULT code, std::uint32_t count, BufferId onlyBuffer) {
    if (count == 0) return;
    faults_.push_back({call, code, count, onlyBuffer});
}

// The buffer filter applies first. A CreateSoundBuffer call is also matched by a fault on
// CreateProbeBuffer or CreateOtherBuffer, chosen by whether the call is a probe.
bool AudioFaults::matches(const Fault& fault, AudioCall call, BufferId buffer, bool probe) noexcept {
    if (fault.onlyBuffer != anyBuffer && fault.onlyBuffer != buffer) return false;
    if (fault.call == call) return true;
    if (call != AudioCall::CreateSoundBuffer) return false;
    return probe ? fault.call == AudioCall::CreateProbeBuffer : fault.call == AudioCall::CreateOtherBuffer;
}

// The earliest matching fault wins. An endless fault is never counted down; any other is erased
// when its last use is taken, so a count of 2 fails two calls and then the call behaves normally.
std::optional<HRESULT> AudioFaults::take(AudioCall call, BufferId buffer, bool probe) {
    const auto found = std::find_if(faults_.begin(), faults_.end(),
                                    [&](const Fault& f) { return matches(f, call, buffer, probe); });
    if (found == faults_.end()) return std::nullopt;
    const HRESULT code = found->code;
    if (found->remaining != endlessCount && --found->remaining == 0) faults_.erase(found);
    return code;
}

}  // namespace kob::platform
