/*
 * Builds command lines and runs them in a working folder: the environment script as `bash SCRIPT
 * COMMAND STATE ARGS`, Windows programs through the script's `run` command, and native programs
 * directly. Every run goes through runCapturing, which turns a program that cannot be started into
 * a default result after printing the reason. OwnEnvironment starts its environment in the
 * constructor, and stop runs the script's stop at most once, whether it is called directly or from
 * the destructor.
 */
#include "wine_environment.h"

#include <cstdio>
#include <fstream>
#include <utility>

#include "host/process/child_process.h"

namespace kob::test::wine {
namespace {

// Runs a program, its output kept with `capture`; one that cannot be started
// counts as a failure (exit status -1) with its reason on standard error, as
// a shell would say it.
process::ChildResult runCapturing(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                                  bool capture) {
    // Only ChildNotStarted is caught; any other exception from runChild reaches the caller.
    try {
        process::ChildOptions options = process::ChildOptions().inFolder(folder);
        if (capture) options.capturingOutput();
        return process::runChild(argv, options);
    } catch (const process::ChildNotStarted& notStarted) {
        std::fprintf(stderr, "%s\n", notStarted.what());
        return {};
    }
}

// Output is not captured, so the caller gets only the exit status.
int run(const std::vector<std::string>& argv, const std::filesystem::path& folder = {}) {
    return runCapturing(argv, folder, false).exitCode;
}

std::vector<std::string> nativeCommand(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{program.string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

std::vector<std::string> scriptCommand(const std::string& command) { return {"bash", KOB_WINE_ENV_SCRIPT, command}; }

std::vector<std::string> windowsCommand(const std::filesystem::path& state, const std::filesystem::path& program,
                                        const std::vector<std::string>& arguments) {
    // For example, the tone test's call becomes `bash SCRIPT run STATE .../dsound_tone.exe 600
    // 1000`.
    std::vector<std::string> argv = scriptCommand("run");
    argv.push_back(state.string());
    argv.push_back(program.string());
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

}  // namespace

const std::vector<WindowsBuild>& windowsBuilds() {
    // Each preset builds in a folder of its name.
    const std::filesystem::path builds = KOB_WINDOWS_BUILDS_DIR;
    // Built on the first call only, so the returned reference stays valid; `builds` is recomputed
    // each time but used just once.
    static const std::vector<WindowsBuild> all = {
        {"i686", "windows-i686", builds / "windows-i686", "src/kob_vorlo3.gau", true},
        {"x86_64", "windows-x64", builds / "windows-x64", "src/kob_vorlo3.dll", false},
    };
    return all;
}

std::optional<std::string> missingTools(const WindowsBuild& build) {
    std::vector<std::string> argv = scriptCommand("available");
    // The extra argument makes the script check Wine's 32-bit side as well.
    if (build.thirtyTwoBit) argv.push_back("32");
    // Its reason is said here instead, for the test's skip message.
    if (process::runChild(argv, process::ChildOptions().capturingOutput()).exitCode == 0) return std::nullopt;
    // For the i686 build this reads "wine32, wine64, pulseaudio or parec is not installed (...)".
    return std::string(build.thirtyTwoBit ? "wine32, " : "") +
           "wine64, pulseaudio or parec is not installed (scripts/install-deps.sh installs them)";
}

std::filesystem::path sharedEnvironment() { return KOB_WINE_STATE_DIR; }

int environmentCommand(const std::string& command, const std::filesystem::path& state,
                       const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = scriptCommand(command);
    // The state folder always follows the command, ahead of any extra arguments, as in
    // `record-start STATE FILE`.
    argv.push_back(state.string());
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return run(argv);
}

int runWindows(const std::filesystem::path& state, const std::filesystem::path& folder,
               const std::filesystem::path& program, const std::vector<std::string>& arguments) {
    return run(windowsCommand(state, program, arguments), folder);
}

int runNative(const std::filesystem::path& folder, const std::filesystem::path& program,
              const std::vector<std::string>& arguments) {
    return run(nativeCommand(program, arguments), folder);
}

process::ChildResult runWindowsCapturing(const std::filesystem::path& state, const std::filesystem::path& folder,
                                         const std::filesystem::path& program,
                                         const std::vector<std::string>& arguments) {
    return runCapturing(windowsCommand(state, program, arguments), folder, true);
}

process::ChildResult runNativeCapturing(const std::filesystem::path& folder, const std::filesystem::path& program,
                                        const std::vector<std::string>& arguments) {
    return runCapturing(nativeCommand(program, arguments), folder, true);
}

std::vector<std::string> readLines(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    // Binary mode keeps a trailing '\r' on each line. A file that cannot be opened fails the first
    // getline and yields no lines.
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

OwnEnvironment::OwnEnvironment(std::filesystem::path state) : state_(std::move(state)) {
    // Only a start that exits with 0 counts, so after a failed start stop has nothing to do.
    started_ = environmentCommand("start", state_) == 0;
}

bool OwnEnvironment::stop() {
    // Never started or already stopped: the destructor's call after an explicit stop does nothing
    // and reports success.
    if (!started_) return true;
    // Cleared before the command runs, so a failed stop is not tried again.
    started_ = false;
    return environmentCommand("stop", state_) == 0;
}

}  // namespace kob::test::wine
