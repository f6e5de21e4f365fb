#include "host/check/config_check.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

#include "host/check/drive_path.h"
#include "host/check/ini_text.h"
#include "host/check/name_distance.h"
#include "kob_platform/win32.h"
#include "host/check/wave_check.h"
#include "host/panel/working_folder.h"
#include "host/run/slot_config.h"

namespace kob::host {
namespace {

static_assert(slotIndexDigits == 2, "the findings say slot keys have two digits");

bool isWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\n'; }

// The whole value, for telling whether the module's copy was cut.
std::string fullValue(const std::string& ini, const char* section, const std::string& key) {
    std::vector<char> buffer((1 << 16) + 1, '\0');
    GetPrivateProfileStringA(section, key.c_str(), "", buffer.data(), static_cast<DWORD>(buffer.size()), ini.c_str());
    return buffer.data();
}

// A leading integer (readLeadingInteger) and nothing after it but white space.
bool wholeInteger(const std::string& text) {
    const LeadingInteger n = readLeadingInteger(text.c_str());
    if (n.length == 0) return false;
    std::size_t i = n.length;
    while (i < text.size() && isWhite(text[i])) ++i;
    return i == text.size();
}

std::string formatNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

// "Sound07" -> 7 for a slot key named "Sound"; nothing for another spelling.
std::optional<int> slotIndexOf(std::string_view name, const ConfigKey& key) {
    const std::string_view prefix = key.name;
    if (name.size() != prefix.size() + slotIndexDigits || !equalNoCase(name.substr(0, prefix.size()), prefix))
        return std::nullopt;
    int index = 0;
    for (const char c : name.substr(prefix.size())) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        index = index * 10 + (c - '0');
    }
    return index;
}

// What the XML writes before a named variable, (L:engine_snd), and the INI
// must not.
constexpr std::string_view variablePrefix = "L:";

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalNoCase(text.substr(0, prefix.size()), prefix);
}

// "Sound7" -> "Sound07": a slot key written with too few digits, as the
// module would read it; nothing for a name that is not one.
std::optional<std::string> twoDigitSpelling(std::string_view name, const ConfigKey& key) {
    if (!key.perSlot || name.size() <= textLength(key.name) || !startsWithNoCase(name, key.name)) return std::nullopt;
    const LeadingInteger n = readLeadingInteger(std::string(name.substr(textLength(key.name))).c_str());
    if (n.length == 0 || n.value < 0 || n.value >= maxSlotCount) return std::nullopt;
    return slotKeyNameOf(key, n.value);
}

// Whether a name in the INI file is this key (a slot key: for any slot).
bool names(const ConfigKey& key, std::string_view name) {
    return key.perSlot ? slotIndexOf(name, key).has_value() : equalNoCase(name, key.name);
}

bool sameKey(const ConfigKey& a, const ConfigKey& b) {
    return a.perSlot == b.perSlot && equalNoCase(a.section, b.section) && equalNoCase(a.name, b.name);
}

std::string lowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string slotsText(int count) { return std::to_string(count) + " sound slot" + (count == 1 ? "" : "s"); }

// "A, B and C".
std::string listed(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    return text;
}

class Checker {
public:
    Checker(const std::filesystem::path& ini, const std::filesystem::path& root, IniText text,
            std::span<const ConfigKey> keys)
        : ini_(std::filesystem::absolute(ini).string()), root_(root), text_(std::move(text)), keys_(keys) {
        result_.file = ini;
    }

    ConfigCheck run() {
        checkEncoding();
        checkKeysBeforeSections();
        checkSectionNames();
        checkRepeats();
        for (const ConfigKey& key : keys_)
            if (!key.perSlot) checkValue(key);
        checkKeyNames();
        readSlots();
        checkVariables();
        checkWaves();
        checkSoundsNamed();
        result_.slotCount = slotCount_;
        result_.encoding = std::string(encodingName(text_.encoding));
        std::stable_sort(result_.findings.begin(), result_.findings.end(),
                         [](const Finding& a, const Finding& b) { return a.line < b.line; });
        return std::move(result_);
    }

private:
    struct Slot {
        int index = 0;
        std::string wav;
        std::string variable;
        const IniKey* soundKey = nullptr;
        const IniKey* lvarKey = nullptr;
        std::size_t line() const { return soundKey ? soundKey->line : lvarKey ? lvarKey->line : 0; }
    };

    // "; note = x" is a key to the profile functions, but a harmless one the
    // designer meant as a comment: not worth a finding.
    static bool looksLikeComment(const std::string& name) { return !name.empty() && name.front() == ';'; }

    void report(std::size_t line, FindingCode code, std::string message) {
        result_.findings.push_back({line, code, std::move(message)});
    }
    std::size_t lineOf(const char* section, std::string_view key) const {
        const IniKey* k = text_.key(section, key);
        return k ? k->line : 0;
    }

    // A name value as the module ends up with it: read, or its default when empty.
    std::string nameValue(const ConfigKey& key) const {
        const std::string value = readModuleValue(ini_, key, key.name);
        return value.empty() && key.emptyDefault ? key.emptyDefault : value;
    }

    // What the simulator makes of characters beyond ASCII, by how the file is
    // saved: a file with a byte-order mark is read as Unicode and handed to
    // the module in the machine's ANSI code page; one without, byte for byte
    // in that code page. And a mark inside the file is text.
    void checkEncoding() {
        for (const std::size_t line : text_.markLines)
            report(line, FindingCode::MarkInsideFile,
                   "a byte-order mark starts this line (files joined?): the simulator reads it as text, so "
                   "a section here is no section and a key here has another name; delete it");
        if (text_.firstNonAsciiLine == 0) return;
        const std::string where = "\"" + text_.firstNonAsciiText + "\" is not plain ASCII: ";
        if (text_.encoding == IniEncoding::Bytes)
            report(text_.firstNonAsciiLine, FindingCode::NonAsciiWithoutMark,
                   where +
                       "without a byte-order mark the simulator reads each byte as a character of the "
                       "machine's ANSI code page (Windows-1252 on Western machines), so what was saved as "
                       "UTF-8 changes (\"\xC3\xA9\" reaches the module as \"\xC3\x83\xC2\xA9\") and a WAV path or "
                       "variable name with it does not match; keep names ASCII");
        else
            report(text_.firstNonAsciiLine, FindingCode::NonAsciiWithMark,
                   where + "the simulator reads this " + std::string(encodingName(text_.encoding)) +
                       " file as Unicode and hands the module its text in the machine's ANSI code page "
                       "(Windows-1252 on Western machines), where a character the code page lacks becomes '?' or a "
                       "near letter, "
                       "so a WAV path or variable name with it does not match; keep names ASCII");
    }

    // Keys above the first section header belong to no section: the profile
    // calls, which always name one, never see them. Each is told where it
    // belongs, when the module reads it somewhere.
    void checkKeysBeforeSections() {
        if (text_.sections.empty() || text_.sections.front().line != 0) return;
        for (const IniKey& key : text_.sections.front().keys) {
            if (looksLikeComment(key.name)) continue;
            const std::string before = key.name + " comes before any section header, so the module never reads it";
            std::string home;
            for (const ConfigKey& known : keys_) {
                if (names(known, key.name)) {
                    home = "; put it under [" + std::string(known.section) + "]";
                    break;
                }
                if (const auto spelling = twoDigitSpelling(key.name, known); spelling && home.empty())
                    home = "; put it under [" + std::string(known.section) + "], as " + *spelling;
            }
            report(key.line, FindingCode::KeyBeforeSection,
                   before + (home.empty() ? "; nor is it a key the module reads in any section" : home));
        }
    }

    // The sections the module reads, each once, in the table's order.
    std::vector<std::string_view> knownSections() const {
        std::vector<std::string_view> sections;
        for (const ConfigKey& key : keys_)
            if (std::none_of(sections.begin(), sections.end(),
                             [&](std::string_view known) { return equalNoCase(known, key.section); }))
                sections.push_back(key.section);
        return sections;
    }

    // A section the module does not read is no business of check's, unless
    // it looks like one the module reads: named like it ([Sound], [LVar],
    // [Configuration]) or holding its keys. Then its keys are never read.
    void checkSectionNames() {
        const std::vector<std::string_view> known = knownSections();
        std::vector<std::string> seen;
        for (const IniSection& section : text_.sections) {
            if (section.line == 0 || section.name.empty()) continue;
            const std::string lower = lowerAscii(section.name);
            if (std::find(seen.begin(), seen.end(), lower) != seen.end()) continue;  // a repeat, told as such
            seen.push_back(lower);
            if (std::any_of(known.begin(), known.end(),
                            [&](std::string_view name) { return equalNoCase(name, section.name); }))
                continue;
            const auto nearest = nearestSection(section.name, known);
            // The keys the module reads elsewhere, by the section each belongs in.
            std::vector<std::pair<std::string_view, std::vector<std::string>>> homes;
            for (const IniKey& key : section.keys) {
                const auto table =
                    std::find_if(keys_.begin(), keys_.end(), [&](const ConfigKey& k) { return names(k, key.name); });
                if (table == keys_.end()) continue;
                auto home = std::find_if(homes.begin(), homes.end(),
                                         [&](const auto& h) { return equalNoCase(h.first, table->section); });
                if (home == homes.end()) home = homes.insert(homes.end(), {table->section, {}});
                home->second.push_back(key.name);
            }
            if (!nearest && homes.empty()) continue;
            std::string message =
                "[" + section.name + "] is not a section the module reads, so its keys are never read";
            if (nearest) {
                message += ": did you mean [" + std::string(*nearest) + "]?";
            } else {
                for (std::size_t i = 0; i < homes.size(); ++i)
                    message += (i == 0 ? ": " : "; ") + listed(homes[i].second) +
                               (homes[i].second.size() == 1 ? " belongs" : " belong") + " under [" +
                               std::string(homes[i].first) + "]";
            }
            report(section.line, FindingCode::UnknownSection, message);
        }
    }

    // The section the module reads that a name is a slip of: a character or
    // two off, or a known name cut short or carried on ([Conf], [Configuration]).
    static std::optional<std::string_view> nearestSection(std::string_view name,
                                                          const std::vector<std::string_view>& known) {
        constexpr std::size_t mostEdits = 2;
        constexpr std::size_t shortestCut = 3;
        std::optional<std::string_view> nearest;
        std::size_t best = mostEdits + 1;
        for (const std::string_view candidate : known) {
            const std::size_t distance = nameDistance(name, candidate);
            const bool carriedOn = startsWithNoCase(name, candidate);
            const bool cutShort = name.size() >= shortestCut && startsWithNoCase(candidate, name);
            if (distance < best || ((carriedOn || cutShort) && !nearest)) {
                nearest = candidate;
                best = std::min(distance, best);
            }
        }
        return nearest;
    }

    // Only the first section of a name is read, and in it only the first key of a name.
    void checkRepeats() {
        std::map<std::string, const IniSection*> firstSections;
        for (const auto& section : text_.sections) {
            const auto [first, isNew] = firstSections.emplace(lowerAscii(section.name), &section);
            if (!isNew) {
                report(section.line, FindingCode::RepeatedSection,
                       "[" + section.name + "] appears again: only the first (line " +
                           std::to_string(first->second->line) + ") is read, these keys are ignored");
                continue;
            }
            if (section.line == 0) continue;  // keys before any section: never read, each told so
            std::map<std::string, const IniKey*> firstKeys;
            for (const auto& key : section.keys) {
                const auto [firstKey, keyIsNew] = firstKeys.emplace(lowerAscii(key.name), &key);
                if (!keyIsNew)
                    report(key.line, FindingCode::RepeatedKey,
                           key.name + " appears again in [" + section.name + "]: only the first (line " +
                               std::to_string(firstKey->second->line) + ") counts");
            }
        }
    }

    // A key read once (not per slot), by how the module reads its value.
    void checkValue(const ConfigKey& key) {
        switch (key.value) {
            case ConfigValue::SlotCount: checkSlotCount(key); break;
            case ConfigValue::Integer: checkInteger(key); break;
            case ConfigValue::Name: checkName(key.section, key.name, key.charactersKept); break;
            case ConfigValue::SoundFile: checkSoundValue(key, key.name); break;
        }
    }

    // MaxSounds: its first characters as a leading integer, held to 0..maxSlotCount.
    void checkSlotCount(const ConfigKey& countKey) {
        const std::string read = readModuleValue(ini_, countKey, countKey.name);
        const LeadingInteger n = readLeadingInteger(read.c_str());
        slotCount_ = slotCountOf(read.c_str());
        const IniKey* key = text_.key(countKey.section, countKey.name);
        if (!key) return;
        const std::string name = countKey.name;
        const std::string full = fullValue(ini_, countKey.section, name);
        const std::string slots = slotsText(slotCount_);
        const std::size_t findingsBefore = result_.findings.size();
        if (full.empty())
            report(key->line, FindingCode::MaxSoundsEmpty,
                   name + " is empty: the module makes 0 sound slots (leave the key out for " +
                       std::to_string(slotCountOf(countKey.profileDefault)) + ")");
        else if (n.length == 0)
            report(key->line, FindingCode::MaxSoundsNotANumber,
                   name + "=" + full + " is not a number: the module makes 0 sound slots");
        else if (readLeadingInteger(full.c_str()).value != n.value)
            report(key->line, FindingCode::MaxSoundsCut,
                   name + "=" + full + ": only its first " + std::to_string(countKey.charactersKept) +
                       " characters are read (\"" + read + "\"), giving " + slots);
        else if (n.value > maxSlotCount)
            report(key->line, FindingCode::MaxSoundsAbove100,
                   name + "=" + full + " is above " + std::to_string(maxSlotCount) + ": the module makes " + slots);
        else if (n.value < 0)
            report(key->line, FindingCode::MaxSoundsNegative,
                   name + "=" + full + " is negative: the module makes 0 sound slots");
        else if (!wholeInteger(full))
            report(key->line, FindingCode::NotAWholeNumber,
                   name + "=" + full + " is not a whole number: read as " + slots);
        slotCountTold_ = result_.findings.size() > findingsBefore;
    }

    void checkInteger(const ConfigKey& integerKey) {
        const int value =
            static_cast<int>(GetPrivateProfileIntA(integerKey.section, integerKey.name, integerKey.integerDefault,
                                                   ini_.c_str()));
        const IniKey* key = text_.key(integerKey.section, integerKey.name);
        if (!key) return;
        const std::string name = integerKey.name;
        const std::string full = fullValue(ini_, integerKey.section, name);
        if (full.empty()) return;
        if (sameKey(integerKey, errorFlagKey) && value != 0 && value != -1)
            report(key->line, FindingCode::ErrorFlagWithoutMeaning,
                   name + "=" + full + " counts as 0: only -1 and 0 have a meaning");
        else if (!wholeInteger(full))
            report(key->line, FindingCode::NotAWholeNumber,
                   name + "=" + full + " is not a whole number: read as " + std::to_string(value));
    }

    // A variable name: cut when too long; a ';' is part of it, not a comment;
    // the "L:" the XML writes before a name is not part of it.
    void checkName(const char* section, const std::string& keyName, std::size_t limit) {
        const IniKey* key = text_.key(section, keyName);
        if (!key) return;
        const std::string full = fullValue(ini_, section, keyName);
        if (full.size() > limit)
            report(key->line, FindingCode::ValueCut,
                   keyName + " is " + std::to_string(full.size()) + " characters long: the module keeps " +
                       std::to_string(limit));
        if (full.find(';') != std::string::npos)
            report(key->line, FindingCode::SemicolonInValue,
                   keyName + "=" + full + ": a ';' inside a value is part of it, not a comment");
        if (startsWithNoCase(full, variablePrefix)) {
            std::string name = full.substr(variablePrefix.size());
            name.erase(0, name.find_first_not_of(" \t"));
            const std::string bare = name.empty() ? "NAME" : name;
            report(key->line, FindingCode::VariablePrefix,
                   keyName + "=" + full +
                       ": the INI names a variable without the \"L:\" the XML writes before it, so "
                       "the module looks for one called \"" +
                       full + "\", not " + bare + "; write " + keyName + "=" + bare);
        }
    }

    // A WAV path and level: the level a number in range, the whole not cut.
    void checkSoundValue(const ConfigKey& soundKey, const std::string& keyName) {
        const IniKey* key = text_.key(soundKey.section, keyName);
        if (!key) return;
        const std::string sound = readModuleValue(ini_, soundKey, keyName);
        if (const std::size_t separator = sound.find(levelSeparator); separator != std::string::npos)
            checkLevel(key->line, keyName, sound.substr(separator + 1));
        const std::string full = fullValue(ini_, soundKey.section, keyName);
        if (full.size() > soundKey.charactersKept)
            report(key->line, FindingCode::ValueCut,
                   keyName + " is " + std::to_string(full.size()) + " characters long: the module keeps the first " +
                       std::to_string(soundKey.charactersKept));
    }

    // A level DirectSound refuses leaves the buffer at the level it was made
    // with, full; but once muted for a pause or the simulator's sound being
    // off, the level the module puts back is refused again and the buffer
    // stays at the bottom.
    void checkLevel(std::size_t line, const std::string& keyName, const std::string& text) {
        const auto level = leadingDecimal(text);
        if (!level) {
            report(line, FindingCode::LevelNotANumber,
                   keyName + ": the level after the comma (\"" + text +
                       "\") is not a number: it counts as 0, so the sound is silent; write a level from 0 to 100, or "
                       "none for full level");
            return;
        }
        const double attenuation = std::trunc(levelAttenuationOf(*level));
        if (attenuation >= DSBVOLUME_MIN && attenuation <= DSBVOLUME_MAX) return;
        const bool above = attenuation > DSBVOLUME_MAX;
        report(line, above ? FindingCode::LevelAbove100 : FindingCode::LevelBelow0,
               keyName + ": level " + formatNumber(*level) + " is " + (above ? "above 100" : "below 0") +
                   ": DirectSound refuses it, so the sound plays at full level, as at 100, until the simulation is "
                   "paused or its sound is switched off; from then on it stays silent, as the level the module "
                   "puts back is refused again; write " +
                   (above ? "100, or no level, for full level" : "0 for silence"));
    }

    // The keys, in the sections the module reads, that it never reads.
    void checkKeyNames() {
        std::vector<std::string_view> checked;
        for (const ConfigKey& sectionKey : keys_) {
            const std::string_view sectionName = sectionKey.section;
            if (std::any_of(checked.begin(), checked.end(),
                            [&](std::string_view done) { return equalNoCase(done, sectionName); }))
                continue;
            checked.push_back(sectionName);
            const IniSection* section = text_.section(sectionName);
            if (!section) continue;
            std::vector<const ConfigKey*> sectionKeys;
            for (const ConfigKey& key : keys_)
                if (equalNoCase(key.section, sectionName)) sectionKeys.push_back(&key);
            for (const auto& key : section->keys)
                if (!looksLikeComment(key.name)) checkKeyName(key, sectionName, sectionKeys);
        }
    }

    void checkKeyName(const IniKey& iniKey, std::string_view sectionName, const std::vector<const ConfigKey*>& known) {
        const auto match = std::find_if(known.begin(), known.end(),
                                         [&](const ConfigKey* key) { return names(*key, iniKey.name); });
        if (match != known.end()) {
            const auto index = (*match)->perSlot ? slotIndexOf(iniKey.name, **match) : std::nullopt;
            if (index && *index >= slotCount_)
                report(iniKey.line, FindingCode::SlotKeyBeyondMaxSounds,
                       iniKey.name + " is never read: " + std::string(maxSoundsKey.name) + " gives " +
                           slotsText(slotCount_) +
                           (slotCount_ > 0 ? " (0 to " + std::to_string(slotCount_ - 1) + ")" : ""));
            return;
        }
        std::vector<std::string> reads;
        bool slotKeys = false;
        std::string hint;
        for (const ConfigKey* key : known) {
            if (!key->perSlot) {
                reads.push_back(key->name);
                continue;
            }
            slotKeys = true;
            reads.push_back(slotKeyNameOf(*key, 0) + " to " + slotKeyNameOf(*key, maxSlotCount - 1));
            if (const auto spelling = twoDigitSpelling(iniKey.name, *key); hint.empty() && spelling)
                hint = " (slot keys have two digits: " + *spelling + ")";
        }
        const std::string where = iniKey.name + " is not a key the module reads in [" + std::string(sectionName) + "]";
        if (slotKeys)
            report(iniKey.line, hint.empty() ? FindingCode::UnknownKey : FindingCode::OneDigitSlotKey,
                   where + ": it reads " + listed(reads) + hint);
        else
            report(iniKey.line, FindingCode::UnknownKey, where + " (it reads " + listed(reads) + ")");
    }

    // Every slot: its WAV and variable as the module names them, and the
    // values of every slot key the table has.
    void readSlots() {
        for (int i = 0; i < slotCount_; ++i) {
            Slot slot;
            slot.index = i;
            const std::string soundKey = slotKeyNameOf(soundFileKey, i);
            const std::string lvarKey = slotKeyNameOf(slotVariableKey, i);
            slot.soundKey = text_.key(soundFileKey.section, soundKey);
            slot.lvarKey = text_.key(slotVariableKey.section, lvarKey);

            const std::string sound = readModuleValue(ini_, soundFileKey, soundKey);
            slot.wav = sound.empty() ? slotDefaultOf(soundFileKey, i) : sound.substr(0, sound.find(levelSeparator));
            const std::string lvar = readModuleValue(ini_, slotVariableKey, lvarKey);
            slot.variable = lvar.empty() ? slotDefaultOf(slotVariableKey, i) : lvar;

            for (const ConfigKey& key : keys_) {
                if (!key.perSlot) continue;
                const std::string keyName = slotKeyNameOf(key, i);
                if (key.value == ConfigValue::SoundFile)
                    checkSoundValue(key, keyName);
                else if (key.value == ConfigValue::Name)
                    checkName(key.section, keyName, key.charactersKept);
            }
            slots_.push_back(std::move(slot));
        }
    }

    void checkVariables() {
        const std::string volumeVar = nameValue(volumeVarKey);
        const std::string stopVar = nameValue(stopVarKey);
        std::map<std::string, const Slot*> owners;
        for (const auto& slot : slots_) {
            const std::string lower = lowerAscii(slot.variable);
            const auto [first, isNew] = owners.emplace(lower, &slot);
            if (!isNew) {
                const Slot& other = *first->second;
                const std::size_t line = slot.lvarKey ? slot.lvarKey->line : other.lvarKey ? other.lvarKey->line : 0;
                report(line, FindingCode::SharedVariable,
                       "slots " + std::to_string(other.index) + " and " + std::to_string(slot.index) +
                           " share the variable " + slot.variable +
                           (slot.variable == other.variable ? "" : " (names differ only in case)") +
                           ": one write drives both");
            }
        }
        const std::size_t stopLine = lineOf(stopVarKey.section, stopVarKey.name);
        const std::size_t volumeLine = lineOf(volumeVarKey.section, volumeVarKey.name);
        if (const auto found = owners.find(lowerAscii(stopVar)); found != owners.end())
            reportControlClash(FindingCode::StopVariableIsSlotVariable, stopVarKey, "stop", stopVar, *found->second,
                               "playing that sound stops every sound");
        if (const auto found = owners.find(lowerAscii(volumeVar)); found != owners.end())
            reportControlClash(FindingCode::VolumeVariableIsSlotVariable, volumeVarKey, "volume", volumeVar,
                               *found->second,
                               "the slot takes the module's writes to the volume variable for commands, so the -1 "
                               "written as the panel loads plays it once");
        if (lowerAscii(volumeVar) == lowerAscii(stopVar))
            report(std::max(stopLine, volumeLine), FindingCode::VolumeVariableIsStopVariable,
                   "the volume variable and the stop variable are both " + stopVar);
    }

    // A control variable that is also a slot's: told on both lines, the
    // control's key and the slot's, so that the designer sees both names that
    // have to part, whichever is renamed.
    void reportControlClash(FindingCode code, const ConfigKey& controlKey, const std::string& kind,
                            const std::string& variable, const Slot& slot, const std::string& effect) {
        const std::string control = controlKey.name;
        const std::size_t controlLine = lineOf(controlKey.section, controlKey.name);
        const std::string lvar = slotKeyNameOf(slotVariableKey, slot.index);
        const std::size_t slotLine = slot.lvarKey ? slot.lvarKey->line : slot.line();
        const std::string fix = "; give one of them another name";
        if (controlLine != 0)
            report(controlLine, code,
                   "the " + kind + " variable " + variable + " is also slot " + std::to_string(slot.index) +
                       "'s variable (" +
                       (slot.lvarKey ? lvar + ", line " + std::to_string(slotLine)
                                     : "its default, without an " + lvar + " key") +
                       "): " + effect + fix);
        if (slotLine != 0 && slotLine != controlLine)
            report(slotLine, code,
                   "slot " + std::to_string(slot.index) + "'s variable " + slot.variable + " is also the " + kind +
                       " variable (" +
                       (controlLine != 0 ? control + ", line " + std::to_string(controlLine) : control + "'s default") +
                       "): " + effect + fix);
    }

    // The WAV file of every slot the INI names, resolved from the root as the
    // module resolves it from the simulator's folder.
    void checkWaves() {
        const int errorFlag =
            static_cast<int>(GetPrivateProfileIntA(errorFlagKey.section, errorFlagKey.name,
                                                   errorFlagKey.integerDefault, ini_.c_str())) == -1 ? -1 : 0;
        const WorkingFolder folder(root_);
        for (const auto& slot : slots_) {
            if (!slot.soundKey && !slot.lvarKey) continue;
            ++result_.wavFilesChecked;
            const LookedUp file = lookUp(slot.wav);
            const WaveCheck& check = file.check;
            const std::string key = slotKeyNameOf(soundFileKey, slot.index);
            const std::string what =
                slot.soundKey ? key + ": "
                              : "slot " + std::to_string(slot.index) + " (no " + key + " key, so the default path): ";
            if (check.verdict == WaveCheck::Verdict::Missing) {
                std::string missing = what + "WAV file not found: " + slot.wav;
                if (file.underRoot.empty())
                    missing += " (from " + root_.string() + ")";
                else
                    missing +=
                        ", a path on the simulator's machine; looked for under the root as " + listed(file.underRoot);
                missing += "; its variable gets " + std::to_string(errorFlag) + " when commanded";
                if (slot.wav.find(';') != std::string::npos) missing += " (a ';' inside a value is not a comment)";
                report(slot.line(), FindingCode::WavNotFound, missing);
                continue;
            }
            const std::string found =
                file.underRoot.empty() ? slot.wav : slot.wav + " (found as " + file.underRoot.back() + ")";
            const std::string silent = check.verdict == WaveCheck::Verdict::Refused ? "; the slot stays silent" : "";
            for (const Remark& remark : check.remarks)
                report(slot.line(), remark.code, what + found + ": " + remark.text + silent);
        }
    }

    struct LookedUp {
        WaveCheck check;
        // For a drive path looked for under the root: the files tried, in
        // order, the last one the file found when there was one.
        std::vector<std::string> underRoot;
    };

    // A slot's WAV file as the module finds it from the simulator's folder.
    // A path with a drive letter, on a machine where drives mean nothing, is
    // looked for under the root instead (drive_path.h).
    LookedUp lookUp(const std::string& wav) const {
        const std::vector<std::string> candidates =
            drivesAreLocal ? std::vector<std::string>{} : underRootCandidates(wav);
        if (candidates.empty()) return {checkWave(wav), {}};
        LookedUp result{{WaveCheck::Verdict::Missing, {}}, {}};
        for (const std::string& candidate : candidates) {
            std::string shown = candidate;
            std::replace(shown.begin(), shown.end(), '\\', '/');
            result.underRoot.push_back((root_ / shown).string());
            result.check = checkWave(candidate);
            if (result.check.verdict != WaveCheck::Verdict::Missing) break;
        }
        return result;
    }

    // An INI file that names no slot is no configuration at all: the module
    // plays only its default files on its default variables, and check has
    // looked at none of them.
    void checkSoundsNamed() {
        if (result_.wavFilesChecked > 0) return;
        const std::string sounds = "[" + std::string(soundFileKey.section) + "]";
        const std::string lvars = "[" + std::string(slotVariableKey.section) + "]";
        const std::string nameThem = "name each sound in " + sounds + " (" + slotKeyNameOf(soundFileKey, 0) +
                                     "=.\\Sound\\MyPlane\\engine.wav) and its variable in " + lvars + " (" +
                                     slotKeyNameOf(slotVariableKey, 0) + "=myplane_engine_snd)";
        if (slotCount_ == 0) {
            if (slotCountTold_) return;  // its finding says so already
            report(0, FindingCode::NoSoundNamed,
                   std::string(maxSoundsKey.name) +
                       " gives 0 sound slots, so the module plays nothing; set it to the number of sounds, and " +
                       nameThem);
            return;
        }
        // "Sound00 to Sound02", or "Sound00" for one slot.
        const auto keysOf = [&](const ConfigKey& key) {
            return slotKeyNameOf(key, 0) + (slotCount_ > 1 ? " to " + slotKeyNameOf(key, slotCount_ - 1) : "");
        };
        report(0, FindingCode::NoSoundNamed,
               "no slot names a sound: no " + keysOf(soundFileKey) + " key in " + sounds + ", no " +
                   keysOf(slotVariableKey) + " key in " + lvars + ", so the module plays only its default files (" +
                   slotDefaultOf(soundFileKey, 0) + " ...) on its default variables (" +
                   slotDefaultOf(slotVariableKey, 0) + " ...), and check looked at none of them; " + nameThem);
    }

    std::string ini_;
    std::filesystem::path root_;
    IniText text_;
    std::span<const ConfigKey> keys_;
    ConfigCheck result_;
    int slotCount_ = slotCountOf(maxSoundsKey.profileDefault);  // without a slot count key
    bool slotCountTold_ = false;                                // a finding about the slot count key was made
    std::vector<Slot> slots_;
};

}  // namespace

std::optional<double> leadingDecimal(std::string_view text) {
    const LeadingDecimal level = readLeadingDecimal(std::string(text).c_str());
    if (!level.found) return std::nullopt;
    return level.value;
}

ConfigCheck checkConfiguration(const std::filesystem::path& ini, const std::filesystem::path& root,
                               std::span<const ConfigKey> keys) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(ini, error))
        throw CheckInputError(ini.string() + ": no such INI file");
    auto text = readIniText(ini);
    if (!text) throw CheckInputError(ini.string() + ": cannot be read");
    if (!std::filesystem::is_directory(root, error))
        throw CheckInputError(root.string() + ": no such root folder");
    Checker checker(ini, std::filesystem::absolute(root), std::move(*text), keys);
    return checker.run();
}

}  // namespace kob::host
