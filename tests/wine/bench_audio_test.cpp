// The demo under Wine, heard: kob-bench.exe drives the module of its build
// (the .gau under 32-bit Wine, the x64 DLL under wine64) on Wine's
// own DirectSound while the sound server's null sink is recorded in stereo,
// and the recording must match the native render of the same scenario level
// for level, per channel, tenth of a second by tenth of a second, each
// stretch between two of the scenario's events aligned on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "level_profile.h"
#include "temp_dir.h"
#include "wine_environment.h"

namespace kob::test::wine {
namespace {

class BenchUnderWine : public ::testing::TestWithParam<WindowsBuild> {};

TEST_P(BenchUnderWine, DemoSoundsAsTheNativeRenderDoes) {
    const WindowsBuild& build = GetParam();
    KOB_REQUIRE_WINE(build);
    const std::filesystem::path windowsBench = build.bench();
    const std::filesystem::path windowsModule = build.module();
    KOB_REQUIRE_WINDOWS_BUILD(windowsBench, build.preset);
    KOB_REQUIRE_WINDOWS_BUILD(windowsModule, build.preset);
    const std::filesystem::path scenario = KOB_DEMO_SCENARIO;
    const std::filesystem::path root = KOB_DEMO_ROOT;

    TempDir folder;
    const auto recording = folder.path() / "demo-wine.raw";
    const auto render = folder.path() / "demo-native.wav";
    {
        OwnEnvironment environment(folder.path() / "environment");
        ASSERT_TRUE(environment.started());
        ASSERT_EQ(environmentCommand("record-start", environment.state(), {recording.string(), "2"}), 0);
        const int played = runWindows(environment.state(), folder.path(), windowsBench,
                                      {"run", scenario.string(), "--quiet", "--root", root.string(), "--module",
                                       windowsModule.string()});
        ASSERT_EQ(environmentCommand("record-stop", environment.state()), 0);
        EXPECT_EQ(played, 0) << "the demo's expectations did not all hold under Wine";
        EXPECT_TRUE(environment.stop()) << "the Wine environment left processes running";
    }
    ASSERT_EQ(runNative(folder.path(), KOB_NATIVE_BENCH,
                        {"run", scenario.string(), "--quiet", "--root", root.string(), "--render", render.string()}),
              0);

    // To listen to both: KOB_WINE_RECORDINGS=/some/folder keeps them there.
    if (const char* keep = std::getenv("KOB_WINE_RECORDINGS")) {
        std::filesystem::create_directories(keep);
        for (const auto& file : {recording, render})
            std::filesystem::copy_file(file, std::filesystem::path(keep) / (build.name + "-" + file.filename().string()),
                                       std::filesystem::copy_options::overwrite_existing);
    }
    const StereoSound native = readWaveFile(render);
    const StereoSound wine = readRawRecording(recording);
    // Every scenario line that does something at its time (not an
    // expectation) begins a stretch.
    const std::vector<Stretch> stretches =
        stretchesOfTimedLines(readLines(scenario), scenario.filename().string(),
                              [](const std::string& verb) { return !verb.starts_with("expect"); });
    ASSERT_GT(stretches.size(), 10u) << "the demo's events were not found in " << scenario;
    const LevelComparison comparison = compareLevels(native, wine, stretches);
    const auto [earliest, latest] =
        std::minmax_element(comparison.offsetSeconds.begin(), comparison.offsetSeconds.end());
    std::printf("levels: %zu windows of 100 ms in %zu stretches; %zu level checks, largest deviation %.2f dB; "
                "%zu silence checks; %zu skipped at transitions and %zu at short silences (dropouts); Wine %.2f to %.2f s "
                "later than the render\n",
                comparison.windows, stretches.size(), comparison.levelChecks, comparison.largestDeviationDb,
                comparison.silenceChecks, comparison.skippedTransitions, comparison.skippedShortSilences, *earliest,
                *latest);
    std::printf("Wine later than the render, stretch by stretch (s):");
    for (const double offset : comparison.offsetSeconds) std::printf(" %.2f", offset);
    std::printf("\n");
    EXPECT_GT(comparison.levelChecks, 100u) << "too little of the demo was compared";
    for (const auto& mismatch : comparison.mismatches) ADD_FAILURE() << mismatch;
}

INSTANTIATE_TEST_SUITE_P(OnWindowsBuild, BenchUnderWine, ::testing::ValuesIn(windowsBuilds()), WindowsBuildName{});

}  // namespace
}  // namespace kob::test::wine
