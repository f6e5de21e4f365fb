/*
 * Holds the one table that pairs each FindingCode with its printed id and a one-line explanation,
 * and answers both lookups from it. findingCodes hands out the whole table for a listing, and
 * codeId indexes it by the enumerator's value. The compile-time checks tie the table to the
 * enumeration so that this indexing stays valid. An entry placed out of order, or a table shorter
 * than the enumeration, stops the build instead of printing another kind's id.
 */
#include "host/check/finding_codes.h"

#include <array>
#include <cstddef>

namespace kob::host {
namespace {

using enum FindingCode;

// Numbered in tens by group, so that a group can grow without renumbering.
// The designer's guide lists every code with its fix (docs/designer-guide.md).
constexpr std::array table = {
    FindingCodeEntry{ParameterTooLong, "K001", "the gauge's parameter is longer than the module keeps"},
    FindingCodeEntry{ParameterWithoutFolder, "K002", "the gauge's parameter names the INI file without a folder"},
    FindingCodeEntry{ParameterLeadsNowhere, "K003", "the gauge's parameter leads from the root to no file"},
    FindingCodeEntry{ParameterLeadsElsewhere, "K004",
                     "the gauge's parameter leads to another file than the one checked"},
    FindingCodeEntry{NoSoundNamed, "K005", "no slot has a Sound or Lvar key: the INI names no sound"},
    FindingCodeEntry{MarkInsideFile, "K006", "a byte-order mark starts a line inside the file"},
    FindingCodeEntry{NonAsciiWithoutMark, "K007", "characters beyond ASCII in a file without a byte-order mark"},
    FindingCodeEntry{NonAsciiWithMark, "K008", "characters beyond ASCII in a Unicode file"},
    FindingCodeEntry{KeyBeforeSection, "K010", "a key before any section header"},
    FindingCodeEntry{UnknownSection, "K011",
                     "a section the module does not read, named like one it reads or holding its keys"},
    FindingCodeEntry{RepeatedSection, "K012", "a section that appears a second time"},
    FindingCodeEntry{RepeatedKey, "K013", "a key that appears a second time in its section"},
    FindingCodeEntry{UnknownKey, "K014", "a key the module does not read in that section"},
    FindingCodeEntry{OneDigitSlotKey, "K015", "a slot key with one digit (Sound7)"},
    FindingCodeEntry{SlotKeyBeyondMaxSounds, "K016", "a slot key at or above MaxSounds"},
    FindingCodeEntry{MaxSoundsEmpty, "K020", "MaxSounds is empty"},
    FindingCodeEntry{MaxSoundsNotANumber, "K021", "MaxSounds is not a number"},
    FindingCodeEntry{MaxSoundsCut, "K022", "MaxSounds is longer than the 4 characters read"},
    FindingCodeEntry{MaxSoundsAbove100, "K023", "MaxSounds is above 100"},
    FindingCodeEntry{MaxSoundsNegative, "K024", "MaxSounds is negative"},
    FindingCodeEntry{NotAWholeNumber, "K025", "a number with something after it"},
    FindingCodeEntry{ErrorFlagWithoutMeaning, "K026", "ErrorFlag is neither 0 nor -1"},
    FindingCodeEntry{ValueCut, "K027", "a value longer than the module keeps"},
    FindingCodeEntry{SemicolonInValue, "K028", "a ';' inside a value"},
    FindingCodeEntry{VariablePrefix, "K029", "a variable name written with the XML's L: before it"},
    FindingCodeEntry{LevelNotANumber, "K030", "the level after the comma is not a number"},
    FindingCodeEntry{LevelAbove100, "K031", "a level above 100"},
    FindingCodeEntry{LevelBelow0, "K032", "a level below 0"},
    FindingCodeEntry{SharedVariable, "K040", "two slots with one variable"},
    FindingCodeEntry{StopVariableIsSlotVariable, "K041", "the stop variable is a slot's variable"},
    FindingCodeEntry{VolumeVariableIsSlotVariable, "K042", "the volume variable is a slot's variable"},
    FindingCodeEntry{VolumeVariableIsStopVariable, "K043", "the volume variable is the stop variable"},
    FindingCodeEntry{WavNotFound, "K050", "the WAV file is not found"},
    FindingCodeEntry{NotAWavFile, "K051", "the file is not a WAV file"},
    FindingCodeEntry{ChunkMissing, "K052", "the WAV file lacks its \"fmt \" or \"data\" chunk, or its format is cut"},
    FindingCodeEntry{SizeFieldHidesChunks, "K053", "a size in the WAV header hides the chunks the reader needs"},
    FindingCodeEntry{FormatRecordCut, "K054", "a format other than PCM without its count of extra bytes"},
    FindingCodeEntry{ReaderRefuses, "K055", "the module's WAV reader refuses the file"},
    FindingCodeEntry{CompressedFormat, "K060", "a compressed or encoded format DirectSound refuses"},
    FindingCodeEntry{SampleWidth, "K061", "samples not in whole bytes"},
    FindingCodeEntry{NoChannelsOrRate, "K062", "0 channels or 0 Hz"},
    FindingCodeEntry{BlockAlign, "K063", "a block align that disagrees with the channels and bits"},
    FindingCodeEntry{ExtensibleDamaged, "K064", "a damaged extensible format"},
    FindingCodeEntry{DataSizeOutOfRange, "K065", "too little or too much sound data for one buffer"},
    FindingCodeEntry{DataPastEnd, "K066", "the data chunk declares more bytes than the file holds"},
    FindingCodeEntry{BufferRefused, "K067", "DirectSound refuses the buffer for another reason"},
    FindingCodeEntry{SamplesNotPlayed, "K070", "samples DirectSound takes but does not play as sound"},
    FindingCodeEntry{ChannelsNotHeard, "K071", "channels that are not heard"},
    FindingCodeEntry{RateAboveMixer, "K072", "a sample rate above what the bench's mixer reads"},
    FindingCodeEntry{SizeFieldWrongButPlays, "K073", "a wrong size in the WAV header of a file that plays"},
};

// codeId looks a code up by its place: the table holds every code, in the
// enumeration's order.
constexpr bool inEnumerationOrder() {
    // An enum class without set values counts up from 0 in declaration order, so each entry's
    // enumerator must equal its index. For example, KeyBeforeSection is the ninth enumerator, with
    // value 8, and sits at index 8. Its id is K010, not K009, because the gaps between id groups
    // play no part in the index.
    for (std::size_t i = 0; i < table.size(); ++i)
        if (static_cast<std::size_t>(table[i].code) != i) return false;
    // Reached only when every entry matches its place; being constexpr, the loop runs inside the
    // static_assert at compile time.
    return true;
}
// The order check alone passes for a table cut short at its end; the size check below closes that
// case.
static_assert(inEnumerationOrder(), "one entry per code, in the enumeration's order");
// SizeFieldWrongButPlays is the last enumerator, with value 49, so the table must hold exactly 50
// entries. Together with the order check, this gives one entry for each enumerator.
static_assert(table.size() == static_cast<std::size_t>(SizeFieldWrongButPlays) + 1, "every code has its entry");

}  // namespace

// The span views the static table, so it stays valid for the whole run. Its order is the
// enumeration's order, and the ids in the table rise from K001 to K073 in that same order.
std::span<const FindingCodeEntry> findingCodes() { return table; }

// Needs code to be one of the named enumerators. The static_asserts above guarantee that each of
// these has an index inside the table.
std::string_view codeId(FindingCode code) { return table[static_cast<std::size_t>(code)].id; }

}  // namespace kob::host
