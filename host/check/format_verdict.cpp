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

std::string formatRefusal(const WAVEFORMATEX& f, DWORD bufferBytes) {
    const platform::BufferVerdict verdict = platform::judgeBufferFormat(f, bufferBytes);
    const DWORD blockAlign = DWORD{f.nChannels} * (f.wBitsPerSample / 8u);
    switch (verdict.refusal) {
        case BufferRefusal::None:
            return {};
        case BufferRefusal::FormatTag:
            return "format tag " + std::to_string(f.wFormatTag) + tagName(f.wFormatTag) +
                   " is neither PCM (1), float (3) nor extensible (65534): DirectSound refuses it; " + saveAsPcm;
        case BufferRefusal::NoChannels:
            return "0 channels: DirectSound refuses it";
        case BufferRefusal::NoRate:
            return "a sample rate of 0 Hz: DirectSound refuses it";
        case BufferRefusal::SampleWidth:
            return std::to_string(f.wBitsPerSample) +
                   " bits per sample: DirectSound takes only whole bytes (8, 16, 24, 32); " + saveAsPcm;
        case BufferRefusal::BlockAlign:
            return "block align " + std::to_string(f.nBlockAlign) + " should be " + std::to_string(blockAlign) +
                   " (channels x bits / 8): DirectSound refuses it";
        case BufferRefusal::ExtensibleTooShort:
            return "an extensible format with " + std::to_string(f.cbSize) +
                   " extra bytes where it needs 22: DirectSound refuses it; " + saveAsPcm;
        case BufferRefusal::ExtensibleTooLong:
            return "an extensible format with " + std::to_string(f.cbSize) +
                   " extra bytes, more than its 22: DirectSound refuses it (DSERR_CONTROLUNAVAIL); " + saveAsPcm;
        case BufferRefusal::SubFormat:
            return "an extensible format whose sub-format is neither PCM nor float: DirectSound refuses it; " +
                   std::string(saveAsPcm);
        case BufferRefusal::ValidBits:
            return "an extensible format with more valid bits than its " + std::to_string(f.wBitsPerSample) +
                   "-bit samples hold: DirectSound refuses it";
        case BufferRefusal::SizeOutOfRange:
            return "the data chunk holds " + std::to_string(bufferBytes) + " bytes: DirectSound takes " +
                   (bufferBytes < DSBSIZE_MIN ? "at least 4" : "at most 268435455");
        case BufferRefusal::NoDescription:
        case BufferRefusal::PrimaryBuffer:
        case BufferRefusal::HardwareBuffer:
        case BufferRefusal::NoFormat:
            break;  // the module's request never has these faults
    }
    return "DirectSound refuses it";
}

std::string formatNote(const WAVEFORMATEX& f) {
    const platform::BufferFormat shape = platform::bufferFormatOf(f);
    if (shape.encoding == platform::SampleEncoding::Unplayable)
        return samplesName(f) + " samples: DirectSound takes the buffer, but it is not played as sound (the bench "
               "plays silence; some systems play noise or stop with an error); save it as 16-, 24- or 32-bit PCM "
               "or 32-bit float";
    std::string note;
    if (platform::downmixFor(shape.channels).channelsHeard < shape.channels)
        note = std::to_string(shape.channels) + " channels: only the first two are heard, as left and right";
    if (shape.framesPerSecond > platform::maxMixedRate)
        note += (note.empty() ? "" : "; ") + std::to_string(shape.framesPerSecond) +
                " Hz: the bench plays it at " + std::to_string(platform::maxMixedRate) +
                " Hz, so slower and longer than the simulator";
    return note;
}

}  // namespace kob::host
