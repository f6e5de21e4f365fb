// What each slot's sound did during a run, from the portable mixer's view of
// the module's buffers: how often it started, wrapped round in a loop, reached
// its end or was stopped. Under Windows no buffer is seen, attributed or counted.
//
// Which buffer is whose: the platform records, for each buffer, the WAV file
// the module had open when it created it (BufferInfo::sourcePath), since the
// module opens a slot's file, reads its format, creates the buffer and only
// then reads the data. A new buffer goes to the slot whose configured WAV
// path, as the module read it from the INI (slot_config.h), is that file. A
// slot whose file opens but does not load creates no buffer and so gets none.
//
// Two slots may name one file. The module loads each slot at most once, and
// visits the slots in ascending order in every update, so the buffer goes to
// the lowest slot naming the file that has none yet. The module's own slot
// index cannot be recovered from what reaches the platform: the only thing
// that names a slot before its buffer is made is the read of its variable,
// which reaches the panel host with nothing to order it against the
// buffer's creation. So when the higher of two slots naming one file loads
// first, in an earlier update, the two swap their counts (they play the same
// sound).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kob_platform/audio_control.h"
#include "host/run/slot_config.h"

namespace kob::host {

struct SlotSummary {
    SlotConfig config;
    std::optional<platform::BufferId> buffer;
    unsigned started = 0;
    unsigned looped = 0;   // times a looping sound wrapped round to its start
    unsigned ended = 0;    // a sound played once reached its end
    unsigned stopped = 0;  // stopped during an update (a command, stop-all, a loss)
};

// What a slot's sound is doing at the moment, from the mixer's view of its
// buffer. Muted: playing at DSBVOLUME_MIN (-10000), which is how the module
// silences every loaded sound while the simulation is paused or its sound is
// off (a slot whose configured level is 0 shows the same).
enum class SlotPlayState { Idle, PlayingOnce, Looping, Muted };

class SlotActivity {
public:
    explicit SlotActivity(std::vector<SlotConfig> slots);

    // After the update: new buffers attributed; starts and stops counted.
    void afterUpdate();
    // After the frame's audio has been rendered: loops and ends counted.
    void afterRender(std::uint64_t renderedFrames, std::uint32_t deviceRate);

    std::optional<platform::BufferId> bufferOf(int slot) const;
    // As last polled (after an update or a render).
    SlotPlayState state(std::size_t slot) const;
    // As polled after the last update, before its frame was rendered: a sound
    // shorter than a frame is only seen here.
    SlotPlayState stateAfterUpdate(std::size_t slot) const;
    const std::vector<SlotSummary>& slots() const { return slots_; }

private:
    struct Seen {
        bool playing = false;
        bool looping = false;
        DWORD position = 0;
        bool silent = false;  // at DSBVOLUME_MIN
    };
    // The lowest slot without a buffer whose WAV path is `file`.
    std::optional<std::size_t> waitingSlotNaming(const std::string& file) const;
    void poll(bool afterRender, std::uint64_t renderedFrames, std::uint32_t deviceRate);
    static SlotPlayState stateOf(const Seen& seen);

    std::vector<SlotSummary> slots_;
    std::vector<Seen> seen_;
    std::vector<Seen> seenAfterUpdate_;
    platform::BufferId lastBuffer_ = 0;
};

}  // namespace kob::host
