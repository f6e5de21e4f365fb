// What DirectSound plays, heard: the buffer player (tools/probes/
// buffer_player.cpp) plays every sample format and channel count, then one
// sound through volumes, pans and buffer states, on Wine's DirectSound (the
// Windows build, recorded from the sound server) and on the portable one
// (the native build, rendered). The recording must match the render level
// for level, per channel, each stretch between two script lines aligned on
// its own (level_profile.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "level_profile.h"
#include "playback_corpus.h"
#include "temp_dir.h"
#include "wine_environment.h"

namespace kob::test::wine {
namespace {

class PlaybackAgainstWine : public ::testing::TestWithParam<WindowsBuild> {};

TEST_P(PlaybackAgainstWine, EveryFormatLevelPanAndStateSoundsAsWinePlaysIt) {
    const WindowsBuild& build = GetParam();
    KOB_REQUIRE_WINE(build);
    const std::filesystem::path player = build.probe("buffer_player.exe");
    KOB_REQUIRE_WINDOWS_BUILD(player, build.preset);

    TempDir folder;
    const PlaybackScript script = playbackScript();
    for (const PlaybackFile& file : script.files) folder.write(file.name, file.bytes);
    folder.write("playback.txt", script.text);
    const auto recording = folder.path() / "playback-wine.raw";
    const auto render = folder.path() / "playback-native.wav";
    {
        OwnEnvironment environment(folder.path() / "environment");
        ASSERT_TRUE(environment.started());
        ASSERT_EQ(environmentCommand("record-start", environment.state(), {recording.string(), "2"}), 0);
        const int played = runWindows(environment.state(), folder.path(), player, {"playback.txt"});
        ASSERT_EQ(environmentCommand("record-stop", environment.state()), 0);
        EXPECT_EQ(played, 0) << "a DirectSound call failed under Wine";
        EXPECT_TRUE(environment.stop()) << "the Wine environment left processes running";
    }
    ASSERT_EQ(runNative(folder.path(), KOB_NATIVE_BUFFER_PLAYER, {"playback.txt", render.string()}), 0);

    // To listen to both: KOB_WINE_RECORDINGS=/some/folder keeps them there.
    if (const char* keep = std::getenv("KOB_WINE_RECORDINGS")) {
        std::filesystem::create_directories(keep);
        for (const auto& file : {recording, render})
            std::filesystem::copy_file(file, std::filesystem::path(keep) / (build.name + "-" + file.filename().string()),
                                       std::filesystem::copy_options::overwrite_existing);
    }
    // Levels are compared down to -72 dBFS, so that the quietest volume
    // step (-60 dB on a tone at -9 dBFS) is measured, not only found quiet.
    LevelLimits limits;
    limits.comparedAboveDbfs = -72.0;
    limits.silentBelowDbfs = -80.0;
    const LevelComparison comparison =
        compareLevels(readWaveFile(render), readRawRecording(recording),
                      stretchesOfTimedLines(readLines(folder.path() / "playback.txt"), "playback.txt",
                                            [](const std::string& verb) { return verb != "load"; }),
                      limits);
    std::printf("playback: %zu windows of 100 ms; %zu level checks, largest deviation %.2f dB; %zu silence checks; "
                "%zu skipped at transitions and %zu at short silences\n",
                comparison.windows, comparison.levelChecks, comparison.largestDeviationDb, comparison.silenceChecks,
                comparison.skippedTransitions, comparison.skippedShortSilences);
    EXPECT_GT(comparison.levelChecks, 200u) << "too little of the playback was compared";
    for (const auto& mismatch : comparison.mismatches) ADD_FAILURE() << mismatch;
}

INSTANTIATE_TEST_SUITE_P(OnWindowsBuild, PlaybackAgainstWine, ::testing::ValuesIn(windowsBuilds()),
                         WindowsBuildName{});

}  // namespace
}  // namespace kob::test::wine
