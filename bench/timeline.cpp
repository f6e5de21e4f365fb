/*
 * Records, frame by frame, each slot's play-state intervals, the writes to its variable and the
 * mix level. The first afterFrame sizes the tracks from the slot list, and later frames index
 * slots by the same positions. Segments and marks stay numbered by slot until timeline() gives
 * each shown slot its row. It also closes any sound still going at end_.
 */
#include "timeline.h"

#include <algorithm>

#include "host/run/audio_level.h"

namespace kob::bench {

TimelineRecorder::TimelineRecorder(double framesPerSecond) : frameSeconds_(1.0 / framesPerSecond) {}

void TimelineRecorder::afterFrame(const host::FrameReport& report) {
    const auto& slots = report.slots.slots();
    if (tracks_.empty()) {
        tracks_.resize(slots.size());
        for (std::size_t i = 0; i < slots.size(); ++i) {
            tracks_[i].variable = slots[i].config.variable;
            tracks_[i].shown = slots[i].config.named;
        }
    }
    const double now = report.time;
    const auto& writes = report.host.writeCounts();
    const auto& moduleWrites = report.host.moduleWriteCounts();
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        Track& track = tracks_[i];
        if (slots[i].buffer) track.shown = true;
        // A change that the update made happened at its time; one that came
        // while its frame played (a sound reaching its end) at the frame's end.
        const host::SlotPlayState updated = report.slots.stateAfterUpdate(i);
        const host::SlotPlayState state = report.slots.state(i);
        // If the state right after the update already equals the remembered one, the change came
        // while the frame played. It is then dated at the frame's end: at now = 2.0 and 60 fps,
        // changedAt is about 2.0167.
        const double changedAt = updated == track.state ? now + frameSeconds_ : now;
        if (state != track.state) {
            // Idle spans get no segment; only intervals of playing once, looping or muted are
            // stored.
            if (track.state != host::SlotPlayState::Idle)
                segments_.push_back({i, track.since, changedAt, track.state});
            track.state = state;
            track.since = changedAt;
        } else if (updated != state && updated != host::SlotPlayState::Idle) {
            // Started and ended within one frame.
            segments_.push_back({i, now, now + frameSeconds_, updated});
        }
        // The id is looked up each frame until found, so a variable that appears mid-run is
        // tracked from that frame on, with no marks before it.
        if (track.id < 0) track.id = report.host.findLvar(track.variable);
        if (track.id < 0) continue;
        const auto id = static_cast<std::size_t>(track.id);
        // Writes since the last frame: the module's are those it made through
        // its services; the rest came from the scenario.
        const std::uint64_t byModule = moduleWrites[id] - track.moduleWrites;
        // Both counters are cumulative, so this frame's writes are the differences from the
        // track's last totals. Totals of 7 and 3 after 5 and 2 give 2 writes, 1 by the module and
        // 1 by the panel.
        const std::uint64_t byPanel = writes[id] - track.writes - byModule;
        if (byPanel > 0) marks_.push_back({i, now, false});
        if (byModule > 0) marks_.push_back({i, now, true});
        if (byPanel + byModule > 0) track.shown = true;
        track.writes = writes[id];
        track.moduleWrites = moduleWrites[id];
    }
    if (!report.audio.empty())
        level_.emplace_back(now, std::max(Timeline::levelFloor, host::rmsDbfs(report.audio)));
    end_ = now + frameSeconds_;
}

void markSilentSlots(Timeline& timeline, const std::vector<host::SlotSummary>& slots) {
    for (std::size_t row = 0; row < timeline.rowSlots.size(); ++row) {
        const std::size_t slot = timeline.rowSlots[row];
        if (slot >= slots.size() || slots[slot].buffer || !slots[slot].asked) continue;
        // The failure sits at the row's first scenario write, or at the end when there was none.
        double first = timeline.end;
        for (const Timeline::Mark& mark : timeline.marks)
            if (mark.row == row && !mark.byModule) first = std::min(first, mark.time);
        timeline.failures.push_back({row, first, slots[slot].silentReason});
    }
}

Timeline TimelineRecorder::timeline() const {
    Timeline t;
    t.end = end_;
    t.level = level_;
    std::vector<std::size_t> rowOf(tracks_.size(), 0);
    std::vector<bool> shown(tracks_.size(), false);
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        if (!tracks_[i].shown) continue;
        shown[i] = true;
        rowOf[i] = t.rows.size();
        t.rows.push_back(tracks_[i].variable);
        t.rowSlots.push_back(i);
    }
    for (const Timeline::Segment& s : segments_)
        if (shown[s.row]) t.segments.push_back({rowOf[s.row], s.from, s.to, s.state});
    // Sounds still going at the last frame get a segment to end_ here, leaving the recorder's own
    // state untouched.
    for (std::size_t i = 0; i < tracks_.size(); ++i)
        if (shown[i] && tracks_[i].state != host::SlotPlayState::Idle)
            t.segments.push_back({rowOf[i], tracks_[i].since, end_, tracks_[i].state});
    for (const Timeline::Mark& m : marks_)
        if (shown[m.row]) t.marks.push_back({rowOf[m.row], m.time, m.byModule});
    return t;
}

}  // namespace kob::bench
