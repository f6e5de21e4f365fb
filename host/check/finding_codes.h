// The short codes check prints before each finding ("K012"), one per kind of
// finding, so that a designer can look a finding up in the designer's guide
// and a script can pick findings out. A code once given is never reused for
// another kind, nor changed: the table in finding_codes.cpp is where they are
// given.
#pragma once

#include <span>
#include <string_view>

namespace kob::host {

enum class FindingCode {
    // The file as a whole: the gauge's parameter, the encoding, the sounds named.
    ParameterTooLong,
    ParameterWithoutFolder,
    ParameterLeadsNowhere,
    ParameterLeadsElsewhere,
    NoSoundNamed,
    MarkInsideFile,
    NonAsciiWithoutMark,
    NonAsciiWithMark,
    // Sections and keys.
    KeyBeforeSection,
    UnknownSection,
    RepeatedSection,
    RepeatedKey,
    UnknownKey,
    OneDigitSlotKey,
    SlotKeyBeyondMaxSounds,
    // Values.
    MaxSoundsEmpty,
    MaxSoundsNotANumber,
    MaxSoundsCut,
    MaxSoundsAbove100,
    MaxSoundsNegative,
    NotAWholeNumber,
    ErrorFlagWithoutMeaning,
    ValueCut,
    SemicolonInValue,
    VariablePrefix,
    LevelNotANumber,
    LevelAbove100,
    LevelBelow0,
    // Variables.
    SharedVariable,
    StopVariableIsSlotVariable,
    VolumeVariableIsSlotVariable,
    VolumeVariableIsStopVariable,
    // WAV files the module does not load.
    WavNotFound,
    NotAWavFile,
    ChunkMissing,
    SizeFieldHidesChunks,
    FormatRecordCut,
    ReaderRefuses,
    // Formats and sizes DirectSound refuses.
    CompressedFormat,
    SampleWidth,
    NoChannelsOrRate,
    BlockAlign,
    ExtensibleDamaged,
    DataSizeOutOfRange,
    DataPastEnd,
    BufferRefused,
    // WAV files that play, but not as they should.
    SamplesNotPlayed,
    ChannelsNotHeard,
    RateAboveMixer,
    SizeFieldWrongButPlays,
};

struct FindingCodeEntry {
    FindingCode code;
    std::string_view id;           // "K012"
    std::string_view explanation;  // one line, for a listing of the codes
};

// Every code, in the order of its id.
std::span<const FindingCodeEntry> findingCodes();

// "K012".
std::string_view codeId(FindingCode code);

}  // namespace kob::host
