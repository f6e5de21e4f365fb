// The portable platform against Wine: the same probe source, built for
// Windows and run under Wine, and built natively on kob_platform, reads the
// same files; every answer must be the same. docs/wine.md lists what this
// found.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "profile_corpus.h"
#include "temp_dir.h"
#include "wave_corpus.h"
#include "wine_environment.h"

namespace kob::test::wine {
namespace {

struct ProbeRun {
    std::string windowsProgram;
    std::filesystem::path nativeProgram;
    std::vector<std::string> arguments;  // after the output file
    std::vector<std::string> nativeArguments = {};  // after those, for the native build only
};

// Runs both builds of a probe in the folder and compares their outputs line by
// line, reporting each line that differs.
void expectSameAnswers(const WindowsBuild& build, const TempDir& folder, const ProbeRun& run) {
    const auto windows = build.probe(run.windowsProgram);
    KOB_REQUIRE_WINDOWS_BUILD(windows, build.preset);
    ASSERT_TRUE(std::filesystem::exists(sharedEnvironment() / "prefix"))
        << "the Wine environment is not running (the CTest fixture wine_environment_start starts it)";

    std::vector<std::string> wineArguments = {"wine.txt"};
    std::vector<std::string> nativeArguments = {"native.txt"};
    wineArguments.insert(wineArguments.end(), run.arguments.begin(), run.arguments.end());
    nativeArguments.insert(nativeArguments.end(), run.arguments.begin(), run.arguments.end());
    nativeArguments.insert(nativeArguments.end(), run.nativeArguments.begin(), run.nativeArguments.end());
    ASSERT_EQ(runWindows(sharedEnvironment(), folder.path(), windows, wineArguments), 0);
    ASSERT_EQ(runNative(folder.path(), run.nativeProgram, nativeArguments), 0);

    // To look at the answers in full: KOB_PROBE_ANSWERS=folder keeps copies.
    if (const char* keep = std::getenv("KOB_PROBE_ANSWERS")) {
        const std::filesystem::path stem = std::filesystem::path(keep) / (build.name + "-" + run.windowsProgram);
        std::filesystem::create_directories(keep);
        std::filesystem::copy_file(folder.path() / "wine.txt", stem.string() + ".wine.txt",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(folder.path() / "native.txt", stem.string() + ".native.txt",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    const auto wine = readLines(folder.path() / "wine.txt");
    const auto native = readLines(folder.path() / "native.txt");
    ASSERT_FALSE(wine.empty());
    EXPECT_EQ(native.size(), wine.size());
    // The probes repeat the question at the start of each block, so the
    // nearest line naming a file says what was asked.
    std::string context;
    for (std::size_t i = 0; i < std::min(wine.size(), native.size()); ++i) {
        if (!wine[i].starts_with(" ")) context = wine[i].substr(0, wine[i].find(' '));
        EXPECT_EQ(native[i], wine[i]) << "line " << i + 1 << " (" << context << "): native first, Wine second";
    }
}

class PlatformAgainstWine : public ::testing::TestWithParam<WindowsBuild> {};

TEST_P(PlatformAgainstWine, ProfileReadingGivesWinesAnswers) {
    KOB_REQUIRE_WINE(GetParam());
    TempDir folder;
    for (const ProfileFile& file : profileCorpus()) folder.write(file.name, file.bytes);
    folder.write("queries.txt", queryList(profileQueries()));
    // A name without a folder is looked for in the Windows folder: under Wine
    // the prefix's C:\windows (each fixture start makes a new prefix), natively
    // the folder the probe names to the portable platform.
    const std::filesystem::path wineWindows = sharedEnvironment() / "prefix" / "drive_c" / "windows";
    const std::filesystem::path nativeWindows = folder.path() / "windows";
    std::filesystem::create_directories(nativeWindows);
    for (const ProfileFile& file : windowsFolderCorpus()) {
        folder.write("windows/" + file.name, file.bytes);
        if (std::filesystem::is_directory(wineWindows)) {
            std::ofstream out(wineWindows / file.name, std::ios::binary);
            out << file.bytes;
        }
    }
    expectSameAnswers(GetParam(), folder,
                      {"profile_probe.exe", KOB_NATIVE_PROFILE_PROBE, {"queries.txt"}, {nativeWindows.string()}});
}

TEST_P(PlatformAgainstWine, WaveReadingGivesWinesAnswers) {
    KOB_REQUIRE_WINE(GetParam());
    TempDir folder;
    std::vector<std::string> names;
    for (const WaveCorpusFile& file : waveCorpus()) {
        folder.write(file.name, file.bytes);
        names.push_back(file.name);
    }
    names.push_back("missing.wav");
    expectSameAnswers(GetParam(), folder, {"wave_probe.exe", KOB_NATIVE_WAVE_PROBE, names, {}});
}

// Buffer creation: a corpus of descriptions (every format tag, width and
// channel count, rates from 0 to 2^32 - 1, byte rates and block aligns that
// do not match, sizes around the smallest and largest, flags, record sizes,
// several faults at once) gives the same result codes and buffer sizes.
TEST_P(PlatformAgainstWine, BufferCreationGivesWinesAnswers) {
    KOB_REQUIRE_WINE(GetParam());
    TempDir folder;
    expectSameAnswers(GetParam(), folder, {"buffer_probe.exe", KOB_NATIVE_BUFFER_PROBE, {}, {}});
}

INSTANTIATE_TEST_SUITE_P(OnWindowsBuild, PlatformAgainstWine, ::testing::ValuesIn(windowsBuilds()),
                         WindowsBuildName{});

}  // namespace
}  // namespace kob::test::wine
