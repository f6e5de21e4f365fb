// The Wine environment the CTest fixture starts (scripts/wine-env.sh), as the
// tests use it: running the Windows and native builds of a probe in a folder,
// and recording what reaches the sound server.
#pragma once

#include <filesystem>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "host/process/child_process.h"
#include "windows_build.h"

namespace kob::test::wine {

// One Windows build whose programs the Wine tests run: the product's i686
// build (32-bit Wine) and the x86_64 build (wine64). Every Wine test runs
// for both, with the same expectations; one environment serves both.
struct WindowsBuild {
    std::string name;               // the tests' parameter: "i686", "x86_64"
    std::string preset;             // the preset that makes it
    std::filesystem::path folder;   // its build folder
    std::string moduleFile;         // the module, within the folder
    bool thirtyTwoBit = false;

    // A program by file name (e.g. "profile_probe.exe"), and the bench and module.
    std::filesystem::path probe(const std::string& fileName) const { return folder / "tools/probes" / fileName; }
    std::filesystem::path bench() const { return folder / "bench/kob-bench.exe"; }
    std::filesystem::path module() const { return folder / moduleFile; }
};
const std::vector<WindowsBuild>& windowsBuilds();
// For test names and messages: the build's name.
struct WindowsBuildName {
    std::string operator()(const auto& info) const { return info.param.name; }
};
inline void PrintTo(const WindowsBuild& build, std::ostream* out) { *out << build.name; }

// Why Wine runs of the build cannot happen here (wine64, wine32 for the i686
// build, pulseaudio or parec missing), or nothing.
std::optional<std::string> missingTools(const WindowsBuild& build);

// The state folder of the environment the fixture started.
std::filesystem::path sharedEnvironment();

// Runs a script command (start, stop, record-start, ...) on a state folder.
int environmentCommand(const std::string& command, const std::filesystem::path& state,
                       const std::vector<std::string>& arguments = {});

// Runs a Windows program under Wine, or a native program, with the given
// working folder. Returns the exit status.
int runWindows(const std::filesystem::path& state, const std::filesystem::path& folder,
               const std::filesystem::path& program, const std::vector<std::string>& arguments);
int runNative(const std::filesystem::path& folder, const std::filesystem::path& program,
              const std::vector<std::string>& arguments);
// The same with the standard output and error kept; an exit status of -1
// when the program could not be started.
process::ChildResult runWindowsCapturing(const std::filesystem::path& state, const std::filesystem::path& folder,
                                         const std::filesystem::path& program,
                                         const std::vector<std::string>& arguments);
process::ChildResult runNativeCapturing(const std::filesystem::path& folder, const std::filesystem::path& program,
                                        const std::vector<std::string>& arguments);

// An environment of a test's own (a prefix and sound server), so that nothing
// else plays into the sink it records; stopped at the end of its scope.
class OwnEnvironment {
public:
    explicit OwnEnvironment(std::filesystem::path state);
    ~OwnEnvironment() { stop(); }
    OwnEnvironment(const OwnEnvironment&) = delete;
    OwnEnvironment& operator=(const OwnEnvironment&) = delete;
    bool started() const { return started_; }
    const std::filesystem::path& state() const { return state_; }
    // Stops everything; true when nothing was left running.
    bool stop();

private:
    std::filesystem::path state_;
    bool started_ = false;
};

// A file's lines; empty when it cannot be read.
std::vector<std::string> readLines(const std::filesystem::path& file);

}  // namespace kob::test::wine

// Skips the test when Wine for the build is missing, so a machine without
// it still passes; CI installs it.
#define KOB_REQUIRE_WINE(build)                                                                  \
    do {                                                                                         \
        if (const auto kobMissing = ::kob::test::wine::missingTools(build))                      \
            GTEST_SKIP() << *kobMissing << "; the Wine comparison tests need them";             \
    } while (false)
