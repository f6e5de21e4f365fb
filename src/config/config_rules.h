// The configuration file's rules, written once: every key the module reads
// (its section, its default, the characters of its value it keeps), the names
// of a slot's keys and default files, and the readings of the numbers in it.
//
// Plain constant data and functions with no dependency on the module's state:
// readConfiguration reads the file by them, and the panel bench compiles this
// folder's rules files too (config_rules.cpp, leading_decimal.cpp) so that
// `kob-bench check` and its slot reader judge a file by exactly the same
// rules. Nothing here may pull in more of the C++ runtime than the module
// already has (no std::string, no exceptions, no locale): the Windows module
// links the runtime statically and its import list is checked.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kob {

// --- Limits -----------------------------------------------------------------

// The sound slots a file can configure: Sound00 to Sound99.
constexpr std::int32_t maxSlotCount = 100;
// A slot's index in its key and default names has at least this many digits
// ("Sound07"); with maxSlotCount slots, exactly this many.
constexpr int slotIndexDigits = 2;
static_assert(maxSlotCount <= 100, "slot indexes have two digits");

// The gauge's parameter string names the configuration file; the module keeps
// this many characters of it. Without a parameter it reads defaultConfigPath.
constexpr std::size_t configPathCharacters = 129;
constexpr const char* defaultConfigPath = "./Gauges/kob_vorlo.ini";

// A Sounds value is a WAV path, then optionally this separator and a level:
// a leading decimal number, silentLevel to fullLevel.
constexpr char levelSeparator = ',';
constexpr double silentLevel = 0.0;
constexpr double fullLevel = 100.0;

// --- The keys ---------------------------------------------------------------

// How the module reads a key's value.
enum class ConfigValue : unsigned char {
    SlotCount,  // text whose leading integer, held to 0..maxSlotCount, is the slot count (slotCountOf)
    Integer,    // GetPrivateProfileIntA, with integerDefault
    Name,       // a variable name, cut to charactersKept
    SoundFile,  // a WAV path, optionally followed by levelSeparator and a level, all cut to charactersKept
};

struct ConfigKey {
    const char* section = "";
    // A slot key's name is the prefix its slot's index follows: "Sound" for
    // Sound00 to Sound99.
    const char* name = "";
    bool perSlot = false;
    ConfigValue value = ConfigValue::Name;
    // The default the profile call is given: profileDefault for text values,
    // integerDefault for Integer ones.
    const char* profileDefault = "";
    int integerDefault = 0;
    // What a missing or empty value becomes (nullptr: it stays empty). A slot
    // key's is followed by the slot's index and emptyDefaultSuffix.
    const char* emptyDefault = nullptr;
    const char* emptyDefaultSuffix = "";
    // The characters of the value the module keeps; its buffer holds one
    // more, for the NUL. 0 for Integer values, which are read whole.
    std::uint32_t charactersKept = 0;
};

constexpr const char* defaultStopVariable = "kob_stop_sounds";

inline constexpr ConfigKey maxSoundsKey{
    .section = "Config", .name = "MaxSounds", .value = ConfigValue::SlotCount, .profileDefault = "100",
    .charactersKept = 4};
inline constexpr ConfigKey errorFlagKey{
    .section = "Config", .name = "ErrorFlag", .value = ConfigValue::Integer, .integerDefault = 0};
inline constexpr ConfigKey resetVolumeVarKey{
    .section = "Config", .name = "ResetVolumeVar", .value = ConfigValue::Integer, .integerDefault = 1};
inline constexpr ConfigKey volumeVarKey{
    .section = "Config", .name = "VolumeVar", .value = ConfigValue::Name, .profileDefault = "",
    .emptyDefault = "kob_vorlo_volume", .charactersKept = configPathCharacters};
inline constexpr ConfigKey stopVarKey{
    .section = "Config", .name = "LvarStop", .value = ConfigValue::Name, .profileDefault = defaultStopVariable,
    .emptyDefault = defaultStopVariable, .charactersKept = 127};
inline constexpr ConfigKey soundFileKey{
    .section = "Sounds", .name = "Sound", .perSlot = true, .value = ConfigValue::SoundFile, .profileDefault = "",
    .emptyDefault = "./Sound/kob/kob_xml_", .emptyDefaultSuffix = ".wav", .charactersKept = 127};
inline constexpr ConfigKey slotVariableKey{
    .section = "LVars", .name = "Lvar", .perSlot = true, .value = ConfigValue::Name, .profileDefault = "",
    .emptyDefault = "kob_xml_id_", .charactersKept = 127};

// Every key the module reads, in the order it reads them first.
inline constexpr ConfigKey configKeys[] = {maxSoundsKey,  errorFlagKey, resetVolumeVarKey, volumeVarKey,
                                           soundFileKey,  slotVariableKey, stopVarKey};

// --- Slot names -------------------------------------------------------------

constexpr std::size_t textLength(const char* text) {
    std::size_t length = 0;
    while (text[length] != '\0') ++length;
    return length;
}

// Room for the longest name made from a slot key: prefix or default, an index
// of up to ten digits, suffix, NUL.
constexpr std::size_t indexedNameSize = 48;

// prefix, the index with at least slotIndexDigits digits, then suffix:
// "Sound07", "Lvar42", "./Sound/kob/kob_xml_07.wav". The index is never
// negative.
void indexedName(char (&name)[indexedNameSize], const char* prefix, int index, const char* suffix = "");

// A slot key's name for one slot: "Sound07".
inline void slotKeyName(char (&name)[indexedNameSize], const ConfigKey& key, int index) {
    indexedName(name, key.name, index);
}

// What a slot key's missing or empty value becomes for one slot:
// "./Sound/kob/kob_xml_07.wav", "kob_xml_id_07".
inline void slotDefault(char (&name)[indexedNameSize], const ConfigKey& key, int index) {
    indexedName(name, key.emptyDefault, index, key.emptyDefaultSuffix);
}

constexpr bool fitsIndexedName(const ConfigKey& key) {
    constexpr std::size_t room = indexedNameSize - 10 - 1;
    return !key.perSlot ||
           (textLength(key.name) <= room &&
            (key.emptyDefault == nullptr || textLength(key.emptyDefault) + textLength(key.emptyDefaultSuffix) <= room));
}

static_assert([] {
    for (const ConfigKey& key : configKeys)
        if (!fitsIndexedName(key)) return false;
    return true;
}());

// --- Numbers ----------------------------------------------------------------

// A text's leading decimal integer as the C runtime reads it: white space,
// one optional sign, digits up to the first other character; held to the
// int range. `length` counts the characters read, 0 when there are no digits
// (the value is then 0).
struct LeadingInteger {
    int value = 0;
    std::size_t length = 0;
};
LeadingInteger readLeadingInteger(const char* text);
inline int parseLeadingInteger(const char* text) { return readLeadingInteger(text).value; }

// A text's leading decimal number: white space, an optional sign, digits with
// an optional fraction and exponent, rounded to the nearest double as a
// correctly rounding strtod does; 0 when no number is there. `found` says
// whether there was one ("inf", "nan" and hexadecimal forms are not).
struct LeadingDecimal {
    double value = 0.0;
    bool found = false;
};
LeadingDecimal readLeadingDecimal(const char* text);
double parseLeadingDecimal(const char* text);

// A Sounds level as the slot keeps it: its attenuation in hundredths of a
// decibel (fullLevel gives 0, each level less one decibel more), rounded
// through float. The command cycle hands it to DirectSound truncated toward
// zero, which takes -10000 to 0 and refuses the rest.
inline float levelAttenuationOf(double level) {
    const float offset = static_cast<float>(level - fullLevel);
    return static_cast<float>(static_cast<double>(offset) * 100.0);
}

// The sound slots a MaxSounds text gives: its leading integer, held to 0
// (no valid table below zero slots) to maxSlotCount.
inline std::int32_t slotCountOf(const char* maxSoundsText) {
    std::int32_t slotCount = parseLeadingInteger(maxSoundsText);
    if (slotCount > maxSlotCount) slotCount = maxSlotCount;
    if (slotCount < 0) slotCount = 0;  // no valid table below zero slots
    return slotCount;
}

}  // namespace kob
