/*
 * Models one update of the sound gauge against a ReferenceMixer. update visits every slot in
 * order, decodes each slot's variable into a command and a pan, and runs the load, play, stop or
 * volume step for it. After the slots it handles a stop-all request, reads the simulator's values
 * and then mutes or unmutes. Named variables live in a map, and reading a missing one creates it
 * at 0. The simulator is read after the slots, so slot steps see the sound state of the previous
 * update, or -1 before any. Restore waits draw on one budget per update that all slots share.
 */
#include "reference_control.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kob::test {

namespace {

const std::string volumePlayedVar = "kob_volume_played";
// The module's restore loop: passes of two Restore calls, at most this many.
constexpr int restorePasses = 100;
// A Restore that reports the buffer still lost is followed by a wait of 10 ms,
// out of 30 ms per update for all slots together; a pass that finds them spent
// does not wait and is the last.
constexpr std::uint32_t restoreWait = 10;
constexpr std::uint32_t restoreWaitPerUpdate = 30;

}  // namespace

ReferenceControl::ReferenceControl(Settings settings, std::vector<Slot> slots, ReferenceMixer& mixer)
    : settings_(std::move(settings)), slots_(std::move(slots)), mixer_(mixer) {}

// For example, -7500.9 becomes -7500. NaN gives 0, and values past the 32-bit range clamp to its
// ends.
LONG ReferenceControl::truncated(double level) {
    // Toward zero, held within 32 bits.
    if (std::isnan(level)) return 0;
    if (level <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    if (level >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    return static_cast<LONG>(std::trunc(level));
}

bool ReferenceControl::isPlaying(std::size_t i) {
    if (slots_[i].buffer == 0) return true;
    // A status that cannot be read counts as not playing.
    return (mixer_.getStatus(slots_[i].buffer).value_or(0) & DSBSTATUS_PLAYING) != 0;
}

std::int32_t ReferenceControl::currentLevel(std::size_t i) {
    const Slot& s = slots_[i];
    // Without a buffer the slot's own level is reported.
    const LONG attenuation = s.buffer ? mixer_.getVolume(s.buffer) : truncated(s.volume);
    // An attenuation of -5000 reports 50. An attenuation of -5050 also reports 50, because integer
    // division truncates toward zero.
    return reportedLevel(attenuation);
}

void ReferenceControl::update(const Simulator& simulator) {
    // The wait budget and the waited total start over on each update, so one update holds at most
    // three 10 ms waits across all slots.
    restoreWaitLeft_ = restoreWaitPerUpdate;
    sleptThisUpdate_ = 0;
    for (std::size_t i = 0; i < slots_.size(); ++i) visit(i);
    stopAll();
    readSimulator(simulator);
    updateMuting(simulator);
}

void ReferenceControl::visit(std::size_t i) {
    Slot& s = slots_[i];
    const double value = var(s.variable);
    if (std::isnan(value)) return;
    // The integer part splits as sign times (pan times 100 plus command). For example, 502.9 gives
    // command 2 and pan 5, and -1203 gives command 3 and pan -12.
    const double whole = std::trunc(value);
    if (whole < -2147483648.0 || whole > 2147483647.0) return;
    const auto v = static_cast<std::int64_t>(whole);
    const std::int64_t magnitude = v < 0 ? -v : v;
    const auto command = static_cast<std::int32_t>(magnitude % 100);
    const auto pan = static_cast<std::int32_t>(v < 0 ? -(magnitude / 100) : magnitude / 100);
    s.command = command;
    // The command is stored even when it is above 4, and such values then do nothing.
    if (command > 4) return;
    if (command == 0) {
        stopSound(i);
        return;
    }
    // A Missing file leaves loaded at 0, so firstUse runs again on every later visit with a
    // nonzero command.
    if (s.loaded == 0) firstUse(i, command);
    if (s.loaded != 1) return;
    switch (command) {
        case 1: playOnce(i, pan); break;
        case 2: playLoop(i, pan); break;
        case 3: applyVolume(i); break;
        case 4: reportVolume(i); break;
        default: break;
    }
}

void ReferenceControl::firstUse(std::size_t i, std::int32_t command) {
    Slot& s = slots_[i];
    if (s.file == WavFile::Missing) {
        s.started = 0;
        var(s.variable) = settings_.errorFlag;
        return;
    }
    s.loaded = 1;
    loadSlot(i);
    if (!s.buffer) return;
    const LONG level = truncated(s.volume);
    // Commands 1 and 2 get the configured level only when the last sound state read is 1, and the
    // minimum when it is 0. For any other state, such as the -1 before the first read, the volume
    // is left alone. Command 3 sets nothing here.
    if (command == 1 || command == 2) {
        if (simSoundState_ == 1) mixer_.setVolume(s.buffer, level);
        else if (simSoundState_ == 0) mixer_.setVolume(s.buffer, DSBVOLUME_MIN);
    } else if (command == 4) {
        mixer_.setVolume(s.buffer, simSoundState_ == 1 ? level : DSBVOLUME_MIN);
    }
}

void ReferenceControl::loadSlot(std::size_t i) {
    Slot& s = slots_[i];
    if (s.file != WavFile::Valid) return;  // the wave reader refuses it: no buffer
    s.buffer = mixer_.create(s.dataBytes);
    fill(i);
}

// Returns false only when the lock fails. The unlock covers the same byte count as the lock.
bool ReferenceControl::fill(std::size_t i) {
    const Slot& s = slots_[i];
    // The whole data chunk is read and the file rewound before the Lock.
    if (FAILED(mixer_.lock(s.buffer, s.dataBytes))) return false;
    mixer_.unlock(s.buffer, s.dataBytes);
    return true;
}

HRESULT ReferenceControl::playSlot(std::size_t i, bool looping) {
    const platform::BufferId b = slots_[i].buffer;
    if (!b) return E_FAIL;
    // A lost buffer is restored and refilled before it plays; a status that
    // cannot be read, a restore that never succeeds or a failed refill stop
    // the start.
    const auto status = mixer_.getStatus(b);
    if (!status) return E_FAIL;
    if (*status & DSBSTATUS_BUFFERLOST) {
        bool restored = false;
        bool outOfTime = false;
        // Each pass calls restore twice. A wait is spent only when the first call reports the
        // buffer lost. Once the budget is under 10 ms, that pass is marked out of time, still
        // makes its second call, and ends the loop. For example, with 30 ms left, a buffer that
        // stays lost waits in passes one to three and fails in pass four; a second lost slot in
        // the same update then fails in its first pass.
        for (int pass = 0; pass < restorePasses && !restored && !outOfTime; ++pass) {
            if (mixer_.restore(b) == DSERR_BUFFERLOST) {
                outOfTime = restoreWaitLeft_ < restoreWait;
                if (!outOfTime) {
                    restoreWaitLeft_ -= restoreWait;
                    sleptThisUpdate_ += restoreWait;
                }
            }
            restored = mixer_.restore(b) == DS_OK;
        }
        if (!restored || !fill(i)) return E_FAIL;
    }
    return mixer_.play(b, looping ? DSBPLAY_LOOPING : 0);
}

void ReferenceControl::start(std::size_t i, std::int32_t pan, bool looping) {
    Slot& s = slots_[i];
    if (s.buffer) mixer_.setPan(s.buffer, pan);
    playSlot(i, looping);
    // The slot is marked started whatever playSlot returned, with playMode 2 for looping and 1 for
    // a single play.
    s.started = 1;
    s.playMode = looping ? 2 : 1;
    // For a buffer at -5000, kob_volume_played receives 50.
    var(volumePlayedVar) = currentLevel(i);
}

void ReferenceControl::stopSound(std::size_t i) {
    Slot& s = slots_[i];
    // Only loaded slots stop, so a command 0 before first use touches nothing.
    if (s.loaded != 1) return;
    if (isPlaying(i) && s.buffer) {
        mixer_.stop(s.buffer);
        // Rewinding to 0 makes the next play start from the beginning.
        mixer_.setCurrentPosition(s.buffer, 0);
    }
    s.started = 0;
    s.playMode = 0;
}

void ReferenceControl::playOnce(std::size_t i, std::int32_t pan) {
    Slot& s = slots_[i];
    // There are three cases. A finished single play writes 0 back to the variable, so the next
    // visit sees command 0. A slot that has not started is started. A slot still playing in loop
    // mode answers 2. A slot without a buffer counts as playing, so it never starts here.
    if (!isPlaying(i) && s.started == 1) {
        s.started = 0;
        s.playMode = 0;
        var(s.variable) = 0.0;
    } else if (!isPlaying(i) && s.started == 0) {
        start(i, pan, false);
    } else if (isPlaying(i) && s.playMode == 2) {
        var(s.variable) = 2.0;
    }
}

void ReferenceControl::playLoop(std::size_t i, std::int32_t pan) {
    // The sound is started whenever the buffer is not playing, so a loop that stopped starts again
    // on the next visit.
    if (!isPlaying(i)) start(i, pan, true);
}

void ReferenceControl::applyVolume(std::size_t i) {
    Slot& s = slots_[i];
    const double x = var(settings_.volumeVar);
    // NaN or a negative value means no request. With resetVolumeVar set, the -1 written below
    // keeps one request from being applied twice.
    if (std::isnan(x) || x < 0.0) return;
    // Maps 0..100 to -10000..0, in hundredths of a decibel. For example, 25 gives -7500, and
    // anything above 100 clamps to 0.
    const double y = (std::min(x, 100.0) - 100.0) * 100.0;
    if (simSoundState_ == 1 && s.buffer) mixer_.setVolume(s.buffer, truncated(y));
    // The level is stored even when it was not applied, so a later unmute restores it.
    s.volume = static_cast<float>(y);
    // The slot variable gets playMode, which replaces the command 3.
    var(s.variable) = s.playMode;
    if (settings_.resetVolumeVar != 0) var(settings_.volumeVar) = -1.0;
}

void ReferenceControl::reportVolume(std::size_t i) {
    Slot& s = slots_[i];
    var(settings_.volumeVar) = currentLevel(i);
    var(s.variable) = s.playMode;
}

void ReferenceControl::stopAll() {
    double& request = var(settings_.stopVar);
    // NaN, and any value at or below 0, requests nothing.
    if (!(request > 0.0)) return;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        if (s.loaded != 1 || !isPlaying(i)) continue;
        if (s.buffer) {
            mixer_.stop(s.buffer);
            mixer_.setCurrentPosition(s.buffer, 0);
        }
        s.started = 0;
        var(s.variable) = 0.0;
    }
    // Clearing the request makes each request act for a single update.
    var(settings_.stopVar) = 0.0;
}

void ReferenceControl::readSimulator(const Simulator& simulator) {
    var("time_of_day") = simulator.timeOfDay;
    // Only the low byte is shown, so a state of 0x101 shows 1.
    var("kob_sound_indicator") = simulator.soundState & 0xFF;
    // The stored state is used for muting in this update and by the slot steps of the next update.
    simSoundState_ = simulator.soundState;
}

void ReferenceControl::updateMuting(const Simulator& simulator) {
    bool silence = simSoundState_ == 0;
    // An unchanged probe value also counts as silence. lastProbe_ starts at 0, so a first probe of
    // 0 counts too.
    if (simulator.probe == lastProbe_) silence = true;
    lastProbe_ = simulator.probe;
    // Volumes change only when the muted state flips, so updates that keep the same state make no
    // mixer calls.
    if (muted_ == 0 && silence) {
        muted_ = 1;
        for (const Slot& s : slots_)
            if (s.loaded == 1 && s.buffer) mixer_.setVolume(s.buffer, DSBVOLUME_MIN);
    } else if (muted_ == 1 && !silence) {
        muted_ = 0;
        for (const Slot& s : slots_)
            if (s.loaded == 1 && s.buffer) mixer_.setVolume(s.buffer, truncated(s.volume));
    }
}

void ReferenceControl::shutdown() {
    for (Slot& s : slots_) {
        // Slots that were never loaded are skipped, including those with Missing files. The device
        // is released only after every slot has been handled.
        if (s.loaded != 1) continue;
        if (s.buffer) {
            if (mixer_.getStatus(s.buffer).value_or(0) & DSBSTATUS_PLAYING) mixer_.stop(s.buffer);
            mixer_.release(s.buffer);
            s.buffer = 0;
        }
        s.loaded = 0;
        s.started = 0;
        s.playMode = 0;
    }
    mixer_.releaseDevice();
}

}  // namespace kob::test
