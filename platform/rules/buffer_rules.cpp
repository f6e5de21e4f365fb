// The refusal rules for buffer descriptions, in the order the reference
// system applies them: the record, the buffer kind, the format tag, the
// format's fields (an extensible part longer than its 22 bytes last, which
// that system refuses as a control it cannot offer), and the size.
#include "kob_platform/buffer_rules.h"

#include <cstddef>
#include <cstring>

namespace kob::platform {
namespace {

// The description without its 3D algorithm field, as older callers pass it.
constexpr DWORD shortDescriptionSize = offsetof(DSBUFFERDESC, guid3DAlgorithm);

// The extensible part, as it lies after the 18-byte header.
struct ExtensiblePart {
    WORD validBitsPerSample;
    DWORD channelMask;
    GUID subFormat;
};
constexpr std::size_t extensiblePartAt = 18;

// The sub-formats' GUIDs share all fields but the first, which is the tag.
constexpr GUID subFormatBase = {0x00000000, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

ExtensiblePart extensiblePartOf(const WAVEFORMATEX& format) noexcept {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&format) + extensiblePartAt;
    ExtensiblePart part{};
    std::memcpy(&part.validBitsPerSample, bytes, sizeof part.validBitsPerSample);
    std::memcpy(&part.channelMask, bytes + 2, sizeof part.channelMask);
    std::memcpy(&part.subFormat, bytes + 6, sizeof part.subFormat);
    return part;
}

bool isStandardSubFormat(const GUID& subFormat) noexcept {
    GUID base = subFormat;
    base.Data1 = 0;
    return std::memcmp(&base, &subFormatBase, sizeof base) == 0;
}

// The tag an extensible format's sub-format names: PCM or float, else 0.
WORD subFormatTag(const GUID& subFormat) noexcept {
    if (!isStandardSubFormat(subFormat)) return 0;
    if (subFormat.Data1 == formatTagPcm || subFormat.Data1 == formatTagFloat) return static_cast<WORD>(subFormat.Data1);
    return 0;
}

constexpr BufferVerdict refused(HRESULT result, BufferRefusal why) noexcept { return {result, why}; }

BufferVerdict judgeFormatFields(const WAVEFORMATEX& f) noexcept {
    if (f.wFormatTag != formatTagPcm && f.wFormatTag != formatTagFloat && f.wFormatTag != formatTagExtensible)
        return refused(E_NOTIMPL, BufferRefusal::FormatTag);
    if (f.nChannels == 0) return refused(DSERR_INVALIDPARAM, BufferRefusal::NoChannels);
    if (f.nSamplesPerSec == 0) return refused(DSERR_INVALIDPARAM, BufferRefusal::NoRate);
    if (f.wBitsPerSample == 0 || f.wBitsPerSample % 8 != 0) return refused(DSERR_INVALIDPARAM, BufferRefusal::SampleWidth);
    if (f.nBlockAlign != DWORD{f.nChannels} * (f.wBitsPerSample / 8u))
        return refused(DSERR_INVALIDPARAM, BufferRefusal::BlockAlign);
    if (f.wFormatTag == formatTagExtensible) {
        if (f.cbSize < extensibleExtraBytes) return refused(DSERR_INVALIDPARAM, BufferRefusal::ExtensibleTooShort);
        const ExtensiblePart part = extensiblePartOf(f);
        if (subFormatTag(part.subFormat) == 0) return refused(DSERR_INVALIDPARAM, BufferRefusal::SubFormat);
        if (part.validBitsPerSample > f.wBitsPerSample) return refused(DSERR_INVALIDPARAM, BufferRefusal::ValidBits);
        if (f.cbSize > extensibleExtraBytes) return refused(DSERR_CONTROLUNAVAIL, BufferRefusal::ExtensibleTooLong);
    }
    return {};
}

BufferVerdict judgeSize(DWORD bufferBytes) noexcept {
    if (bufferBytes < DSBSIZE_MIN || bufferBytes > DSBSIZE_MAX)
        return refused(DSERR_INVALIDPARAM, BufferRefusal::SizeOutOfRange);
    return {};
}

}  // namespace

BufferVerdict judgeBufferDescription(const DSBUFFERDESC* description) noexcept {
    if (!description) return refused(DSERR_INVALIDPARAM, BufferRefusal::NoDescription);
    // A zero size is taken for the whole record, as the reference system does.
    const DWORD size = description->dwSize;
    if (size != 0 && size != sizeof(DSBUFFERDESC) && size != shortDescriptionSize)
        return refused(DSERR_INVALIDPARAM, BufferRefusal::NoDescription);
    // Only secondary buffers are mixed here; the primary buffer is not offered.
    if (description->dwFlags & DSBCAPS_PRIMARYBUFFER) return refused(DSERR_INVALIDPARAM, BufferRefusal::PrimaryBuffer);
    if (!description->lpwfxFormat) return refused(DSERR_INVALIDPARAM, BufferRefusal::NoFormat);
    // There are no hardware voices.
    if (description->dwFlags & DSBCAPS_LOCHARDWARE) return refused(E_NOTIMPL, BufferRefusal::HardwareBuffer);
    const WAVEFORMATEX& format = *description->lpwfxFormat;
    if (const BufferVerdict verdict = judgeFormatFields(format); FAILED(verdict.result)) return verdict;
    return judgeSize(description->dwBufferBytes);
}

BufferVerdict judgeBufferFormat(const WAVEFORMATEX& format, DWORD bufferBytes) noexcept {
    if (const BufferVerdict verdict = judgeFormatFields(format); FAILED(verdict.result)) return verdict;
    return judgeSize(bufferBytes);
}

WORD sampleTagOf(const WAVEFORMATEX& format) noexcept {
    return format.wFormatTag == formatTagExtensible ? subFormatTag(extensiblePartOf(format).subFormat)
                                                    : format.wFormatTag;
}

bool subFormatCodeOf(const WAVEFORMATEX& format, DWORD& code) noexcept {
    const GUID subFormat = extensiblePartOf(format).subFormat;
    if (!isStandardSubFormat(subFormat)) return false;
    code = subFormat.Data1;
    return true;
}

BufferFormat bufferFormatOf(const WAVEFORMATEX& format) noexcept {
    BufferFormat out;
    out.channels = format.nChannels;
    out.bytesPerSample = static_cast<std::uint16_t>(format.wBitsPerSample / 8);
    out.framesPerSecond = format.nSamplesPerSec;
    // Valid bits are not looked at: the container's value is played.
    const bool isFloat = sampleTagOf(format) == formatTagFloat;
    switch (out.bytesPerSample) {
        case 1: out.encoding = isFloat ? SampleEncoding::Unplayable : SampleEncoding::Unsigned8; break;
        case 2: out.encoding = isFloat ? SampleEncoding::Unplayable : SampleEncoding::Signed16; break;
        case 3: out.encoding = isFloat ? SampleEncoding::Unplayable : SampleEncoding::Signed24; break;
        case 4: out.encoding = isFloat ? SampleEncoding::Float32 : SampleEncoding::Signed32; break;
        default: out.encoding = SampleEncoding::Unplayable; break;
    }
    return out;
}

DWORD bufferSizeFor(DWORD requestedBytes, const WAVEFORMATEX& format) noexcept {
    const DWORD block = format.nBlockAlign ? format.nBlockAlign : 1;
    // At most DSBSIZE_MAX plus one block less one byte: no overflow.
    return (requestedBytes + block - 1) / block * block;
}

WAVEFORMATEX pcmFormatOf(const DSBUFFERDESC& description) noexcept {
    WAVEFORMATEX format{};
    std::memcpy(&format, description.lpwfxFormat, sizeof(PCMWAVEFORMAT));
    format.cbSize = 0;
    return format;
}

}  // namespace kob::platform
