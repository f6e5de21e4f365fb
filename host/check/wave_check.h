// Whether the module can play a WAV file, and if not why: the checks of its
// WAV reader (RIFF WAVE, a "fmt " chunk of at least 16 bytes, a "data" chunk,
// searched for from a start inside the RIFF chunk's declared end as the reader
// computes it), of DirectSound's CreateSoundBuffer (the shared buffer rules,
// kob_platform/buffer_rules.h, put in words by format_verdict.h) and of the
// fill (the declared data lies within the file). A missing file is what the
// module answers with the ErrorFlag value; every other refusal leaves the
// slot silent. Where a size field misleads the reader, the reason says which
// and the sizes the header should have; a file that plays may still carry a
// note (channels not heard, samples not played as sound).
#pragma once

#include <string>
#include <vector>

#include "host/check/finding.h"

namespace kob::host {

struct WaveCheck {
    enum class Verdict { Plays, Missing, Refused } verdict = Verdict::Plays;
    // Why it does not play: one remark. For a file that plays, each thing
    // wrong with it all the same (channels not heard, a RIFF size or a chunk
    // running past the end of the file), or none.
    std::vector<Remark> remarks;
    // The remarks' words on one line, "; " between them: what to show for a
    // slot that stays silent.
    std::string reason() const;
};

// `path` as the module gets it: a Windows path, a relative one resolved from
// the working folder.
WaveCheck checkWave(const std::string& path);

}  // namespace kob::host
