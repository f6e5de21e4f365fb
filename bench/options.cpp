/*
 * Turns kob-bench's arguments into Options and holds the usage text. parseOptions reads the
 * command word first, then walks the rest once, left to right, taking each option's value from the
 * argument after it and checking it on the spot. The first bare argument is the run's scenario or
 * the check's INI file. Any bad argument throws UsageError with a one-line reason; --help and
 * --version in first place return at once with only their flag set.
 */
#include "options.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "host/run/scenario.h"

namespace kob::bench {

// The fault list comes from the scenario reader, so the usage names the faults a scenario accepts.
std::string usageText() {
    return std::string(
               "usage: kob-bench run SCENARIO [--report OUT.html] [--render OUT.wav] [--trace OUT.csv]\n"
               "                              [--timeline OUT.png|OUT.svg]\n"
               "                              [--offline] [--fps N] [--quiet] [--module PATH] [--root DIR]\n"
               "                              [--x87-precision 24|53|64]\n"
               "       kob-bench check INI [--root DIR] [--parameter TEXT]\n"
               "       kob-bench --version\n"
               "\n"
               "Loads the sound gauge module as the simulator does, runs the scenario's updates\n"
               "(18 per second unless --fps says otherwise) and checks its expectations.\n"
               "  --report OUT.html one page to open in a browser: the sound with a playhead over the\n"
               "                    timeline, the expectations, the slots and why silent ones are, the trace\n"
               "  --render OUT.wav  write the mix of every frame (16-bit stereo WAV)\n"
               "  --trace OUT.csv   one row per update: the named variables that changed\n"
               "  --timeline OUT.png|OUT.svg  a picture of the run: per slot playing once, looping,\n"
               "                    muted and the writes to its variable; the mix's level below\n"
               "  --offline         render with the bench's own mixer instead of playing in real time;\n"
               "                    what faults, audio expectations and the summary need. The native\n"
               "                    bench always does; kob-bench.exe does with --report, --render, --trace\n"
               "                    or --timeline too, and otherwise plays on the sound device\n"
               "  --fps N           panel updates per second (1 to 1000)\n"
               "  --quiet           no progress display and no summary\n"
               "  --module PATH     the module to load (default: the one built beside kob-bench)\n"
               "  --root DIR        where relative WAV paths resolve (overrides the scenario's root;\n"
               "                    for check: the simulator's folder, default the current folder)\n"
               "  --x87-precision N the x87 precision control, in bits, set before the module is\n"
               "                    loaded, as a host process may set it (32-bit builds only)\n"
               "  --parameter TEXT  check only: the gauge's parameter string as panel.cfg gives it\n"
               "                    (after the gauge's position and size); it must lead from the\n"
               "                    simulator's folder (--root) to INI\n"
               "\n"
               "check reports, as FILE:LINE: WHAT, everything in the INI file and its WAV files\n"
               "that the module would silently get wrong.\n"
               "\n"
               "Scenario lines (T: seconds from the first update; # starts a comment):\n"
               "  config PATH | parameter TEXT | root DIR | end T\n"
               "  T set NAME VALUE | T expect NAME VALUE | T expect audio sound|silence\n"
               "  T sim sound N | T sim pause | T sim resume | T sim timeofday N | T sim global absent|present\n"
               "  T click previous|next | T expect-text file|variable|number TEXT\n"
               "  T fault NAME [ARGS], NAME being one of:\n    ") +
           std::string(host::faultUsage()) +
           "\n\nExit status: 0 every expectation held (check: no findings), 1 some failed (findings),\n"
           "2 bad input.\n";
}

Options parseOptions(std::span<char* const> arguments) {
    Options options;
    // An empty command line is an error rather than a request for help.
    if (arguments.empty()) throw UsageError("no command (try --help)");
    const std::string_view command = arguments[0];
    // Help and version are recognised here only in first place; --help after a command is handled
    // in the loop and then needs no scenario.
    if (command == "--help" || command == "-h" || command == "help") {
        options.help = true;
        return options;
    }
    if (command == "--version") {
        options.version = true;
        return options;
    }
    // Anything but check or run in first place is rejected; run is already the default command.
    if (command == "check") options.command = Options::Command::Check;
    else if (command != "run") throw UsageError("unknown command `" + std::string(command) + "` (try --help)");
    const bool check = options.command == Options::Command::Check;

    bool haveScenario = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view arg = arguments[i];
        // Takes the argument after the option and moves i past it, so the loop does not read the
        // value as an argument of its own; an option in last place throws.
        auto value = [&]() -> std::string {
            if (i + 1 >= arguments.size()) throw UsageError(std::string(arg) + " needs a value");
            return arguments[++i];
        };
        // --root and --help work under both commands; the check branches come next so that, for
        // check, every other dash argument is refused before run's options are tried.
        if (arg == "--root") options.root = value();
        else if (arg == "--help" || arg == "-h") options.help = true;
        else if (check && arg == "--parameter") options.parameter = value();
        else if (check && arg.starts_with("-"))
            throw UsageError("check takes only --root and --parameter, not `" + std::string(arg) + "`");
        else if (arg == "--parameter")
            throw UsageError("--parameter is check's; a scenario gives the gauge's parameter with a `parameter` line");
        else if (arg == "--render") options.render = value();
        else if (arg == "--trace") options.trace = value();
        else if (arg == "--timeline") {
            options.timeline = value();
            // Only the extension decides the picture's format, e.g. out.svg is accepted and
            // out.jpg throws.
            const auto extension = options.timeline->extension();
            if (extension != ".png" && extension != ".svg")
                throw UsageError("--timeline wants a file ending in .png or .svg, not `" +
                                 options.timeline->string() + "`");
        } else if (arg == "--module") options.module = value();
        else if (arg == "--report") {
            options.report = value();
            const auto extension = options.report->extension();
            // .htm is taken as well as .html.
            if (extension != ".html" && extension != ".htm")
                throw UsageError("--report wants a file ending in .html, not `" + options.report->string() + "`");
        }
        else if (arg == "--quiet") options.quiet = true;
        else if (arg == "--offline") options.offline = true;
        else if (arg == "--fps") {
            const std::string text = value();
            double fps = 0.0;
            // from_chars must use up the whole text, so 18x throws; NaN would pass both range
            // comparisons, so finiteness is checked first; 0.5 and 1001 throw while 1 and 1000
            // pass.
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), fps);
            if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(fps) || fps < 1.0 ||
                fps > 1000.0)
                throw UsageError("--fps wants a number from 1 to 1000, not `" + text + "`");
            options.framesPerSecond = fps;
        } else if (arg == "--x87-precision") {
            const std::string text(value());
            // Only the three allowed texts reach stoi, so it never sees anything it could reject.
            if (text != "24" && text != "53" && text != "64")
                throw UsageError("--x87-precision wants 24, 53 or 64, not `" + text + "`");
            options.x87PrecisionBits = std::stoi(text);
        } else if (arg.starts_with("-")) {
            throw UsageError("unknown option `" + std::string(arg) + "` (try --help)");
        } else if (!haveScenario) {
            (check ? options.ini : options.scenario) = std::string(arg);
            haveScenario = true;
        } else {
            throw UsageError(std::string(check ? "one INI file" : "one scenario") + " only; `" + std::string(arg) +
                             "` is one too many");
        }
    }
    // Help given after the command excuses a missing scenario or INI; main then prints the usage
    // and ignores the rest.
    if (!haveScenario && !options.help)
        throw UsageError(check ? "check needs an INI file" : "run needs a scenario file");
    return options;
}

}  // namespace kob::bench
