// kob-bench: runs a scenario against the sound gauge module without the
// simulator, renders what it plays and checks what the scenario expects.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "host/backend/backend.h"
#include "module_path.h"
#include "options.h"
#include "progress_display.h"
#include "render_writer.h"
#include "host/run/scenario.h"
#include "host/run/scenario_runner.h"
#include "summary.h"
#include "check_command.h"
#include "trace_writer.h"
#include "x87_precision.h"
#include "timeline.h"
#include "timeline_output.h"
#include "timeline_svg.h"
#include "temporary_file.h"
#include "report_html.h"
#include "report_recorder.h"

namespace kob::bench {
namespace {

// Process exit statuses: every expectation held, some failed, or anything threw before an outcome
// (bad options, scenario, files or writes).
constexpr int allHeld = 0;
constexpr int someFailed = 1;
constexpr int badInput = 2;

// Counts the scenario's expect, expect-text and expect audio events; run subtracts the audio ones
// the run could not check.
std::size_t expectationCount(const host::Scenario& scenario) {
    std::size_t count = 0;
    for (const auto& e : scenario.events)
        if (std::holds_alternative<host::event::Expect>(e.action) ||
            std::holds_alternative<host::event::ExpectText>(e.action) ||
            std::holds_alternative<host::event::ExpectAudio>(e.action))
            ++count;
    return count;
}

// check's findings on the scenario's INI file, so that a silent slot's cause
// is on screen before the run.
void printScenarioCheck(const host::Scenario& scenario, const Options& options) {
    // With a parameter in the scenario, the INI checked is that parameter read as a path from the
    // root, backslashes turned to slashes; otherwise the scenario's config path.
    const auto root = options.root.value_or(scenario.root);
    std::filesystem::path ini = scenario.config;
    if (scenario.parameter) {
        std::string relative = *scenario.parameter;
        std::replace(relative.begin(), relative.end(), '\\', '/');
        ini = root / relative;
    }
    if (!std::filesystem::is_regular_file(ini) || !std::filesystem::is_directory(root)) return;  // the run says why
    try {
        printCheck(stdout, ini, root, scenario.parameter);
    } catch (const std::exception& error) {
        std::printf("%s: %s\n", ini.string().c_str(), error.what());
    }
    std::printf("\n");
}

// Heard in real time where the build can and nothing asks for the mix.
host::Playback playbackFor(const Options& options) {
    // Every output file and the report need the rendered mix, so any of them forces rendering, as
    // does a backend that cannot play heard.
    const bool offline = options.offline || options.render || options.trace || options.timeline || options.report;
    if (offline || !host::offersPlayback(host::Playback::Heard)) return host::Playback::Rendered;
    return host::Playback::Heard;
}

int run(const Options& options) {
    host::choosePlayback(playbackFor(options));
    // Set here, before the run starts and its module is loaded.
    if (options.x87PrecisionBits) setX87Precision(*options.x87PrecisionBits);
    const host::Scenario scenario = host::readScenario(options.scenario);
    host::RunSettings settings;
    settings.module = options.module.value_or(defaultModulePath());
    settings.framesPerSecond = options.framesPerSecond;
    settings.root = options.root;

    // Quiet runs skip the INI check as well as the progress display and the summary.
    if (!options.quiet) printScenarioCheck(scenario, options);
    host::Backend& backend = host::backend();
    const host::Capabilities can = backend.capabilities();
    const std::unique_ptr<host::AudioOutput> output = backend.openOutput(options.framesPerSecond);
    std::optional<TraceWriter> trace;
    std::optional<RenderWriter> render;
    std::optional<TimelineRecorder> timeline;
    if (options.trace) trace.emplace(*options.trace);
    std::optional<ReportRecorder> report;
    // A picture of the mix and of the buffers, on its own or in the report.
    if (options.timeline || options.report) timeline.emplace(options.framesPerSecond);
    // Both recorders take the output's sample rate so their sound matches what the output mixes.
    if (options.render) render.emplace(backend, *options.render, output->sampleRate());
    if (options.report) report.emplace(output->sampleRate());

    host::RunResult result;
    {
        std::optional<ProgressDisplay> progress;
        if (!options.quiet) progress.emplace();
        std::vector<host::RunObserver*> observers;
        if (progress) observers.push_back(&*progress);
        if (trace) observers.push_back(&*trace);
        if (render) observers.push_back(&*render);
        if (timeline) observers.push_back(&*timeline);
        if (report) observers.push_back(&*report);
        result = host::runScenario(scenario, settings, *output, observers);
    }
    for (const auto& warning : result.warnings)
        std::fprintf(stderr, "%s: warning: %s\n", warning.where.describe().c_str(), warning.message.c_str());
    if (trace) trace->finish();
    // render's finish throws when a write failed, which main reports and turns into exit status 2.
    if (render) render->finish();
    std::optional<Timeline> picture;
    if (timeline) {
        picture = timeline->timeline();
        // Slots that never played are marked on the picture from the run's slot summaries before
        // it is written or embedded.
        markSilentSlots(*picture, result.slots);
    }
    if (options.timeline) writeTimeline(*picture, *options.timeline);

    if (!options.quiet) {
        // The per-slot summary needs the buffers to be watched, which a sound device does not
        // allow.
        if (can.seesBuffers) printSummary(stdout, result.slots);
        else std::printf("(no per-slot summary: the sound device's buffers cannot be watched; add --offline)\n");
        std::printf("\n");
    }
    if (result.uncheckedAudio > 0)
        std::printf("%zu audio expectation%s not checked: the sound went to the sound device (add --offline)\n",
                    result.uncheckedAudio, result.uncheckedAudio == 1 ? "" : "s");
    for (const auto& failure : result.failures)
        std::printf("FAILED at %.3f s (%s): expected %s, found %s\n", failure.time, failure.where.describe().c_str(),
                    failure.expected.c_str(), failure.found.c_str());
    // Unchecked audio expectations are left out of the count, e.g. 5 expectations with 2 unchecked
    // audio ones report 3.
    const std::size_t expectations = expectationCount(scenario) - result.uncheckedAudio;
    const bool held = result.failures.empty();
    // The result line is built once for both the report and standard output; snprintf cuts it to
    // 159 characters.
    char line[160];
    if (held)
        std::snprintf(line, sizeof line, "%llu updates; %zu expectation%s, all held",
                      static_cast<unsigned long long>(result.updates), expectations, expectations == 1 ? "" : "s");
    else
        std::snprintf(line, sizeof line, "%llu updates; %zu of %zu expectations failed",
                      static_cast<unsigned long long>(result.updates), result.failures.size(), expectations);
    if (report) {
        ReportContent content;
        content.scenarioName = options.scenario.filename().string();
        content.resultLine = line;
        content.allHeld = held;
        // picture is always set here, since a report also starts the timeline recorder.
        content.timelineSvg = timelineSvg(*picture);
        content.sound = report->waveFile();
        // The scenario file is read again for its lines so the report can show each expectation as
        // written.
        content.expectations = expectationOutcomes(scenario, result, fileLines(options.scenario));
        content.slots = result.slots;
        content.warnings = result.warnings;
        content.trace = report->trace();
        writeFileInPlace(*options.report, reportHtml(content));
    }
    std::printf("%s\n", line);
    return held ? allHeld : someFailed;
}

}  // namespace
}  // namespace kob::bench

int main(int argc, char** argv) {
    using namespace kob;
    try {
        // argv[0] is the program's name and is skipped; an argc of 0 gives an empty list, which
        // parseOptions rejects.
        const bench::Options options =
            bench::parseOptions(std::span<char* const>(argv + 1, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0)));
        if (options.help) {
            std::fputs(bench::usageText().c_str(), stdout);
            return 0;
        }
        if (options.version) {
            std::printf("kob-bench %s\n", KOB_VERSION);
            return 0;
        }
        if (options.command == bench::Options::Command::Check) return bench::runCheck(options);
        return bench::run(options);
    } catch (const host::ScenarioError& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", error.what());
    } catch (const std::exception& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "kob-bench: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "kob-bench: an unexpected failure\n");
    }
    // Reached only after an exception, whatever its kind.
    return bench::badInput;
}
