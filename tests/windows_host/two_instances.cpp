// The sound gauge on two panels (the 2D panel and the virtual cockpit): two
// instances of one module call setup, update and shutdown. The sounds play on
// while one instance is left, and rounds of it leave no device behind.
#include "two_instances.h"

#include <string>

#include "checks.h"
#include "module/service_id.h"
#include "panel_files.h"
#include "host/panel/panel_session.h"
#include "process_figures.h"

namespace kob::windows_host {
namespace {

void updateBoth(host::PanelSession& session, GaugeHeader& second) {
    session.update(1.0 / 18.0);
    session.module().service(ServiceId::update, &second);
}

bool loopPlays(host::PanelSession& session, GaugeHeader& second) {
    session.host().set(PanelFiles::loopVariable, 1.0);
    updateBoth(session, second);
    const bool plays = session.host().value(PanelFiles::loopVariable) == 2.0;
    session.host().set(PanelFiles::loopVariable, 2.0);
    return plays;
}

void round(const std::filesystem::path& module, const PanelFiles& files, bool report) {
    host::PanelSession session(module);
    session.start(files.ini);
    GaugeHeader second = session.module().soundGauge();
    second.parameterString = files.ini.c_str();
    for (std::int32_t id : {ServiceId::setup, ServiceId::configure, ServiceId::registerVariables})
        session.module().service(id, &second);

    session.host().set(PanelFiles::loopVariable, 2.0);
    updateBoth(session, second);
    const bool playedWithTwo = loopPlays(session, second);

    session.module().service(ServiceId::shutdown, &second);
    const bool playsOn = loopPlays(session, second);
    // New commands still load and play for the instance that is left.
    session.host().set(PanelFiles::onceVariable, 1.0);
    const bool onceEnded = withinSeconds(10.0, [&] {
        session.update(1.0 / 18.0);
        return session.host().value(PanelFiles::onceVariable) == 0.0;
    });

    session.shutdown();
    const bool releasedAtLast = !loopPlays(session, second);
    // That update opened the loop's file again for a device to come; a
    // shutdown before the unload lets it go, as it would in a reloaded panel.
    session.shutdown();
    if (!report) return;
    check(playedWithTwo, "with two instances the loop plays");
    check(playsOn, "after the second instance's shutdown the loop plays on");
    check(onceEnded, "after the second instance's shutdown a sound played once ends and its variable reads 0");
    check(releasedAtLast, "the last instance's shutdown releases the loop");
}

}  // namespace

void checkTwoInstances(const std::filesystem::path& module, int rounds) {
    PanelFiles files;
    round(module, files, true);
    round(module, files, false);
    const ProcessFigures before = ProcessFigures::now();
    for (int i = 2; i < rounds; ++i) round(module, files, false);
    checkNoGrowth(std::to_string(rounds - 2) + " rounds of two instances", before, ProcessFigures::now(), 8, 2u << 20);
}

}  // namespace kob::windows_host
