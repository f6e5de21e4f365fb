// What CreateSoundBuffer accepts, and how the sound in an accepted buffer is
// laid out: the rules for buffer descriptions and their formats, made before
// anything is allocated.
//
// The rules are the reference system's, found by asking it (tools/probes/
// buffer_probe.cpp, compared in tests/wine): formats tagged PCM, IEEE float
// or extensible with a PCM or float sub-format, any channel count and any
// rate but zero, sample widths in whole bytes, a block align that matches;
// the byte rate and channel mask are not looked at. This file depends on the
// Win32 names alone, so that `check` compiles the same rules on any build.
#pragma once

#include <cstdint>

#include "kob_platform/win32.h"

namespace kob::platform {

constexpr WORD formatTagPcm = 1;
constexpr WORD formatTagFloat = 3;
constexpr WORD formatTagExtensible = 0xFFFE;
// Bytes an extensible format carries after its 18-byte header.
constexpr WORD extensibleExtraBytes = 22;

// Why a description is refused, for messages; None when it is accepted.
enum class BufferRefusal {
    None,
    NoDescription,      // no description, or a record size that is neither of the known ones
    PrimaryBuffer,      // only secondary buffers are made here
    HardwareBuffer,     // DSBCAPS_LOCHARDWARE: no hardware voices
    NoFormat,
    SizeOutOfRange,     // fewer than DSBSIZE_MIN or more than DSBSIZE_MAX bytes
    FormatTag,          // neither PCM, float nor extensible
    NoChannels,
    NoRate,
    SampleWidth,        // zero bits, or not whole bytes
    BlockAlign,         // not channels x bytes per sample
    ExtensibleTooShort, // cbSize below 22
    ExtensibleTooLong,  // cbSize above 22
    SubFormat,          // an extensible format that is neither PCM nor float
    ValidBits,          // more valid bits than the container holds
};

// How the mixer reads one sample of an accepted format.
enum class SampleEncoding {
    Unsigned8,
    Signed16,
    Signed24,
    Signed32,
    Float32,
    // Accepted, but nothing the mixer can read (PCM wider than 32 bits, float
    // other than 32-bit): it plays silence.
    Unplayable,
};

struct BufferFormat {
    SampleEncoding encoding = SampleEncoding::Signed16;
    std::uint16_t channels = 2;
    std::uint16_t bytesPerSample = 2;
    std::uint32_t framesPerSecond = 44100;

    std::uint32_t bytesPerFrame() const noexcept { return std::uint32_t{channels} * bytesPerSample; }
};

// The fastest rate the portable mixer reads a buffer at. A buffer declaring
// a faster one is read at this rate, so that mixing it stays cheap: it lasts
// longer than it would on the reference system, which is the only difference.
constexpr std::uint32_t maxMixedRate = 768000;

struct BufferVerdict {
    HRESULT result = DS_OK;
    BufferRefusal refusal = BufferRefusal::None;
};

// The answer CreateSoundBuffer gives to the description.
BufferVerdict judgeBufferDescription(const DSBUFFERDESC* description) noexcept;
// The same for a buffer of `bufferBytes` bytes made with the module's flags:
// what a WAV file's format record and data size meet.
BufferVerdict judgeBufferFormat(const WAVEFORMATEX& format, DWORD bufferBytes) noexcept;

inline HRESULT checkBufferDescription(const DSBUFFERDESC* description) noexcept {
    return judgeBufferDescription(description).result;
}

// The tag the samples are stored by: an extensible format's sub-format (PCM
// or float, 0 for any other), else the format's own tag.
WORD sampleTagOf(const WAVEFORMATEX& format) noexcept;

// The tag an extensible format's sub-format GUID stands for, whatever it is
// (the GUID's first field, when the rest is the standard base), so that a
// refused sub-format can be named; false when the GUID is not of that form.
// The record must hold its extensible part (cbSize at least 22).
bool subFormatCodeOf(const WAVEFORMATEX& format, DWORD& code) noexcept;

// The sample layout of an accepted format.
BufferFormat bufferFormatOf(const WAVEFORMATEX& format) noexcept;

// The size an accepted buffer has: the size asked for, rounded up to whole
// blocks.
DWORD bufferSizeFor(DWORD requestedBytes, const WAVEFORMATEX& format) noexcept;

// The PCM fields of an accepted description's format (cbSize 0), for the
// log and the control interface. A 16-byte PCMWAVEFORMAT behind the pointer is
// fine.
WAVEFORMATEX pcmFormatOf(const DSBUFFERDESC& description) noexcept;

}  // namespace kob::platform
