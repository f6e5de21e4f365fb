// What each slot's sound did during a run, from the backend's view of the
// module's buffers: how often it started, wrapped round in a loop, reached
// its end or was stopped. Where the backend sees no buffers (the system's
// DirectSound) no buffer is attributed and nothing is counted.
//
// Which buffer is whose: the platform records, for each buffer, the WAV file
// the module had open when it created it (BufferView::sourcePath), since the
// module opens a slot's file, reads its format, creates the buffer and only
// then reads the data. A new buffer goes to the slot whose configured WAV
// path, as the module read it from the INI (slot_config.h), is that file. A
// slot whose file opens but does not load creates no buffer and so gets none.
//
// Two slots may name one file; then the module itself says which slot it is
// at. In every update it reads each slot's variable and, when the command
// asks for the sound the first time, loads that slot's file right after,
// before it reads any other variable. So the bench notes, at every variable
// the module reads (moduleRead), which buffer was the newest then: a new
// buffer belongs to the slot whose variable the module read last before
// creating it. Among slots naming the same file and the same variable, which
// nothing tells apart, the lowest without a buffer takes it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "host/backend/backend.h"
#include "host/panel/panel_host.h"
#include "host/run/slot_config.h"

namespace kob::host {

struct SlotSummary {
    SlotConfig config;
    std::optional<BufferId> buffer;
    unsigned started = 0;
    unsigned looped = 0;   // times a looping sound wrapped round to its start
    unsigned ended = 0;    // a sound played once reached its end
    unsigned stopped = 0;  // stopped during an update (a command, stop-all or a loss)
    bool asked = false;    // the scenario wrote its variable
    // Without a buffer at the end: why (host/run/silent_slot_reason.h).
    std::string silentReason;
};

// What a slot's sound is doing at the moment, from the backend's view of its
// buffer. Muted: playing at DSBVOLUME_MIN (-10000), which is how the module
// silences every loaded sound while the simulation is paused or its sound is
// off (a slot whose configured level is 0 shows the same).
enum class SlotPlayState { Idle, PlayingOnce, Looping, Muted };

class SlotActivity {
public:
    SlotActivity(const Backend& backend, const PanelHost& host, std::vector<SlotConfig> slots);

    // The module reads a variable (PanelHost::onModuleRead).
    void moduleRead(LvarId variable);
    // After an update: new buffers attributed; starts and stops counted.
    void afterUpdate();
    // After the frame's audio has been rendered: loops and ends counted.
    void afterRender(std::uint64_t renderedFrames, std::uint32_t deviceRate);

    std::optional<BufferId> bufferOf(int slot) const;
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
        std::uint32_t position = 0;
        bool silent = false;  // at DSBVOLUME_MIN
    };
    struct Read {
        BufferId newestBuffer;  // when the module read it
        LvarId variable;
    };
    // The variable the module read last before creating `buffer`, if any.
    std::optional<LvarId> readBefore(BufferId buffer) const;
    // The lowest slot without a buffer whose WAV path is `file` and, when
    // known, whose variable is `variable`.
    std::optional<std::size_t> waitingSlot(const std::string& file, std::optional<LvarId> variable) const;
    void poll(bool afterRender, std::uint64_t renderedFrames, std::uint32_t deviceRate);
    static SlotPlayState stateOf(const Seen& seen);

    const Backend& backend_;
    const PanelHost& host_;
    std::vector<Read> reads_;  // since the last update ended
    std::vector<SlotSummary> slots_;
    std::vector<Seen> seen_;
    std::vector<Seen> seenAfterUpdate_;
    BufferId lastBuffer_ = 0;
};

}  // namespace kob::host
