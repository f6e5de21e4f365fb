// Every entry point of the module, called as a 32-bit host calls it, and
// every panel service the module calls back: the arguments that reach each
// side, the results that come back, and on the i686 build the stack and
// registers each callee leaves (measured_call.h).
#include "entry_points.h"

#include <cstring>
#include <string>
#include <vector>

#include "checks.h"
#include "measured_call.h"
#include "module/service_id.h"
#include "host/panel/module_loader.h"
#include "panel_files.h"
#include "host/panel/panel_host.h"
#include "host/panel/simulator.h"

namespace kob::windows_host {
namespace {

using host::LvarCall;
using Kind = LvarCall::Kind;

// std::to_string prints six decimals, so 50.0 shows as "50.000000" in failure messages.
std::string str(double value) { return std::to_string(value); }

// Searches every call recorded since the caller last cleared panel.lvarCalls, so a hit belongs to
// the step just made.
bool called(const host::PanelHost& panel, Kind kind, const std::string& name) {
    for (const auto& call : panel.lvarCalls)
        if (call.kind == kind && call.name == name) return true;
    return false;
}

// Exact comparison holds here because every expected value (-1.0, 50.0) is a whole number.
bool setTo(const host::PanelHost& panel, const std::string& name, double value) {
    for (const auto& call : panel.lvarCalls)
        if (call.kind == Kind::Set && call.name == name && call.value == value) return true;
    return false;
}

// The simulator variable the module reads each update, seen on its way.
struct SimVariableReads {
    // The panel's own routine, saved by checkEntryPoints before entry replaces it in the services
    // table; entry forwards every record to it.
    static inline ReadSimVariableFn hostEntry = nullptr;
    // Static, so it grows across every check of the process; callers compare sizes or whole
    // contents rather than clearing it.
    static inline std::vector<std::int32_t> numbers;
    // A null record is logged as -1 and still passed on to the host's routine.
    static void KOB_STDCALL entry(SimVariableRecord* record) {
        numbers.push_back(record ? record->number : -1);
        hostEntry(record);
    }
};

// Cleared first so that the size of 2 counts only what moduleInit registered.
void checkModuleRoutines(const LinkageRecord& linkage, host::PanelHost& panel) {
    panel.lvarCalls.clear();
    callAcross("moduleInit", linkage.moduleInit);
    check(panel.lvarCalls.size() == 2 && called(panel, Kind::Register, "kob_volume_played") &&
              called(panel, Kind::Register, "kob_sound_indicator"),
          "moduleInit registers kob_volume_played and kob_sound_indicator by name");
}

// The seven routines of both headers hand the sound gauge's element, and
// any value, to the host's element routine of the same number, and give
// back what it returned.
void checkGaugeRoutines(host::LoadedModule& module, host::PanelHost& panel) {
    // Both headers' routines are expected to reach this same element, the sound gauge's first,
    // including the debugger gauge's.
    void* const element = module.soundGauge().elementList[0];
    for (GaugeHeader* header : {&module.soundGauge(), &module.debuggerGauge()}) {
        // Routine n sits at index n-1 of exactly one table: 2 and 5 take a value, the others none,
        // and nullptr marks the table it is not in.
        const GaugeRoutine plain[] = {header->routine1, nullptr, header->routine3, header->routine4,
                                      nullptr,          header->routine6, header->routine7};
        const GaugeValueRoutine withValue[] = {nullptr, header->routine2, nullptr, nullptr, header->routine5,
                                               nullptr, nullptr};
        for (int n = 1; n <= 7; ++n) {
            const std::string what = std::string(header->name) + " routine" + std::to_string(n);
            // Distinct per routine, e.g. routine 3 passes 0x1234503, so a value handed to the
            // wrong routine is caught.
            const std::uint32_t value = 0x1234500u + static_cast<std::uint32_t>(n);
            panel.elementCalls.clear();
            // With this base, routine 4 must give back 0xA5000004.
            panel.elementResult = 0xA5000000u;
            const std::uint32_t result = plain[n - 1] ? callAcross(what, plain[n - 1])
                                                      : callAcross(what, withValue[n - 1], value);
            check(panel.elementCalls.size() == 1, what + " calls the host once");
            // Without exactly one recorded call, elementCalls[0] may not exist.
            if (panel.elementCalls.size() != 1) continue;
            const auto& call = panel.elementCalls[0];
            check(call.routine == n, what + " reaches element routine " + std::to_string(n));
            check(call.element == element, what + " hands on the sound gauge's element");
            if (!plain[n - 1]) check(call.value == value, what + " hands on its value");
            // The host's element routine N answers elementResult + N.
            check(result == panel.elementResult + static_cast<std::uint32_t>(n), what + " gives back the host's result");
        }
    }
}

// Every service call passes the header itself, the id and 0xC0DE as the third argument.
void callback(GaugeHeader& header, std::int32_t id) {
    callAcross("gaugeCallback(" + std::to_string(id) + ")", header.callback, &header, id, 0xC0DEu);
}

// The service ids the module does not act on change nothing and call nothing.
void checkIgnoredServiceIds(GaugeHeader& header, host::PanelHost& panel) {
    // Every id from 0 to 40 except the five the module handles.
    for (std::int32_t id = 0; id <= 40; ++id) {
        if (id == ServiceId::setup || id == ServiceId::configure || id == ServiceId::registerVariables ||
            id == ServiceId::update || id == ServiceId::shutdown)
            continue;
        panel.lvarCalls.clear();
        panel.elementCalls.clear();
        // The read log is never cleared, so a change in its size is what shows a read.
        const auto reads = SimVariableReads::numbers.size();
        callback(header, id);
        check(panel.lvarCalls.empty() && panel.elementCalls.empty() && SimVariableReads::numbers.size() == reads,
              "service id " + std::to_string(id) + " calls no panel service");
    }
}

void update(GaugeHeader& header, host::PanelHost& panel) {
    // Advances the panel by one frame of 1/18 second before each update service.
    panel.advanceFrame(1.0 / 18.0);
    callback(header, ServiceId::update);
}

void checkLifecycle(GaugeHeader& header, host::PanelHost& panel, const PanelFiles& files) {
    // Points into files.ini, which lives until checkEntryPoints returns; setup and configure are
    // called after it is set.
    header.parameterString = files.ini.c_str();
    // Run once before setup and again after the sounds are configured, so both states are covered.
    checkIgnoredServiceIds(header, panel);
    callback(header, ServiceId::setup);
    callback(header, ServiceId::configure);

    // Cleared so the lookups checked below come only from registerVariables.
    panel.lvarCalls.clear();
    callback(header, ServiceId::registerVariables);
    check(called(panel, Kind::Find, "kob_volume_played") && called(panel, Kind::Find, PanelFiles::volumeVariable) &&
              called(panel, Kind::Find, PanelFiles::loopVariable) && called(panel, Kind::Find, PanelFiles::onceVariable),
          "registerVariables looks up the INI's variables by name");
    check(setTo(panel, PanelFiles::volumeVariable, -1.0), "registerVariables sets the volume variable to -1.0");

    // The first update reads the simulator's sound state, which the next
    // one's sounds start at.
    update(header, panel);
    // Exactly one read so far: the ignored ids before it were checked to read nothing.
    check(SimVariableReads::numbers == std::vector<std::int32_t>{604}, "update reads simulator variable 604 once");

    // A loop: getLvar's 2.0 reaches the module, setLvar's level comes back.
    panel.lvarCalls.clear();
    // The loop variable goes to 2.0 here and to 1.0 before the next update, where the module
    // answering 2.0 shows the loop still playing.
    panel.set(PanelFiles::loopVariable, 2.0);
    update(header, panel);
    check(setTo(panel, "kob_volume_played", PanelFiles::loopLevel),
          "starting the loop writes its level " + str(PanelFiles::loopLevel) + " to kob_volume_played");
    panel.set(PanelFiles::loopVariable, 1.0);
    update(header, panel);
    check(panel.value(PanelFiles::loopVariable) == 2.0, "the loop plays: asked to play once, its variable says 2");

    // The volume commands: 40.0 in, attenuation -6000, 40 read back.
    panel.set(PanelFiles::volumeVariable, 40.0);
    panel.set(PanelFiles::loopVariable, 3.0);
    update(header, panel);
    // Set to 0.0 before the second update, so reading 40 afterwards means the module wrote it
    // back.
    panel.set(PanelFiles::volumeVariable, 0.0);
    panel.set(PanelFiles::loopVariable, 4.0);
    update(header, panel);
    check(panel.value(PanelFiles::volumeVariable) == 40.0,
          "level 40 applied and reported back, read " + str(panel.value(PanelFiles::volumeVariable)));

    // Repeated with the sounds now configured, the ignored ids must still call nothing.
    checkIgnoredServiceIds(header, panel);

    // Played once, and the variable back to 0 when it ended; real time, so
    // allowed ten seconds on a busy machine.
    panel.set(PanelFiles::onceVariable, 1.0);
    // Updates every 20 ms until the variable reads 0; the tone lasts 0.2 s, the rest is grace.
    check(withinSeconds(10.0,
                        [&] {
                            update(header, panel);
                            return panel.value(PanelFiles::onceVariable) == 0.0;
                        }),
          "a 0.2 s sound played once sets its variable back to 0");

    callback(header, ServiceId::shutdown);
    panel.set(PanelFiles::loopVariable, 1.0);
    update(header, panel);
    // Any value but 2.0 passes, including the 1.0 just set.
    check(panel.value(PanelFiles::loopVariable) != 2.0, "after shutdown the loop is released: nothing says it plays");
}

// A null list gives null, so each step of the chain below can stop there.
TextElement* nextText(void** list) { return list ? static_cast<TextElement*>(list[0]) : nullptr; }

// The debugger's mouse handlers step through the pages, and its three text
// callbacks write each page's lines and return 0.0.
void checkDebugger(GaugeHeader& header, const PanelFiles& files) {
    // The three text lines are reached as a chain: each one is the first entry of the previous
    // element's nextElements.
    auto* root = static_cast<ImageElement*>(header.elementList[0]);
    TextElement* lines[3] = {};
    lines[0] = nextText(root->nextElements);
    lines[1] = lines[0] ? nextText(lines[0]->nextElements) : nullptr;
    lines[2] = lines[1] ? nextText(lines[1]->nextElements) : nullptr;
    check(lines[2] != nullptr, "the debugger gauge has three text lines");
    if (!lines[2]) return;
    // Zeroed local buffers; they are detached from the elements before return, so no element keeps
    // a pointer into this frame.
    char buffers[3][256] = {};
    for (int i = 0; i < 3; ++i) lines[i]->textBuffer = buffers[i];
    const char* names[3] = {"number line", "variable line", "file line"};
    auto redraw = [&] {
        for (int i = 0; i < 3; ++i) {
            const double result = callAcross(names[i], lines[i]->callback, lines[i]);
            check(result == 0.0, std::string(names[i]) + " returns 0.0, not " + str(result));
        }
    };
    // The handlers of mouse areas 4 and 5 serve here as previous and next page.
    MouseHandler previous = header.mouseAreas[4].target.handler;
    MouseHandler next = header.mouseAreas[5].target.handler;

    auto page = [&](const std::string& number, const std::string& variable, const std::string& file) {
        return std::string(buffers[0]) == number && std::string(buffers[1]) == variable &&
               std::string(buffers[2]) == file;
    };
    auto shown = [&] { return std::string(buffers[0]) + " | " + buffers[1] + " | " + buffers[2]; };

    // The configuration is read: its page first, without the number line.
    redraw();
    check(page("", "Configuration File", "CFG = " + files.ini), "the configuration page first, not " + shown());
    // The same bit is expected set on the configuration page and clear on a slot's page.
    check((lines[0]->flags & 0x40000000u) != 0, "the configuration page hides the number line");
    // The two arguments are arbitrary; only the result and the convention are checked.
    check(callAcross("next-page handler", next, 0x11u, 0x22u) == 0, "the next-page handler returns 0");
    redraw();
    // files.folder ends in a backslash, so the expected path is folder plus file name.
    check(page("ID=0", "L:Var=" + std::string(PanelFiles::loopVariable), "Wav = " + files.folder + "loop.wav"),
          "next, slot 0, not " + shown());
    check((lines[0]->flags & 0x40000000u) == 0, "a slot's page shows the number line");
    check(callAcross("next-page handler", next, 0x11u, 0x22u) == 0, "the next-page handler returns 0");
    redraw();
    check(page("ID=1", "L:Var=" + std::string(PanelFiles::onceVariable), "Wav = " + files.folder + "once.wav"),
          "next, slot 1, not " + shown());
    check(callAcross("previous-page handler", previous, 0x33u, 0x44u) == 0, "the previous-page handler returns 0");
    redraw();
    // Only the number line is compared after going back.
    check(std::string(buffers[0]) == "ID=0", "back, slot 0, not " + shown());
    for (TextElement* line : lines) line->textBuffer = nullptr;
}

}  // namespace

void checkEntryPoints(const std::filesystem::path& module) {
    PanelFiles files;
    host::PanelHost panel;
    host::SimulatorStandIn simulator;
    // The hook must be in the services table before LoadedModule is given that table.
    SimVariableReads::hostEntry = panel.services()->readSimVariable;
    panel.services()->readSimVariable = SimVariableReads::entry;
    {
        // The module is unloaded at the closing brace, before simulator, panel and files are
        // destroyed.
        host::LoadedModule loaded(module, panel.services());
        checkModuleRoutines(loaded.linkage(), panel);
        checkGaugeRoutines(loaded, panel);
        // checkDebugger runs after this, because the INI the debugger's pages show is read during
        // the sound gauge's setup and configure.
        checkLifecycle(loaded.soundGauge(), panel, files);
        checkDebugger(loaded.debuggerGauge(), files);
        // Called last, while the module is still loaded.
        callAcross("moduleDeinit", loaded.linkage().moduleDeinit);
    }
}

}  // namespace kob::windows_host
