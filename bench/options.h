// The command line of kob-bench.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

namespace kob::bench {

// A bad command line: what() is the one-line reason.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Options {
    enum class Command { Run, Check } command = Command::Run;
    bool help = false;
    bool version = false;
    std::filesystem::path scenario;  // run
    std::filesystem::path ini;       // check
    std::optional<std::filesystem::path> render;
    std::optional<std::filesystem::path> trace;
    std::optional<std::filesystem::path> timeline;  // .png or .svg
    std::optional<std::filesystem::path> report;    // .html
    std::optional<std::filesystem::path> module;
    std::optional<std::filesystem::path> root;
    // check: the gauge's parameter string as panel.cfg gives it.
    std::optional<std::string> parameter;
    // Rendered by the bench's mixer rather than heard in real time; implied
    // by render, trace, timeline and report.
    bool offline = false;
    double framesPerSecond = 18.0;
    bool quiet = false;
    // The x87 precision control (24, 53 or 64 bits) set before the module is
    // loaded, as a host process may have set it; 32-bit builds only.
    std::optional<int> x87PrecisionBits;
};

// Throws UsageError.
Options parseOptions(std::span<char* const> arguments);

std::string usageText();

}  // namespace kob::bench
