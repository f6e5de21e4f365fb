/*
 * Serializes RIFF and WAV bytes. Little-endian helpers feed WaveFormat::bytes and the fmt bodies.
 * RiffBuilder appends chunk headers and bodies to content_ and records where each body begins, and
 * build prepends the 12-byte header. Beyond four-byte ids and the cbSize limit, nothing checks
 * that sizes, formats or chunk order agree, so tests can build malformed files on purpose.
 */
#include "wav_builder.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace kob::test {
namespace {

std::string fourCc(std::string_view id) {
    // Every id is checked, so each header field keeps its four-byte width.
    if (id.size() != 4) throw std::invalid_argument("a chunk id has four bytes, not \"" + std::string(id) + "\"");
    return std::string(id);
}

}  // namespace

std::string le16(std::uint16_t value) {
    // The low byte comes first, so 0x1234 gives the bytes 0x34 and 0x12.
    return {static_cast<char>(value & 0xFFu), static_cast<char>(value >> 8)};
}

std::string le32(std::uint32_t value) {
    // The low half comes first, so 0x00010002 gives 02 00 01 00.
    return le16(static_cast<std::uint16_t>(value & 0xFFFFu)) + le16(static_cast<std::uint16_t>(value >> 16));
}

WaveFormat WaveFormat::pcm(std::uint16_t channels, std::uint32_t samplesPerSec, std::uint16_t bitsPerSample) {
    // Bytes per sample round up, so 12 bits use 2. Stereo 16-bit gives blockAlign 4, and at 22050
    // Hz a byte rate of 88200.
    const auto blockAlign = static_cast<std::uint16_t>(channels * ((bitsPerSample + 7) / 8));
    return WaveFormat{1, channels, samplesPerSec, samplesPerSec * blockAlign, blockAlign, bitsPerSample};
}

std::string WaveFormat::bytes() const {
    return le16(formatTag) + le16(channels) + le32(samplesPerSec) + le32(avgBytesPerSec) + le16(blockAlign) +
           le16(bitsPerSample);
}

std::string fmtBody(const WaveFormat& format) { return format.bytes(); }

std::string fmtBodyWithExtra(const WaveFormat& format, std::string_view extra) {
    // cbSize is a 16-bit field.
    if (extra.size() > 0xFFFF) throw std::invalid_argument("cbSize holds at most 65535 extra bytes");
    return format.bytes() + le16(static_cast<std::uint16_t>(extra.size())) + std::string(extra);
}

std::string extensibleFmtBody(WaveFormat format, std::uint16_t validBits, std::uint32_t channelMask,
                              std::uint16_t subFormatTag, std::size_t extraBytes) {
    // format is taken by value, so the caller's tag is not changed.
    format.formatTag = 0xFFFE;
    static constexpr char guidTail[] = "\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71";
    // The parts take 2, 4, 2, 2 and 12 bytes, 22 in all. The tail holds zero bytes, so it is
    // copied with an explicit length that leaves out the literal's terminator.
    std::string extra = le16(validBits) + le32(channelMask) + le16(subFormatTag) + le16(0) +
                        std::string(guidTail, sizeof guidTail - 1);
    // resize pads with zero bytes or cuts the extra to extraBytes.
    extra.resize(extraBytes, '\0');
    return fmtBodyWithExtra(format, extra);
}

std::string toneSamples(const WaveFormat& format, std::uint32_t frames, double frequency, double amplitude) {
    if (format.bitsPerSample != 8 && format.bitsPerSample != 16)
        throw std::invalid_argument("tones come in 8-bit or 16-bit PCM only");
    std::string samples;
    samples.reserve(static_cast<std::size_t>(frames) * format.channels * (format.bitsPerSample / 8));
    for (std::uint32_t frame = 0; frame < frames; ++frame) {
        // For 440 Hz at 22050 Hz, the phase advances by about 0.125 radians per frame.
        const double phase = 2.0 * std::numbers::pi * frequency * frame / format.samplesPerSec;
        const double value = amplitude * std::sin(phase);
        for (std::uint16_t channel = 0; channel < format.channels; ++channel) {
            if (format.bitsPerSample == 8)
                samples += static_cast<char>(static_cast<std::uint8_t>(std::lround(128.0 + 127.0 * value)));
            else
                samples += le16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(32767.0 * value))));
        }
    }
    return samples;
}

RiffBuilder::RiffBuilder(std::string_view formType) : formType_(fourCc(formType)) {}

RiffBuilder& RiffBuilder::riffId(std::string_view id) {
    id_ = fourCc(id);
    return *this;
}

RiffBuilder& RiffBuilder::declaredSize(std::uint32_t size) {
    declaredSize_ = size;
    return *this;
}

RiffBuilder& RiffBuilder::chunk(std::string_view id, std::string_view body, ChunkOptions options) {
    content_ += fourCc(id);
    // The size field counts the body, or holds declaredSize when given; a pad byte is never
    // counted.
    content_ += le32(options.declaredSize.value_or(static_cast<std::uint32_t>(body.size())));
    // The offset is taken after the 8-byte chunk header and before the body.
    bodyOffsets_.push_back(endOffset());
    content_ += body;
    // A 3-byte body takes 12 bytes in all: 8 of header, 3 of body and 1 pad.
    if (options.padded && body.size() % 2 == 1) content_ += '\0';
    return *this;
}

RiffBuilder& RiffBuilder::raw(std::string_view bytes) {
    content_ += bytes;
    return *this;
}

std::string RiffBuilder::build() const {
    // By default the size is 4 for the form type plus the content. With 4 data bytes, wavFile
    // gives 4 + 24 + 12 = 40, and the file is 48 bytes.
    const auto size = declaredSize_.value_or(static_cast<std::uint32_t>(formType_.size() + content_.size()));
    return id_ + le32(size) + formType_ + content_;
}

std::string wavFile(const WaveFormat& format, std::string_view samples) {
    return RiffBuilder().fmt(format).data(samples).build();
}

}  // namespace kob::test
