#include "host/check/format_verdict.h"

#include "kob_platform/buffer_rules.h"
#include "kob_platform/downmix.h"

namespace kob::host {
namespace {

using platform::BufferRefusal;

constexpr const char* saveAsPcm = "save it as 16-bit PCM";

std::string tagName(WORD tag) {
    switch (tag) {
        case 2: return " (ADPCM)";
        case 6: return " (A-law)";
        case 7: return " (mu-law)";
        case 0x11: return " (IMA ADPCM)";
        case 0x50:
        case 0x55: return " (MPEG)";
        default: return "";
    }
}

std::string samplesName(const WAVEFORMATEX& f) {
    const bool isFloat = platform::sampleTagOf(f) == platform::formatTagFloat;
    return std::to_string(f.wBitsPerSample) + "-bit " + (isFloat ? "float" : "PCM");
}

}  // namespace

std::optional<Remark> formatRefusal(const WAVEFORMATEX& f, DWORD bufferBytes) {
    using enum FindingCode;
    const platform::BufferVerdict verdict = platform::judgeBufferFormat(f, bufferBytes);
    const DWORD blockAlign = DWORD{f.nChannels} * (f.wBitsPerSample / 8u);
    const std::string extraBytes = std::to_string(f.cbSize) + " extra bytes";
    switch (verdict.refusal) {
        case BufferRefusal::None: return std::nullopt;
        case BufferRefusal::FormatTag:
            return Remark{CompressedFormat, "format tag " + std::to_string(f.wFormatTag) + tagName(f.wFormatTag) +
                                                " is neither PCM (1), float (3) nor extensible (65534): DirectSound "
                                                "refuses it; " + saveAsPcm};
        case BufferRefusal::NoChannels: return Remark{NoChannelsOrRate, "0 channels: DirectSound refuses it"};
        case BufferRefusal::NoRate: return Remark{NoChannelsOrRate, "a sample rate of 0 Hz: DirectSound refuses it"};
        case BufferRefusal::SampleWidth:
            return Remark{SampleWidth, std::to_string(f.wBitsPerSample) +
                                           " bits per sample: DirectSound takes only whole bytes (8, 16, 24, 32); " +
                                           saveAsPcm};
        case BufferRefusal::BlockAlign:
            return Remark{BlockAlign, "block align " + std::to_string(f.nBlockAlign) + " should be " +
                                          std::to_string(blockAlign) + " (channels x bits / 8): DirectSound refuses it"};
        case BufferRefusal::ExtensibleTooShort:
            return Remark{ExtensibleDamaged, "an extensible format with " + extraBytes +
                                                 " where it needs 22: DirectSound refuses it; " + saveAsPcm};
        case BufferRefusal::ExtensibleTooLong:
            return Remark{ExtensibleDamaged, "an extensible format with " + extraBytes +
                                                 ", more than its 22: DirectSound refuses it (DSERR_CONTROLUNAVAIL); " +
                                                 saveAsPcm};
        case BufferRefusal::SubFormat:
            return Remark{CompressedFormat,
                          std::string("an extensible format whose sub-format is neither PCM nor float: DirectSound "
                                      "refuses it; ") + saveAsPcm};
        case BufferRefusal::ValidBits:
            return Remark{ExtensibleDamaged, "an extensible format with more valid bits than its " +
                                                 std::to_string(f.wBitsPerSample) +
                                                 "-bit samples hold: DirectSound refuses it"};
        case BufferRefusal::SizeOutOfRange:
            return Remark{DataSizeOutOfRange, "the data chunk holds " + std::to_string(bufferBytes) +
                                                  " bytes: DirectSound takes " +
                                                  (bufferBytes < DSBSIZE_MIN ? "at least 4" : "at most 268435455")};
        case BufferRefusal::NoDescription:
        case BufferRefusal::PrimaryBuffer:
        case BufferRefusal::HardwareBuffer:
        case BufferRefusal::NoFormat: break;  // the module's request never has these faults
    }
    return Remark{BufferRefused, "DirectSound refuses it"};
}

std::vector<Remark> formatNotes(const WAVEFORMATEX& f) {
    using enum FindingCode;
    const platform::BufferFormat shape = platform::bufferFormatOf(f);
    if (shape.encoding == platform::SampleEncoding::Unplayable)
        return {{SamplesNotPlayed,
                 samplesName(f) +
                     " samples: DirectSound takes the buffer, but it is not played as sound (the bench "
                     "plays silence; some systems play noise or stop with an error); save it as 16-, 24- or 32-bit PCM "
                     "or 32-bit float"}};
    std::vector<Remark> notes;
    if (platform::downmixFor(shape.channels).channelsHeard < shape.channels)
        notes.push_back({ChannelsNotHeard, std::to_string(shape.channels) +
                                               " channels: only the first two are heard, as left and right"});
    if (shape.framesPerSecond > platform::maxMixedRate)
        notes.push_back({RateAboveMixer, std::to_string(shape.framesPerSecond) + " Hz: the bench plays it at " +
                                             std::to_string(platform::maxMixedRate) +
                                             " Hz, so slower and longer than the simulator"});
    return notes;
}

}  // namespace kob::host
