// Stop all, the simulator's published values, and muting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/simulator_memory.h"
#include "kob_platform/control.h"
#include "sound_fixture.h"

namespace kob::test {
namespace {

// Adds the setup and the SetVolume queries that the stop and mute tests share.
class GlobalSoundControls : public SoundFixture {
protected:
    // Sets up three slots on one tone: slot 0 at the default level, slot 1 at level 90 (-1000) and
    // slot 2 at the default level.
    void startTwoSounds(const std::string& config = "") {
        const auto tone = writeTone("tone.wav");
        startWithSounds({tone, tone + ",90", tone}, config);
    }
    // Counts the SetVolume calls recorded for the slot's buffer.
    int setVolumeCalls(int slot) const {
        int n = 0;
        for (const auto& c : calls(slot)) n += c.method == "SetVolume";
        return n;
    }
    // Gives the first argument of the last SetVolume recorded for the slot, or nothing if there
    // was none.
    std::optional<std::int64_t> lastSetVolume(int slot) const {
        std::optional<std::int64_t> v;
        for (const auto& c : calls(slot))
            if (c.method == "SetVolume") v = c.args.at(0);
        return v;
    }
};

TEST_F(GlobalSoundControls, StopVariableAboveZeroStopsEveryPlayingSound) {
    startTwoSounds();
    command(0, 1);
    command(1, 2);
    update();
    set("kob_stop_sounds", 0.5);
    // Any value above zero stops the sound, even 0.5. Playing slots are stopped, rewound and
    // cleared, and the stop variable is then reset to 0.
    update();
    for (int i : {0, 1}) {
        EXPECT_FALSE(buffer(i)->playing) << i;
        EXPECT_EQ(buffer(i)->positionBytes, 0u) << "rewound";
        EXPECT_EQ(slot(i).started, 0) << i;
        EXPECT_EQ(slotValue(i), 0.0) << i;
    }
    EXPECT_EQ(slot(1).playMode, 2) << "stop-all leaves the play mode";
    EXPECT_EQ(var("kob_stop_sounds"), 0.0);
}

TEST_F(GlobalSoundControls, StopVariableAtZeroOrBelowDoesNothing) {
    for (double request : {-1.0, 0.0}) {
        TearDown();
        SetUp();
        startTwoSounds();
        command(1, 2);
        update();
        set("kob_stop_sounds", request);
        // Clearing the log here means any Set recorded below comes from this update alone.
        host->lvarCalls.clear();
        update();
        EXPECT_TRUE(buffer(1)->playing) << request;
        EXPECT_EQ(var("kob_stop_sounds"), request) << "keeps its value";
        for (const auto& call : host->lvarCalls)
            EXPECT_FALSE(call.kind == host::LvarCall::Kind::Set && call.name == "kob_stop_sounds");
    }
}

// play(0.2) runs past the end of the tone, so slot 0 has stopped but still has started=1. Stop-all
// touches only buffers that are playing, so this slot keeps its state and its command 7 for the
// normal cycle.
TEST_F(GlobalSoundControls, StopLeavesAnEndedSlotForTheNextCycle) {
    startTwoSounds();
    command(0, 1);
    update();
    play(0.2);
    command(0, 7);  // nothing for the cycle to do this update
    set("kob_stop_sounds", 1);
    update();
    EXPECT_EQ(slot(0).started, 1) << "not playing: skipped";
    EXPECT_EQ(slotValue(0), 7.0);
    EXPECT_EQ(var("kob_stop_sounds"), 0.0);
}

// The reset happens even when nothing plays. With MaxSounds=0 the stop slot is slot 0, and it
// follows the name given by LvarStop.
TEST_F(GlobalSoundControls, StopWithNothingPlayingOrNoSlotsStillResets) {
    startTwoSounds();
    set("kob_stop_sounds", 3);
    update();
    EXPECT_EQ(var("kob_stop_sounds"), 0.0);

    TearDown();
    SetUp();
    startWithIni("[Config]\nMaxSounds=0\nLvarStop=halt\n");
    set("halt", 1);
    update();
    EXPECT_EQ(var("halt"), 0.0);
}

TEST_F(GlobalSoundControls, StopClearsASlotWithoutABufferWithoutBufferCalls) {
    const auto junk = dir.write("junk.wav", "not a wave").string();
    startWithSounds({junk});
    command(0, 1);
    update();
    // started is forced by hand because this slot has no buffer. Stop-all clears it without
    // logging any audio call.
    slot(0).started = 1;
    set("kob_stop_sounds", 1);
    clearCalls();
    update();
    EXPECT_EQ(slot(0).started, 0);
    EXPECT_EQ(slotValue(0), 0.0);
    EXPECT_TRUE(platform::audioCallLog().empty());
}

// The simulator is found during one update, and its values are published only from the next one.
// Until then, simSoundState stays -1.
TEST_F(GlobalSoundControls, SimulatorFoundLaterPublishesFromTheFollowingUpdate) {
    host->registerLvar("time_of_day");
    startTwoSounds();
    update();
    EXPECT_EQ(state().globalModule, nullptr);

    simulatorPresent(1, 3);
    update();
    EXPECT_NE(state().globalModule, nullptr) << "found in this update";
    EXPECT_EQ(var("time_of_day"), 0.0) << "but nothing published yet";
    EXPECT_EQ(var("kob_sound_indicator"), 0.0);
    EXPECT_EQ(state().simSoundState, -1);

    update();
    EXPECT_EQ(var("time_of_day"), 3.0);
    EXPECT_EQ(var("kob_sound_indicator"), 1.0);
    EXPECT_EQ(state().simSoundState, 1);

    simulatorMemory[timeOfDayOffset] = 250;
    simulatorSoundState(256);
    update();
    EXPECT_EQ(var("time_of_day"), 250.0);
    // The indicator takes only the lowest byte of 256, which is 0. The silence decision uses the
    // whole word, which is nonzero.
    EXPECT_EQ(var("kob_sound_indicator"), 0.0) << "the lowest byte of 256";
    EXPECT_EQ(state().simSoundState, 256);
    EXPECT_EQ(state().silenceRequested, 0) << "the whole word is nonzero: no silence";
}

TEST_F(GlobalSoundControls, SoundOffMutesAndSoundOnGivesEachSlotItsLevel) {
    simulatorPresent(1);
    startTwoSounds();
    update();
    command(0, 2);
    command(1, 2);
    update();
    EXPECT_EQ(buffer(1)->volume, -1000);

    // Sound state 0 mutes: every buffer goes to -10000 but keeps playing.
    simulatorSoundState(0);
    update();
    EXPECT_EQ(state().muted, 1);
    EXPECT_EQ(buffer(0)->volume, -10000);
    EXPECT_EQ(buffer(1)->volume, -10000);
    EXPECT_TRUE(buffer(0)->playing) << "muting only lowers the level";

    set("kob_vorlo_volume", 97.493);  // -250.7
    // Level 97.493 gives (97.493 - 100) * 100 = -250.7. While muted, the buffer stays at -10000.
    command(1, 3);
    update();
    EXPECT_EQ(buffer(1)->volume, -10000) << "sound off: the new level waits";

    simulatorSoundState(1);
    update();
    EXPECT_EQ(state().muted, 0);
    EXPECT_EQ(buffer(0)->volume, 0);
    // When sound comes back, each slot gets its own stored level: slot 0 goes back to 0, and slot
    // 1 gets -250 after truncation.
    EXPECT_EQ(buffer(1)->volume, -250) << "truncated toward zero";
}

TEST_F(GlobalSoundControls, StillProbeMeansPausedAndMutes) {
    simulatorPresent(1);
    startTwoSounds();
    update();
    command(0, 2);
    update();
    // A paused host is detected through the probe and mutes the same way sound off does.
    host->setPaused(true);
    update();
    EXPECT_EQ(state().muted, 1);
    EXPECT_EQ(buffer(0)->volume, -10000);

    // A slot loaded while muted follows the first-use rule and is not silenced.
    command(2, 2);
    update();
    EXPECT_EQ(buffer(2)->volume, 0);
    EXPECT_EQ(state().muted, 1);

    host->setPaused(false);
    update();
    EXPECT_EQ(state().muted, 0);
    EXPECT_EQ(buffer(0)->volume, 0);
}

// The host is paused before any update has run, so the very first service call already sees the
// probe at 0 and mutes.
TEST_F(GlobalSoundControls, ProbeAtZeroInTheFirstUpdateCountsAsAPause) {
    startTwoSounds();
    host->setPaused(true);
    service(6);
    EXPECT_EQ(state().muted, 1);
    EXPECT_EQ(state().lastProbeValue, 0.0);
}

// Slot 0 holds a file that is no WAV and gets no buffer, so muting makes exactly one
// SetVolume(-10000) call, on slot 1's buffer.
TEST_F(GlobalSoundControls, MutingPassesSlotsWithoutABuffer) {
    const auto junk = dir.write("junk.wav", "not a wave").string();
    const auto tone = writeTone("tone.wav");
    startWithSounds({junk, tone});
    command(0, 1);
    command(1, 2);
    update();
    host->setPaused(true);
    clearCalls();
    update();
    std::vector<platform::BufferId> silenced;
    for (const auto& c : platform::audioCallLog())
        if (c.method == "SetVolume" && c.args.at(0) == -10000) silenced.push_back(c.buffer);
    EXPECT_EQ(silenced, std::vector<platform::BufferId>{*bufferId(1)});
}

}  // namespace
}  // namespace kob::test
