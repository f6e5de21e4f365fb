// What DirectSound does with a WAV file's format and data size, in words for
// a designer: why it refuses them, or what is worth knowing about a format it
// takes. The verdict itself comes from the buffer rules the portable
// DirectSound applies (kob_platform/buffer_rules.h).
#pragma once

#include <optional>
#include <vector>

#include "host/check/finding.h"
#include "kob_platform/win32.h"

namespace kob::host {

// Why CreateSoundBuffer refuses a buffer of `bufferBytes` bytes in `format`
// (the record as the module's reader hands it over), with what to do
// instead; nothing when it accepts them.
std::optional<Remark> formatRefusal(const WAVEFORMATEX& format, DWORD bufferBytes);

// For an accepted format: what the designer should know about how it is
// heard (a width the mixer cannot read, channels left out, a rate the bench
// plays slower), each on its own; none when there is nothing to say.
std::vector<Remark> formatNotes(const WAVEFORMATEX& format);

}  // namespace kob::host
