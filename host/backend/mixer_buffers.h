// The portable mixer's buffers and faults in the backend's terms, for both
// backends that play into it: the portable platform's, and the Windows
// bench's offline one that puts the mixer in place of the system's
// DirectSound.
#pragma once

#include <optional>
#include <vector>

#include "host/backend/backend.h"

namespace kob::host {

std::vector<BufferView> mixerBuffers();
std::optional<BufferView> mixerBuffer(BufferId id);
BufferId newestMixerBuffer();
void injectMixerFault(const PlatformFault& fault);

}  // namespace kob::host
