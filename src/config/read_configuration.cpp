/*
 * Reads the INI file named by the gauge parameter into gaugeState and SlotTable. readConfiguration
 * first fixes the path in gaugeState.iniPath, then reads the Config keys and registers the volume
 * variable. It clears the slot records and the stop record, then fills the slots from the highest
 * index down: readSoundValue sets each path and attenuation, readVariableName each control
 * variable name, and registerSlotVariable each id. The stop record at index slotCount is named
 * from LvarStop last. The helpers read gaugeState.iniPath, so it must be set before any of them
 * runs.
 */
#include "config/read_configuration.h"

#include <cstring>

#include "config/sound_slot.h"
#include "kob_platform/win32.h"
#include "module/bounded_text.h"
#include "module/gauge_state.h"

namespace kob {
namespace {

// Large enough for each slot or stop value kept, 127 characters and the NUL; the asserts below
// hold every key read into it to that size.
constexpr std::size_t valueBufferSize = 130;

// The buffer a value of this key is read into: the characters kept and the NUL.
constexpr DWORD bufferFor(const ConfigKey& key) { return key.charactersKept + 1; }

static_assert(bufferFor(soundFileKey) <= valueBufferSize && bufferFor(slotVariableKey) <= valueBufferSize &&
              bufferFor(stopVarKey) <= valueBufferSize);
// The volume variable is read straight into GaugeState, so its array must be exactly the key's
// buffer; a changed charactersKept fails to compile here.
static_assert(sizeof GaugeState::volumeVarName == bufferFor(volumeVarKey));
static_assert(sizeof GaugeState::iniPath == configPathCharacters + 1);

// Because profileDefault is empty, a missing key and an empty value both give the default path,
// such as "./Sound/kob/kob_xml_07.wav", at full level 0. A value without a comma is all path, also
// at 0.
void readSoundValue(SoundSlot& slot, int index) {
    char key[indexedNameSize];
    slotKeyName(key, soundFileKey, index);
    char value[valueBufferSize] = {};
    GetPrivateProfileStringA(soundFileKey.section, key, soundFileKey.profileDefault, value, bufferFor(soundFileKey),
                             gaugeState.iniPath);
    if (value[0] == '\0') {
        char defaultPath[indexedNameSize];
        slotDefault(defaultPath, soundFileKey, index);
        copyBounded(slot.wavPath, defaultPath);
        slot.volume = 0.0f;
        return;
    }
    // The first comma splits the value, so a path that itself holds a comma is cut there.
    char* comma = std::strchr(value, levelSeparator);
    if (!comma) {
        copyBounded(slot.wavPath, value);
        slot.volume = 0.0f;
        return;
    }
    *comma = '\0';
    copyBounded(slot.wavPath, value);
    // "a.wav,75" keeps "a.wav" and level 75, which gives attenuation -2500. "a.wav," or a
    // non-numeric level reads as 0, which gives -10000, silence.
    slot.volume = levelAttenuationOf(parseLeadingDecimal(comma + 1));
}

// Same reading as the Sounds value, with the default "kob_xml_id_07" for slot 7 when the LVars key
// is missing or empty.
void readVariableName(SoundSlot& slot, int index) {
    char key[indexedNameSize];
    slotKeyName(key, slotVariableKey, index);
    char value[valueBufferSize] = {};
    GetPrivateProfileStringA(slotVariableKey.section, key, slotVariableKey.profileDefault, value,
                             bufferFor(slotVariableKey), gaugeState.iniPath);
    if (value[0] != '\0') {
        copyBounded(slot.controlVarName, value);
    } else {
        char defaultName[indexedNameSize];
        slotDefault(defaultName, slotVariableKey, index);
        copyBounded(slot.controlVarName, defaultName);
    }
}

// The slot keeps the id that findLvar returns for the name, not the one registerLvar returns.
void registerSlotVariable(SoundSlot& slot) {
    PanelServices& host = panelServices();
    slot.controlVarId = host.registerLvar(slot.controlVarName);
    slot.controlVarId = host.findLvar(slot.controlVarName);
}

}  // namespace

void readConfiguration(const char* parameter) {
    PanelServices& host = panelServices();

    // A parameter too long for the path buffer is cut to fit.
    copyBounded(gaugeState.iniPath, parameter[0] != '\0' ? parameter : defaultConfigPath);
    const char* ini = gaugeState.iniPath;

    // MaxSounds is read as text of at most 4 characters. "12345" is read as "1234", and
    // slotCountOf then holds it to 100.
    char maxSounds[bufferFor(maxSoundsKey)] = {};
    GetPrivateProfileStringA(maxSoundsKey.section, maxSoundsKey.name, maxSoundsKey.profileDefault, maxSounds,
                             sizeof maxSounds, ini);
    std::int32_t errorFlag = static_cast<std::int32_t>(
        GetPrivateProfileIntA(errorFlagKey.section, errorFlagKey.name, errorFlagKey.integerDefault, ini));
    gaugeState.resetVolumeVar = static_cast<std::int32_t>(GetPrivateProfileIntA(
        resetVolumeVarKey.section, resetVolumeVarKey.name, resetVolumeVarKey.integerDefault, ini));

    GetPrivateProfileStringA(volumeVarKey.section, volumeVarKey.name, volumeVarKey.profileDefault,
                             gaugeState.volumeVarName, sizeof gaugeState.volumeVarName, ini);
    if (gaugeState.volumeVarName[0] == '\0') copyBounded(gaugeState.volumeVarName, volumeVarKey.emptyDefault);
    gaugeState.volumeVarId = host.registerLvar(gaugeState.volumeVarName);

    const std::int32_t slotCount = slotCountOf(maxSounds);
    gaugeState.slotCount = slotCount;

    // Clears slotCount + 1 records, the sound slots and the stop record; with slotCount 0 only the
    // stop record. Records past the stop record are left as they were.
    std::memset(SlotTable, 0, sizeof(SoundSlot) * static_cast<std::size_t>(slotCount + 1));
    // Starting at slotCount puts the debugger gauge on its configuration page.
    gaugeState.displayedSlot = slotCount;
    // Only -1 is kept; any other ErrorFlag value becomes 0.
    gaugeState.errorFlag = errorFlag == -1 ? -1 : 0;

    for (int index = slotCount - 1; index >= 0; --index) {
        SoundSlot& slot = SlotTable[index];
        readSoundValue(slot, index);
        readVariableName(slot, index);
        registerSlotVariable(slot);
        slot.started = 0;
        slot.loaded = 0;
    }

    SoundSlot& stop = SlotTable[slotCount];
    char stopName[valueBufferSize] = {};
    GetPrivateProfileStringA(stopVarKey.section, stopVarKey.name, stopVarKey.profileDefault, stopName,
                             bufferFor(stopVarKey), ini);
    // LvarStop's profile default and its empty default are the same name, so a missing key and an
    // empty value both give kob_stop_sounds.
    copyBounded(stop.controlVarName, stopName[0] != '\0' ? stopName : stopVarKey.emptyDefault);
    registerSlotVariable(stop);
}

}  // namespace kob
