/*
 * Reads the slots through the same profile call and key rules the module uses. It reads the slot
 * count first, then each slot's sound and variable keys, and falls back to the module's per-slot
 * defaults when a value is empty.
 */
#include "host/run/slot_config.h"

#include "kob_platform/win32.h"

namespace kob::host {

std::string slotKeyNameOf(const ConfigKey& key, int index) {
    char name[indexedNameSize];
    slotKeyName(name, key, index);
    return name;
}

std::string slotDefaultOf(const ConfigKey& key, int index) {
    char name[indexedNameSize];
    slotDefault(name, key, index);
    return name;
}

std::string readModuleValue(const std::string& iniPath, const ConfigKey& key, const std::string& keyName) {
    // The extra character leaves room for the terminator, so the value is cut at charactersKept
    // characters. The resize then drops the unused tail.
    std::string buffer(key.charactersKept + 1, '\0');
    GetPrivateProfileStringA(key.section, keyName.c_str(), key.profileDefault, buffer.data(),
                             static_cast<DWORD>(buffer.size()), iniPath.c_str());
    buffer.resize(buffer.find('\0'));
    return buffer;
}

std::vector<SlotConfig> readSlotConfig(const std::string& iniPath) {
    const int count = slotCountOf(readModuleValue(iniPath, maxSoundsKey, maxSoundsKey.name).c_str());
    std::vector<SlotConfig> slots;
    slots.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        SlotConfig slot;
        slot.index = i;
        const std::string sound = readModuleValue(iniPath, soundFileKey, slotKeyNameOf(soundFileKey, i));
        const std::string lvar = readModuleValue(iniPath, slotVariableKey, slotKeyNameOf(slotVariableKey, i));
        // A slot counts as named if either key had a value, even when the other one fell back to
        // its default.
        slot.named = !sound.empty() || !lvar.empty();
        // The text after levelSeparator is a level, not part of the path. When there is no
        // separator, find gives npos and the whole value is kept.
        slot.wav = sound.empty() ? slotDefaultOf(soundFileKey, i) : sound.substr(0, sound.find(levelSeparator));
        slot.variable = lvar.empty() ? slotDefaultOf(slotVariableKey, i) : lvar;
        slots.push_back(std::move(slot));
    }
    return slots;
}

}  // namespace kob::host
