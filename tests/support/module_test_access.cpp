/*
 * Builds a static table of pointers into the module's own state and functions, and returns it
 * through an exported C function. Captureless lambdas convert to plain function pointers, which
 * lets WaveFile's member functions and fields be reached through the table. The initializer is
 * positional, so its entries must follow the member order of ModuleTestAccess.
 */
#include "module_test_access.h"

#include <new>

#include "audio/wave_file.h"
#include "config/read_configuration.h"

// extern "C" keeps the name unmangled, and default visibility exports it from the module.
extern "C" __attribute__((visibility("default"))) const kob::test::ModuleTestAccess* kobModuleTestAccess() {
    using kob::WaveFile;
    // The table is a function-local static, filled on the first call and reused afterwards; each
    // loaded copy of the module has its own.
    static const kob::test::ModuleTestAccess access = {
        &kob::gaugeState,
        kob::SlotTable,
        kob::readConfiguration,
        kob::parseLeadingDecimal,
        kob::openWaveFile,
        kob::readWaveFormat,
        kob::readWaveData,
        []() -> WaveFile* { return new (std::nothrow) WaveFile(); },
        [](WaveFile* wave) { delete wave; },
        [](WaveFile* wave, const char* path) { return wave->open(path); },
        [](WaveFile* wave) { return wave->seekToData(); },
        [](WaveFile* wave, DWORD count, BYTE* destination, DWORD* countReadOut) {
            return wave->read(count, destination, countReadOut);
        },
        [](const WaveFile* wave) { return wave->format; },
        [](const WaveFile* wave) { return wave->handle; },
        [](WaveFile* wave) { return &wave->dataChunk; },
        [](WaveFile* wave) { return &wave->riffChunk; },
        &kob::AudioDevice,
        kob::slotBuffers,
        kob::slotWaves,
        kob::slotBufferBytes,
        kob::createAudioDevice,
        kob::releaseAudioDevice,
        kob::loadSlot,
        kob::createSlotBuffer,
        kob::fillSlotBuffer,
        kob::restoreSlotBuffer,
        kob::playSlot,
        kob::isSlotPlaying,
        kob::releaseSlot,
        kob::toControlValue,
        kob::decodeControlValue,
        kob::reportedLevelOf,
    };
    return &access;
}
