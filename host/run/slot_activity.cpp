/*
 * Works out which slot each new backend buffer belongs to, and counts what the slots' sounds do.
 * During an update, moduleRead logs each variable read. afterUpdate then matches the new buffers
 * to slots by source file and by the last read before each buffer was made, clears the log, and
 * polls for starts and stops. afterRender polls again for ends and loop wraps. seen_ carries each
 * slot's last poll from one call to the next, so every count compares against the state the
 * previous poll left.
 */
#include "host/run/slot_activity.h"

namespace kob::host {

SlotActivity::SlotActivity(const Backend& backend, const PanelHost& host, std::vector<SlotConfig> slots)
    : backend_(backend), host_(host), seen_(slots.size()), seenAfterUpdate_(slots.size()) {
    slots_.reserve(slots.size());
    for (auto& config : slots) slots_.push_back(SlotSummary{std::move(config), {}, 0, 0, 0, 0, false, {}});
}

void SlotActivity::moduleRead(LvarId variable) { reads_.push_back({backend_.newestBuffer(), variable}); }

std::optional<LvarId> SlotActivity::readBefore(BufferId buffer) const {
    std::optional<LvarId> last;
    for (const Read& read : reads_) {
        // newestBuffer never decreases along the log, so the first read at or past the buffer's id
        // came after it was made. For example, reads logged at newest 3, 3, 4 with buffer 4 return
        // the second read.
        if (read.newestBuffer >= buffer) break;  // read after the buffer was made
        last = read.variable;
    }
    return last;
}

std::optional<std::size_t> SlotActivity::waitingSlot(const std::string& file, std::optional<LvarId> variable) const {
    if (file.empty()) return std::nullopt;
    std::optional<std::size_t> byFileOnly;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        // A slot that already holds a buffer is passed over, so a second buffer from the same file
        // goes to the next slot naming that file.
        if (slots_[i].buffer || slots_[i].config.wav != file) continue;
        // A slot whose variable matches returns at once. When no variable is known, the first slot
        // matching the file wins.
        if (!variable || host_.findLvar(slots_[i].config.variable) == *variable) return i;
        // The lowest slot matching by file alone is kept as a fallback for when no slot's variable
        // matches.
        if (!byFileOnly) byFileOnly = i;
    }
    return byFileOnly;
}

void SlotActivity::afterUpdate() {
    // Most updates create no buffer: the live ones are only looked through when one is new.
    if (backend_.newestBuffer() > lastBuffer_) {
        for (const auto& buffer : backend_.buffers()) {
            // lastBuffer_ moves past every new id, probes included, so no buffer is looked at
            // twice.
            if (buffer.id <= lastBuffer_) continue;
            lastBuffer_ = buffer.id;
            if (buffer.probe) continue;
            if (const auto slot = waitingSlot(buffer.sourcePath, readBefore(buffer.id)))
                slots_[*slot].buffer = buffer.id;
        }
    }
    // A read only matters for buffers created in the same update.
    reads_.clear();
    poll(false, 0, 0);
}

void SlotActivity::afterRender(std::uint64_t renderedFrames, std::uint32_t deviceRate) {
    poll(true, renderedFrames, deviceRate);
}

void SlotActivity::poll(bool afterRender, std::uint64_t renderedFrames, std::uint32_t deviceRate) {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        auto& slot = slots_[i];
        if (!slot.buffer) continue;
        const auto buffer = backend_.buffer(*slot.buffer);
        Seen now{};
        // When the backend no longer has the buffer, the slot reads as all false. After an update,
        // that counts as a stop.
        if (buffer) now = Seen{buffer->playing, buffer->looping, buffer->positionBytes, buffer->silent};
        Seen& before = seen_[i];
        // This view is kept separately so that a sound which starts and finishes within one render
        // is still visible to stateAfterUpdate.
        if (!afterRender) seenAfterUpdate_[i] = now;
        if (!afterRender) {
            // An update starts and stops sounds.
            if (now.playing && !before.playing) ++slot.started;
            if (!now.playing && before.playing) ++slot.stopped;
        } else if (buffer && before.playing) {
            // A render plays them: a played-once sound may end, a loop wraps.
            if (!now.playing && !before.looping) {
                // Only a sound that was not looping counts as ended. A loop that stops here counts
                // as nothing.
                ++slot.ended;
            } else if (now.playing && now.looping && buffer->sizeBytes > 0 && deviceRate > 0) {
                // The bytes the buffer advanced during the render. For example, 1024 device frames
                // at 44100 Hz, with a 22050 Hz buffer and blockAlign 2, gives 1024 bytes.
                const double advance = static_cast<double>(renderedFrames) * buffer->samplesPerSecond / deviceRate *
                                       buffer->blockAlign;
                // For example, with size 512, a previous position of 100 and an advance of 1024,
                // (100 + 1024) / 512 gives 2 wraps.
                if (advance > buffer->sizeBytes)  // shorter than a frame: several wraps per render
                    slot.looped += static_cast<unsigned>((before.position + advance) / buffer->sizeBytes);
                else if (now.position < before.position)
                    ++slot.looped;
            }
        }
        // Updated after both polls, so a render compares against the state the update left.
        before = now;
    }
}

std::optional<BufferId> SlotActivity::bufferOf(int slot) const {
    if (slot < 0 || static_cast<std::size_t>(slot) >= slots_.size()) return std::nullopt;
    return slots_[static_cast<std::size_t>(slot)].buffer;
}

SlotPlayState SlotActivity::state(std::size_t slot) const {
    return slot < seen_.size() ? stateOf(seen_[slot]) : SlotPlayState::Idle;
}

SlotPlayState SlotActivity::stateAfterUpdate(std::size_t slot) const {
    return slot < seenAfterUpdate_.size() ? stateOf(seenAfterUpdate_[slot]) : SlotPlayState::Idle;
}

// Silence is checked before looping, so a muted loop reports Muted.
SlotPlayState SlotActivity::stateOf(const Seen& seen) {
    if (!seen.playing) return SlotPlayState::Idle;
    if (seen.silent) return SlotPlayState::Muted;
    return seen.looping ? SlotPlayState::Looping : SlotPlayState::PlayingOnce;
}

}  // namespace kob::host
