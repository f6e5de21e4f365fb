/*
 * Turns the portable buffer rules' verdict into remarks for a designer. formatRefusal asks
 * judgeBufferFormat about a format and data size, then maps each refusal kind to a FindingCode and
 * a sentence that mostly begins with the format's name. formatNotes is meant for a format
 * formatRefusal accepts. It reports an unplayable encoding on its own, or else the channels the
 * downmix drops and a rate above the mixer's maximum.
 */
#include "host/check/format_verdict.h"

#include "host/check/format_name.h"
#include "kob_platform/buffer_rules.h"
#include "kob_platform/downmix.h"

namespace kob::host {
namespace {

using platform::BufferRefusal;

// What every refusal of a format ends with: the format every system plays.
constexpr const char* refusedResave = ": DirectSound refuses it; re-save as 16-bit PCM";

// Only exactly one is singular: 1 gives "1 channel", while 0 and 2 give "0 channels" and "2
// channels".
std::string channelsText(WORD channels) {
    return std::to_string(channels) + (channels == 1 ? " channel" : " channels");
}

}  // namespace

std::optional<Remark> formatRefusal(const WAVEFORMATEX& f, DWORD bufferBytes) {
    using enum FindingCode;
    const platform::BufferVerdict verdict = platform::judgeBufferFormat(f, bufferBytes);
    const std::string name = formatName(f);
    switch (verdict.refusal) {
        case BufferRefusal::None: return std::nullopt;
        case BufferRefusal::FormatTag:
        case BufferRefusal::SubFormat:
            // An unsupported tag and an unsupported sub-format of an extensible record get the
            // same CompressedFormat remark.
            return Remark{CompressedFormat, name + ", not PCM or float samples" + refusedResave};
        case BufferRefusal::NoChannels: return Remark{NoChannelsOrRate, name + " with 0 channels" + refusedResave};
        case BufferRefusal::NoRate: return Remark{NoChannelsOrRate, name + " at 0 Hz" + refusedResave};
        case BufferRefusal::SampleWidth:
            return Remark{SampleWidth, name + ", samples not in whole bytes (8, 16, 24 or 32 bits)" + refusedResave};
        case BufferRefusal::BlockAlign:
            // The expected value is widened to DWORD before multiplying. With 2 channels of 16
            // bits and a block align of 3, the text reads "block align of 3 where it should be 4".
            return Remark{BlockAlign, name + ", " + channelsText(f.nChannels) + ", with a block align of " +
                                          std::to_string(f.nBlockAlign) + " where it should be " +
                                          std::to_string(DWORD{f.nChannels} * (f.wBitsPerSample / 8u)) +
                                          " (channels x bits / 8)" + refusedResave};
        case BufferRefusal::ExtensibleTooShort:
            return Remark{ExtensibleDamaged, name + " with " + std::to_string(f.cbSize) +
                                                 " extra bytes where it needs 22" + refusedResave};
        case BufferRefusal::ExtensibleTooLong:
            return Remark{ExtensibleDamaged, name + " with " + std::to_string(f.cbSize) +
                                                 " extra bytes, more than its 22" + refusedResave};
        case BufferRefusal::ValidBits:
            return Remark{ExtensibleDamaged,
                          name + " that claims more valid bits than its samples hold" + refusedResave};
        case BufferRefusal::SizeOutOfRange:
            // This remark names the data size rather than the format. A bufferBytes of 2 is below
            // DSBSIZE_MIN and gets the "make the sound longer" text; every other size that reaches
            // this case gets the upper-bound text.
            return Remark{DataSizeOutOfRange,
                          "the data chunk holds " + std::to_string(bufferBytes) + " bytes of sound: DirectSound " +
                              (bufferBytes < DSBSIZE_MIN
                                   ? "refuses fewer than 4; make the sound longer"
                                   : "refuses more than 268435455; make the sound shorter, mono or at a lower rate")};
        case BufferRefusal::NoDescription:
        case BufferRefusal::PrimaryBuffer:
        case BufferRefusal::HardwareBuffer:
        // These kinds break out to the generic remark below instead of returning here, so every
        // enumerator is still listed in the switch.
        case BufferRefusal::NoFormat: break;  // the module's request never has these faults
    }
    // Reached only by the kinds that break out of the switch above: the format's name with the
    // plain re-save advice.
    return Remark{BufferRefused, name + refusedResave};
}

std::vector<Remark> formatNotes(const WAVEFORMATEX& f) {
    using enum FindingCode;
    const platform::BufferFormat shape = platform::bufferFormatOf(f);
    // An unplayable encoding returns one remark only, so a format that is also multichannel or
    // fast gets no channel or rate note.
    if (shape.encoding == platform::SampleEncoding::Unplayable)
        return {{SamplesNotPlayed, formatName(f) +
                                       ": DirectSound takes the buffer, but does not play it as sound (the bench "
                                       "plays silence; some systems play noise or stop with an error); re-save as "
                                       "16-bit PCM"}};
    std::vector<Remark> notes;
    // downmixFor tells how many channels are heard. With 6 channels and a channelsHeard of 2, the
    // note reads "6 channels: only the first two are heard".
    if (platform::downmixFor(shape.channels).channelsHeard < shape.channels)
        notes.push_back({ChannelsNotHeard, std::to_string(shape.channels) +
                                               " channels: only the first two are heard, as left and right; re-save "
                                               "as mono or stereo"});
    // Only a rate strictly above maxMixedRate is noted; a rate equal to it gets no remark.
    if (shape.framesPerSecond > platform::maxMixedRate)
        notes.push_back({RateAboveMixer, std::to_string(shape.framesPerSecond) + " Hz: the bench plays it at " +
                                             std::to_string(platform::maxMixedRate) +
                                             " Hz, so slower and longer than the simulator; re-save at 44100 Hz"});
    return notes;
}

}  // namespace kob::host
