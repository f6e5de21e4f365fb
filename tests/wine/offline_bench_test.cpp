// The Windows bench's offline runs under Wine: kob-bench.exe of each build
// loads the module of its build with the bench's own mixer in place of its
// DirectSound, and what it renders, traces and sums up for the demo must be
// what the native bench gives for the same scenario.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "level_profile.h"
#include "temp_dir.h"
#include "wine_environment.h"

namespace kob::test::wine {
namespace {

// Lines without the carriage returns a Windows program's text files and
// console output carry.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::erase(line, '\r');
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> fileLines(const std::filesystem::path& file) {
    std::vector<std::string> lines = readLines(file);
    for (auto& line : lines) std::erase(line, '\r');
    return lines;
}

// The per-slot summary: from its heading to the blank line after it.
std::vector<std::string> summaryOf(const std::string& output) {
    const std::vector<std::string> lines = linesOf(output);
    auto first = std::find_if(lines.begin(), lines.end(), [](const auto& l) { return l.starts_with("slot "); });
    auto last = std::find(first, lines.end(), std::string());
    return {first, last};
}

// Renders of the same length compared step by step, in 16-bit steps.
struct SampleDifference {
    std::size_t differing = 0;
    long largest = 0;
    float peak = 0;  // of the native render
};

SampleDifference compareSamples(const StereoSound& native, const StereoSound& windows) {
    SampleDifference result;
    const auto compare = [&result](const std::vector<float>& a, const std::vector<float>& b) {
        for (std::size_t i = 0; i < a.size(); ++i) {
            const long steps = std::lround(std::fabs(a[i] - b[i]) * 32768.0f);
            if (steps > 0) ++result.differing;
            result.largest = std::max(result.largest, steps);
            result.peak = std::max(result.peak, std::fabs(a[i]));
        }
    };
    compare(native.left, windows.left);
    compare(native.right, windows.right);
    return result;
}

class OfflineBenchUnderWine : public ::testing::TestWithParam<WindowsBuild> {};

TEST_P(OfflineBenchUnderWine, DemoRenderTraceAndSummaryEqualTheNativeBenchs) {
    const WindowsBuild& build = GetParam();
    KOB_REQUIRE_WINE(build);
    KOB_REQUIRE_WINDOWS_BUILD(build.bench(), build.preset);
    KOB_REQUIRE_WINDOWS_BUILD(build.module(), build.preset);
    const std::filesystem::path scenario = KOB_DEMO_SCENARIO;
    const std::filesystem::path root = KOB_DEMO_ROOT;

    TempDir folder;
    const auto runIn = [&](const std::string& name) {
        return std::vector<std::string>{"run",      scenario.string(),
                                        "--root",   root.string(),
                                        "--render", (folder.path() / (name + ".wav")).string(),
                                        "--trace",  (folder.path() / (name + ".csv")).string()};
    };
    std::vector<std::string> windowsArguments = runIn("windows");
    windowsArguments.insert(windowsArguments.end(), {"--module", build.module().string()});
    const process::ChildResult windows =
        runWindowsCapturing(sharedEnvironment(), folder.path(), build.bench(), windowsArguments);
    const process::ChildResult native = runNativeCapturing(folder.path(), KOB_NATIVE_BENCH, runIn("native"));
    ASSERT_EQ(windows.exitCode, 0) << windows.out << windows.err;
    ASSERT_EQ(native.exitCode, 0) << native.out << native.err;

    const StereoSound nativeRender = readWaveFile(folder.path() / "native.wav");
    const StereoSound windowsRender = readWaveFile(folder.path() / "windows.wav");
    ASSERT_EQ(windowsRender.frames(), nativeRender.frames());
    const SampleDifference difference = compareSamples(nativeRender, windowsRender);
    std::printf("%s offline render: %zu of %zu samples differ, by at most %ld step(s) of 16 bits\n",
                build.name.c_str(), difference.differing, 2 * nativeRender.frames(), difference.largest);
    EXPECT_GT(difference.peak, 0.1f) << "the native render is silent: nothing was compared";
    // The C runtimes' pow and the compilers' float code may round the last
    // bit apart, and a mix a hair from a step's middle then lands one step
    // away: one step, in fewer than one sample in a thousand.
    EXPECT_LE(difference.largest, 1);
    EXPECT_LT(difference.differing, 2 * nativeRender.frames() / 1000);

    const auto nativeTrace = fileLines(folder.path() / "native.csv");
    EXPECT_GT(nativeTrace.size(), 50u);
    EXPECT_EQ(fileLines(folder.path() / "windows.csv"), nativeTrace);
    const auto nativeSummary = summaryOf(native.out);
    EXPECT_GT(nativeSummary.size(), 6u) << native.out;
    EXPECT_EQ(summaryOf(windows.out), nativeSummary);
}

INSTANTIATE_TEST_SUITE_P(OnWindowsBuild, OfflineBenchUnderWine, ::testing::ValuesIn(windowsBuilds()),
                         WindowsBuildName{});

}  // namespace
}  // namespace kob::test::wine
