// The one module-wide record of flags, settings, variable identifiers and
// simulator state. Every gauge and every instance shares it.
#pragma once

#include <cstdint>
#include <cstdio>

#include "audio/slot_buffers.h"
#include "config/config_rules.h"
#include "kob_platform/win32.h"
#include "module/panel_services.h"

namespace kob {

struct GaugeHeader;

// The configuration file's path and the volume variable's name.
constexpr std::size_t configPathSize = configPathCharacters + 1;
// More sound gauge instances than any panel set carries (gauge_instances.h).
constexpr std::size_t instanceCapacity = 16;
constexpr std::int32_t pauseProbeVariable = 604;

struct GaugeState {
    std::int32_t configured = 0;
    char iniPath[configPathSize] = {};
    std::int32_t slotCount = 100;
    std::int32_t errorFlag = 0;
    std::int32_t resetVolumeVar = 0;
    char volumeVarName[configPathSize] = {};
    LvarId volumeVarId = 0;
    LvarId volumePlayedId = 0;
    LvarId soundIndicatorId = 0;
    HMODULE globalModule = nullptr;
    std::int32_t displayedSlot = 0;
    FILE* wavCheckFile = nullptr;
    std::int32_t simSoundState = -1;
    std::int32_t muted = 0;
    std::int32_t silenceRequested = 0;
    double lastProbeValue = 0.0;
    SimVariableRecord pauseProbe = {pauseProbeVariable, {}, 0.0, {}};
    LvarId timeOfDayId = 0;
    // The sound gauge's instances between setup and shutdown, by header.
    const GaugeHeader* liveInstances[instanceCapacity] = {};
    std::size_t liveInstanceCount = 0;
    // What the restore loop may still wait for lost buffers in this update,
    // in milliseconds, all slots together (slot_buffers.h).
    std::uint32_t restoreWaitLeft = restoreWaitBudget;
};

extern GaugeState gaugeState;

// The host's service table, as the host wrote it into ImportTable.
PanelServices& panelServices();

}  // namespace kob
