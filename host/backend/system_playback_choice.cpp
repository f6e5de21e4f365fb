// The Windows build's two ways of playing: heard through the system's
// DirectSound, or rendered offline by the bench's mixer in its place.
#include <stdexcept>

#include "host/backend/system_backend.h"
#include "host/backend/system_mixer_backend.h"

namespace kob::host {
namespace {

Playback chosen = Playback::Heard;
bool used = false;

}  // namespace

bool offersPlayback(Playback) { return true; }

void choosePlayback(Playback playback) {
    // The module is loaded with its imports pointed one way or the other.
    if (used && playback != chosen) throw std::logic_error("the playback is chosen before the backend is used");
    chosen = playback;
}

Backend& backend() {
    static SystemBackend heard;
    static SystemMixerBackend rendered;
    used = true;
    if (chosen == Playback::Rendered) return rendered;
    return heard;
}

}  // namespace kob::host
