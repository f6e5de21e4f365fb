#include "config/read_configuration.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "config/sound_slot.h"
#include "kob_platform/win32.h"
#include "module/bounded_text.h"
#include "module/gauge_state.h"

namespace kob {
namespace {

constexpr std::size_t valueBufferSize = 130;
constexpr DWORD slotValueLimit = 128;  // 127 characters and the NUL
constexpr const char* defaultVolumeVar = "kob_vorlo_volume";
constexpr const char* defaultStopVar = "kob_stop_sounds";

// Room for the longest name made here, "./Sound/kob/kob_xml_" and ".wav"
// around an index of up to ten digits.
constexpr std::size_t indexedNameSize = 48;

// prefix, a 0 below ten, the index, then suffix: "Sound07", "Lvar42",
// "./Sound/kob/kob_xml_07.wav". The index is never negative.
void indexedName(char (&name)[indexedNameSize], const char* prefix, int index, const char* suffix = "") {
    char digits[12];
    std::size_t count = 0;
    unsigned value = static_cast<unsigned>(index);
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    if (index < 10) digits[count++] = '0';
    std::size_t length = std::strlen(prefix);
    std::memcpy(name, prefix, length);
    while (count > 0) name[length++] = digits[--count];
    std::memcpy(name + length, suffix, std::strlen(suffix) + 1);
}

void readSoundValue(SoundSlot& slot, int index) {
    char key[indexedNameSize];
    indexedName(key, "Sound", index);
    char value[valueBufferSize] = {};
    GetPrivateProfileStringA("Sounds", key, "", value, slotValueLimit, gaugeState.iniPath);
    if (value[0] == '\0') {
        char defaultPath[indexedNameSize];
        indexedName(defaultPath, "./Sound/kob/kob_xml_", index, ".wav");
        copyBounded(slot.wavPath, defaultPath);
        slot.volume = 0.0f;
        return;
    }
    char* comma = std::strchr(value, ',');
    if (!comma) {
        copyBounded(slot.wavPath, value);
        slot.volume = 0.0f;
        return;
    }
    *comma = '\0';
    copyBounded(slot.wavPath, value);
    const double level = parseLeadingDecimal(comma + 1);
    const float offset = static_cast<float>(level - 100.0);
    slot.volume = static_cast<float>(static_cast<double>(offset) * 100.0);
}

void readVariableName(SoundSlot& slot, int index) {
    char key[indexedNameSize];
    indexedName(key, "Lvar", index);
    char value[valueBufferSize] = {};
    GetPrivateProfileStringA("LVars", key, "", value, slotValueLimit, gaugeState.iniPath);
    if (value[0] != '\0') {
        copyBounded(slot.controlVarName, value);
    } else {
        char defaultName[indexedNameSize];
        indexedName(defaultName, "kob_xml_id_", index);
        copyBounded(slot.controlVarName, defaultName);
    }
}

void registerSlotVariable(SoundSlot& slot) {
    PanelServices& host = panelServices();
    slot.controlVarId = host.registerLvar(slot.controlVarName);
    slot.controlVarId = host.findLvar(slot.controlVarName);
}

}  // namespace

int parseLeadingInteger(const char* text) {
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    long long value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        value = value * 10 + (*p - '0');
        if (value > 0x80000000LL) value = 0x80000000LL;  // saturate; the callers bound it anyway
    }
    value = negative ? -value : value;
    if (value > 0x7FFFFFFFLL) value = 0x7FFFFFFFLL;
    return static_cast<int>(value);
}

void readConfiguration(const char* parameter) {
    PanelServices& host = panelServices();

    // A parameter too long for the path buffer is cut to fit.
    copyBounded(gaugeState.iniPath, parameter[0] != '\0' ? parameter : defaultConfigPath);
    const char* ini = gaugeState.iniPath;

    char maxSounds[5] = {};
    GetPrivateProfileStringA("Config", "MaxSounds", "100", maxSounds, sizeof maxSounds, ini);
    std::int32_t errorFlag = static_cast<std::int32_t>(GetPrivateProfileIntA("Config", "ErrorFlag", 0, ini));
    gaugeState.resetVolumeVar = static_cast<std::int32_t>(GetPrivateProfileIntA("Config", "ResetVolumeVar", 1, ini));

    GetPrivateProfileStringA("Config", "VolumeVar", "", gaugeState.volumeVarName, sizeof gaugeState.volumeVarName,
                             ini);
    if (gaugeState.volumeVarName[0] == '\0') copyBounded(gaugeState.volumeVarName, defaultVolumeVar);
    gaugeState.volumeVarId = host.registerLvar(gaugeState.volumeVarName);

    std::int32_t slotCount = parseLeadingInteger(maxSounds);
    if (slotCount > maxSlotCount) slotCount = maxSlotCount;
    if (slotCount < 0) slotCount = 0;  // no valid table below zero slots
    gaugeState.slotCount = slotCount;

    std::memset(SlotTable, 0, sizeof(SoundSlot) * static_cast<std::size_t>(slotCount + 1));
    gaugeState.displayedSlot = slotCount;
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
    GetPrivateProfileStringA("Config", "LvarStop", defaultStopVar, stopName, slotValueLimit, ini);
    copyBounded(stop.controlVarName, stopName[0] != '\0' ? stopName : defaultStopVar);
    registerSlotVariable(stop);
}

}  // namespace kob
