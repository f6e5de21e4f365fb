/*
 * Runs a parsed scenario against a gauge module one update at a time. runScenario resolves the
 * root and the module to absolute paths, has Run::prepare check the INI file and the root folder
 * and build the gauge's parameter string, makes the root the working folder, and then builds a
 * Run, which loads the module. For each update k, events due by k are applied before it, except
 * expectations, which are checked after it. The module starts at k = 0, and each rendered frame
 * goes to the observers. The result lists failures, warnings and per-slot findings.
 */
#include "host/run/scenario_runner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "host/run/audio_level.h"
#include "host/backend/backend.h"
#include "host/panel/panel_session.h"
#include "host/run/platform_fault.h"
#include "host/run/silent_slot_reason.h"
#include "host/run/slot_config.h"
#include "host/panel/working_folder.h"

namespace kob::host {
namespace {

constexpr std::size_t parameterLimit = configPathCharacters;  // the gauge keeps this many characters

// Ten significant digits: 1.0 / 3 prints "0.3333333333" and 2 prints "2".
std::string formatNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

// An expected NaN matches only NaN. Other values match within 1e-9 of the larger magnitude, with a
// floor of 1.0: expected 1000 accepts 1000.0000005, since 5e-7 ≤ 1e-6.
bool sameValue(double found, double expected) {
    if (std::isnan(expected)) return std::isnan(found);
    if (found == expected) return true;
    const double scale = std::max({1.0, std::fabs(found), std::fabs(expected)});
    return std::fabs(found - expected) <= 1e-9 * scale;
}

// The gauge's parameter string. A `parameter` line's text as it is. A
// `config` file relative to the working folder when that is shorter (the
// string holds at most 129 characters), and always with a folder: Windows
// looks for a name without one ("c.ini") in its own folder, so "./c.ini"
// reads the same file on every build.
std::string parameterFor(const Scenario& scenario, const std::filesystem::path& root) {
    std::string parameter;
    if (scenario.parameter) {
        parameter = *scenario.parameter;
    } else {
        // Both sides are made canonical as far as they exist, so "." segments and symlinks in
        // existing parents do not spoil the relation. Example: root /r and config /r/c.ini give
        // "./c.ini" (7 characters), which beats "/r/c.ini" (8). An empty relative path, meaning
        // the two cannot be related, keeps the absolute one.
        const auto absolute = std::filesystem::weakly_canonical(scenario.config);
        auto relative = absolute.lexically_relative(std::filesystem::weakly_canonical(root));
        if (!relative.empty() && !relative.has_parent_path()) relative = std::filesystem::path(".") / relative;
        parameter = absolute.string();
        if (!relative.empty() && relative.string().size() < parameter.size()) parameter = relative.string();
    }
    // The limit applies to a parameter line's text as well.
    if (parameter.size() > parameterLimit)
        throw ScenarioError(scenario.configLine.describe() + ": the INI path is longer than the gauge's " +
                            std::to_string(parameterLimit) + "-character parameter string: " + parameter);
    return parameter;
}

// The member order is load-bearing. parameter_ precedes activity_, which reads the slot
// configuration from it. readWatch_ comes last, so it is destroyed first and unhooks the read
// callback before activity_ goes away.
class Run {
public:
    // Loads the module; the working folder must already be the root.
    Run(const Scenario& scenario, const RunSettings& settings, std::string parameter, AudioOutput& output,
        std::span<RunObserver* const> observers)
        : scenario_(scenario), settings_(settings), output_(output), observers_(observers),
          parameter_(std::move(parameter)), session_(settings.module), activity_(backend(), session_.host(), readSlotConfig(parameter_)),
          readWatch_(session_.host(), activity_) {}

    static std::string prepare(const Scenario& scenario, const std::filesystem::path& root) {
        // A `parameter` is handed over as it is, found or not, as the simulator does.
        if (!scenario.parameter && !std::filesystem::is_regular_file(scenario.config))
            throw ScenarioError(scenario.configLine.describe() + ": no such INI file: " + scenario.config.string());
        if (!std::filesystem::is_directory(root)) {
            // From the scenario's root line, or from --root.
            const std::string where =
                scenario.rootLine.line != 0 && std::filesystem::absolute(scenario.root) == root
                    ? scenario.rootLine.describe()
                    : scenario.file.string() + " (--root)";
            throw ScenarioError(where + ": no such root folder: " + root.string());
        }
        return parameterFor(scenario, root);
    }

    RunResult run();

private:
    void applyBefore(const ScenarioEvent& e);
    void checkAfter(const ScenarioEvent& e);
    void checkAudio(const ScenarioEvent& e, const event::ExpectAudio& expect);
    // Records a failure and lets the run continue.
    void fail(const ScenarioEvent& e, std::string expected, std::string found) {
        result_.failures.push_back({e.time, e.where, std::move(expected), std::move(found)});
    }

    const Scenario& scenario_;
    const RunSettings& settings_;
    AudioOutput& output_;
    std::span<RunObserver* const> observers_;
    std::string parameter_;
    PanelSession session_;
    SlotActivity activity_;
    // The module's variable reads reach the activity while both live.
    struct ReadWatch {
        ReadWatch(PanelHost& host, SlotActivity& activity) : host_(host) {
            host_.onModuleRead = [&activity](LvarId variable) { activity.moduleRead(variable); };
        }
        ~ReadWatch() { host_.onModuleRead = nullptr; }
        ReadWatch(const ReadWatch&) = delete;
        ReadWatch& operator=(const ReadWatch&) = delete;
        PanelHost& host_;
    } readWatch_;
    // Empty until the first frame is rendered. ExpectAudio is applied before an update, so it
    // measures the previous update's frame; at k = 0 the empty span reads -infinity, "digital
    // silence".
    std::span<const float> lastFrame_;
    RunResult result_;
};

void Run::applyBefore(const ScenarioEvent& e) {
    std::visit(
        [&](const auto& a) {
            using T = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<T, event::Set>) {
                session_.host().set(a.name, a.value);
            } else if constexpr (std::is_same_v<T, event::SimSound>) {
                session_.simulator().setSoundState(a.state);
            } else if constexpr (std::is_same_v<T, event::SimPause>) {
                session_.host().setPaused(a.paused);
            } else if constexpr (std::is_same_v<T, event::SimTimeOfDay>) {
                session_.simulator().setTimeOfDay(a.value);
            } else if constexpr (std::is_same_v<T, event::SimGlobal>) {
                session_.simulator().setPresent(a.present);
            } else if constexpr (std::is_same_v<T, event::Click>) {
                if (a.area == event::Click::Area::Previous) session_.debugger().clickPrevious();
                else session_.debugger().clickNext();
            } else if constexpr (std::is_same_v<T, event::Fault>) {
                try {
                    if (!backend().capabilities().injectsFaults)
                        throw std::runtime_error("faults need the bench's own mixer; this run plays through the "
                                                 "system's DirectSound (add --offline)");
                    backend().injectFault(platformFaultOf(a, activity_));
                } catch (const std::runtime_error& error) {
                    // Errors from the capability check and from platformFaultOf gain the event's
                    // file:line.
                    throw ScenarioError(e.where.describe() + ": " + error.what());
                }
            } else if constexpr (std::is_same_v<T, event::ExpectAudio>) {
                checkAudio(e, a);
            }
        },
        e.action);
}

void Run::checkAudio(const ScenarioEvent& e, const event::ExpectAudio& expect) {
    const std::string wanted = expect.sound ? "sound (above -60 dBFS)" : "silence (below -60 dBFS)";
    // A real sound device plays on its own: there is nothing to measure.
    if (output_.sampleRate() == 0) {
        ++result_.uncheckedAudio;
        return;
    }
    const double level = rmsDbfs(lastFrame_);
    // Sound needs a level strictly above -60 dBFS, so exactly -60 counts as silence. The reported
    // level is rounded to one decimal: -62.34 shows as "-62.3 dBFS".
    if ((level > audibleDbfs) != expect.sound)
        fail(e, wanted, std::isinf(level) ? "digital silence" : formatNumber(std::round(level * 10) / 10) + " dBFS");
}

void Run::checkAfter(const ScenarioEvent& e) {
    if (const auto* expect = std::get_if<event::Expect>(&e.action)) {
        const auto& host = session_.host();
        const std::string wanted = expect->name + " = " + formatNumber(expect->value);
        // A missing variable is reported apart from a wrong value.
        if (!host.hasLvar(expect->name)) fail(e, wanted, "no such variable");
        else if (const double found = host.value(expect->name); !sameValue(found, expect->value))
            fail(e, wanted, formatNumber(found));
    } else if (const auto* text = std::get_if<event::ExpectText>(&e.action)) {
        using Line = event::ExpectText::Line;
        const auto line = text->line == Line::File       ? DebuggerGaugeDriver::Line::File
                          : text->line == Line::Variable ? DebuggerGaugeDriver::Line::Variable
                                                         : DebuggerGaugeDriver::Line::Number;
        const std::string found = session_.debugger().text(line);
        if (found != text->text) fail(e, "text \"" + text->text + "\"", "\"" + found + "\"");
    }
}

bool checkedAfterUpdate(const ScenarioEvent& e) {
    // Splits the events between the two cursors in run(): these two kinds are checked after an
    // update, and every other kind, including ExpectAudio, is applied before it.
    return std::holds_alternative<event::Expect>(e.action) || std::holds_alternative<event::ExpectText>(e.action);
}

RunResult Run::run() {
    const double fps = settings_.framesPerSecond;
    // The loop runs updates 0 to last, which makes last + 1 updates.
    const std::uint64_t last = updateAt(scenario_.end, fps);
    const auto& events = scenario_.events;
    std::vector<SlotConfig> configs;
    for (const auto& slot : activity_.slots()) configs.push_back(slot.config);
    // Warnings about sets that no slot owns come from the scenario and the slot configurations
    // alone, before any update.
    result_.warnings = unownedSets(scenario_, variableOwners(parameter_, configs));
    std::size_t before = 0;  // next event to apply before an update
    std::size_t after = 0;   // next event to check after one
    for (std::uint64_t k = 0; k <= last; ++k) {
        // An event at time t belongs to update ceil(t·fps): at 60 fps, 0.5 s is update 30 and 0.01
        // s is update 1. The before cursor applies everything due up to k.
        for (; before < events.size() && updateAt(events[before].time, fps) <= k; ++before)
            if (!checkedAfterUpdate(events[before])) applyBefore(events[before]);
        // Started after the k = 0 events have been applied, so initial sets and simulator state
        // are in place when the module starts.
        if (k == 0) session_.start(parameter_);

        session_.update(1.0 / fps);
        activity_.afterUpdate();

        for (; after < events.size() && updateAt(events[after].time, fps) <= k; ++after)
            if (checkedAfterUpdate(events[after])) checkAfter(events[after]);

        lastFrame_ = output_.playFrame(k);
        // The sample count is halved: the frame holds two interleaved channels.
        activity_.afterRender(lastFrame_.size() / 2, output_.sampleRate());
        const FrameReport report{k, last, static_cast<double>(k) / fps, session_.host(), lastFrame_,
                                  activity_};
        for (RunObserver* observer : observers_) observer->afterFrame(report);
    }
    session_.shutdown();
    result_.updates = last + 1;
    result_.slots = activity_.slots();
    for (auto& slot : result_.slots) {
        // asked records whether any set event names the slot's variable, which feeds the
        // silent-slot reason.
        slot.asked = std::any_of(scenario_.events.begin(), scenario_.events.end(), [&slot](const ScenarioEvent& e) {
            const auto* set = std::get_if<event::Set>(&e.action);
            return set && set->name == slot.config.variable;
        });
        // Where buffers cannot be seen, none is known to be missing.
        if (!slot.buffer && backend().capabilities().seesBuffers)
            slot.silentReason = silentSlotReason(slot.config, slot.asked);
    }
    // Moved out; the Run is not used after run() returns.
    return std::move(result_);
}

}  // namespace

std::uint64_t updateAt(double seconds, double framesPerSecond) {
    // The 1e-9 stops rounding error from pushing an exact multiple to the next update: 0.07 × 100
    // computes as 7.000000000000001, and this gives 7 rather than 8. max keeps time 0 at update 0.
    return static_cast<std::uint64_t>(std::max(0.0, std::ceil(seconds * framesPerSecond - 1e-9)));
}

RunResult runScenario(const Scenario& scenario, const RunSettings& settings, AudioOutput& output,
                      std::span<RunObserver* const> observers) {
    // A root from the settings overrides the scenario's.
    const auto root = std::filesystem::absolute(settings.root.value_or(scenario.root));
    std::string parameter = Run::prepare(scenario, root);
    // Made absolute before the working folder changes, so a relative module path still resolves
    // against the caller's folder.
    const auto module = std::filesystem::absolute(settings.module);
    RunSettings absoluteSettings = settings;
    absoluteSettings.module = module;
    // Lives until the run returns; the Run's constructor expects the root to be the working folder
    // already.
    WorkingFolder folder(root);
    Run run(scenario, absoluteSettings, std::move(parameter), output, observers);
    return run.run();
}

}  // namespace kob::host
