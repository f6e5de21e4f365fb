/*
 * Tracks each slot's sound by polling the portable platform's buffers. afterUpdate gives buffers
 * created since the last call to waiting slots, then polls to count starts and stops. afterRender
 * polls again to count ends and loop wraps. seen_ holds each slot's last observation, whichever
 * call made it, so every count comes from comparing two consecutive polls.
 */
#include "host/backend/slot_activity.h"

#include "kob_platform/win32.h"

namespace kob::host {

SlotActivity::SlotActivity(std::vector<SlotConfig> slots) : seen_(slots.size()), seenAfterUpdate_(slots.size()) {
    slots_.reserve(slots.size());
    for (auto& config : slots) slots_.push_back(SlotSummary{std::move(config), {}, 0, 0, 0, 0});
}

std::optional<std::size_t> SlotActivity::waitingSlotNaming(const std::string& file) const {
    if (file.empty()) return std::nullopt;
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (!slots_[i].buffer && slots_[i].config.wav == file) return i;
    return std::nullopt;
}

void SlotActivity::afterUpdate() {
    for (const auto& info : platform::liveBuffers()) {
        // lastBuffer_ marks ids already handled; it advances even for probe buffers, which are
        // never given to a slot.
        if (info.id <= lastBuffer_) continue;
        lastBuffer_ = info.id;
        if (info.probe) continue;
        if (const auto slot = waitingSlotNaming(info.sourcePath)) slots_[*slot].buffer = info.id;
    }
    poll(false, 0, 0);
}

void SlotActivity::afterRender(std::uint64_t renderedFrames, std::uint32_t deviceRate) {
    poll(true, renderedFrames, deviceRate);
}

void SlotActivity::poll(bool afterRender, std::uint64_t renderedFrames, std::uint32_t deviceRate) {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        auto& slot = slots_[i];
        if (!slot.buffer) continue;
        const auto info = platform::bufferInfo(*slot.buffer);
        Seen now{};
        // A buffer the platform no longer reports reads as all false: an update then counts a
        // playing one as stopped, while a render counts nothing for it.
        if (info) now = Seen{info->playing, info->looping, info->positionBytes, info->volume <= DSBVOLUME_MIN};
        Seen& before = seen_[i];
        // Kept apart from seen_, which the render overwrites, so a sound shorter than one frame
        // still shows as playing after the update.
        if (!afterRender) seenAfterUpdate_[i] = now;
        if (!afterRender) {
            // An update starts and stops sounds.
            if (now.playing && !before.playing) ++slot.started;
            if (!now.playing && before.playing) ++slot.stopped;
        } else if (info && before.playing) {
            // A render plays them: a played-once sound may end, a loop wraps.
            if (!now.playing && !before.looping) {
                ++slot.ended;
            } else if (now.playing && now.looping && info->sizeBytes > 0 && deviceRate > 0) {
                // Bytes of the buffer played during the render: 735 device frames at 44100 Hz of a
                // 22050 Hz buffer with 4-byte blocks is 735 * 22050 / 44100 * 4 = 1470 bytes.
                const double advance = static_cast<double>(renderedFrames) * info->format.nSamplesPerSec /
                                       deviceRate * info->format.nBlockAlign;
                // For example, a 1000-byte loop at position 800 with 1470 bytes played wraps (800
                // + 1470) / 1000 = 2 times.
                if (advance > info->sizeBytes)  // shorter than a frame: several wraps per render
                    slot.looped += static_cast<unsigned>((before.position + advance) / info->sizeBytes);
                else if (now.position < before.position)
                    ++slot.looped;
            }
        }
        before = now;
    }
}

std::optional<platform::BufferId> SlotActivity::bufferOf(int slot) const {
    if (slot < 0 || static_cast<std::size_t>(slot) >= slots_.size()) return std::nullopt;
    return slots_[static_cast<std::size_t>(slot)].buffer;
}

SlotPlayState SlotActivity::state(std::size_t slot) const {
    // An index past the slots reads as Idle rather than failing.
    return slot < seen_.size() ? stateOf(seen_[slot]) : SlotPlayState::Idle;
}

SlotPlayState SlotActivity::stateAfterUpdate(std::size_t slot) const {
    return slot < seenAfterUpdate_.size() ? stateOf(seenAfterUpdate_[slot]) : SlotPlayState::Idle;
}

SlotPlayState SlotActivity::stateOf(const Seen& seen) {
    if (!seen.playing) return SlotPlayState::Idle;
    if (seen.silent) return SlotPlayState::Muted;
    return seen.looping ? SlotPlayState::Looping : SlotPlayState::PlayingOnce;
}

}  // namespace kob::host
