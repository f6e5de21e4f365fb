// The mixer's inner loops: decode the samples, hear their channels on two,
// apply the gain, add into the mix.
#include "voice.h"

#include <algorithm>
#include <cstring>

#include "kob_platform/downmix.h"

namespace kob::platform {
namespace {

// Turns one sample into a float of about -1 to 1. Unsigned8 maps 0 to -1.0, 128 to 0 and 255 to
// 0.9921875. Signed16 maps bytes 0x00 0x80 to -32768, which gives -1.0.
template <SampleEncoding Encoding>
float decode(const std::uint8_t* sample) noexcept {
    if constexpr (Encoding == SampleEncoding::Unsigned8) {
        return (static_cast<float>(sample[0]) - 128.0f) * (1.0f / 128.0f);
    } else if constexpr (Encoding == SampleEncoding::Signed16) {
        // Building the value byte by byte reads little-endian on any host and at any alignment.
        const auto bits = static_cast<std::uint16_t>(sample[0] | (sample[1] << 8));
        return static_cast<float>(static_cast<std::int16_t>(bits)) * (1.0f / 32768.0f);
    } else if constexpr (Encoding == SampleEncoding::Signed24) {
        // The three bytes into the top of a 32-bit word keep the sign.
        const auto bits = static_cast<std::uint32_t>(sample[0] << 8 | sample[1] << 16) | std::uint32_t{sample[2]} << 24;
        // Because the 24 bits sit at the top of the word, one scale serves both widths: 0x7FFFFF
        // becomes 0x7FFFFF00, about 0.99999988.
        return static_cast<float>(static_cast<std::int32_t>(bits)) * (1.0f / 2147483648.0f);
    } else if constexpr (Encoding == SampleEncoding::Signed32) {
        std::uint32_t bits = 0;
        // memcpy avoids an unaligned read. This path and Float32 take the host's byte order.
        std::memcpy(&bits, sample, sizeof bits);
        return static_cast<float>(static_cast<std::int32_t>(bits)) * (1.0f / 2147483648.0f);
    } else {
        static_assert(Encoding == SampleEncoding::Float32);
        float value = 0.0f;
        std::memcpy(&value, sample, sizeof value);
        // Float samples pass through unscaled, and values beyond ±1 are kept.
        return value;
    }
}

// Channels 1 and 2 are the common cases and get loops of their own; 0 stands
// for any count, heard through its downmix.
template <SampleEncoding Encoding, unsigned Channels>
void addFrame(const std::uint8_t* frame, float* out, StereoGain gain, unsigned bytes,
              const Downmix& downmix) noexcept {
    if constexpr (Channels == 1) {
        const float s = decode<Encoding>(frame);
        out[0] += s * gain.left;
        out[1] += s * gain.right;
    } else if constexpr (Channels == 2) {
        out[0] += decode<Encoding>(frame) * gain.left;
        out[1] += decode<Encoding>(frame + bytes) * gain.right;
    } else {
        float left = 0.0f;
        float right = 0.0f;
        // channelsHeard can be fewer than the buffer's channels. A 3-channel buffer gets the
        // 2-channel default, so its third channel is never read.
        for (unsigned c = 0; c < downmix.channelsHeard; ++c) {
            const float s = decode<Encoding>(frame + c * bytes);
            left += s * downmix.left[c];
            right += s * downmix.right[c];
        }
        out[0] += left * gain.left;
        out[1] += right * gain.right;
    }
}

// Adds out.size() / 2 frames of `source` into `out`.
template <SampleEncoding Encoding, unsigned Channels>
void accumulate(const BufferFormat& shape, std::span<const std::uint8_t> source, std::span<float> out,
                GainRamp& gain) noexcept {
    const std::size_t stride = shape.bytesPerFrame();
    const unsigned bytes = shape.bytesPerSample;
    // The weights are looked up once per call, and only for the generic path.
    const Downmix downmix = Channels == 0 ? downmixFor(shape.channels) : Downmix{};
    const std::size_t frames = out.size() / 2;
    const std::uint8_t* in = source.data();
    float* mix = out.data();
    std::size_t i = 0;
    // Each frame takes the ramp's next gain until the ramp or the span ends. A ramp left
    // unfinished carries on in the next call.
    for (; i < frames && gain.ramping(); ++i)
        addFrame<Encoding, Channels>(in + i * stride, mix + 2 * i, gain.next(), bytes, downmix);
    const StereoGain steady = gain.current();
    // With both gains at zero nothing would be added, so the remaining frames are skipped.
    if (steady.left == 0.0f && steady.right == 0.0f) return;
    for (; i < frames; ++i) addFrame<Encoding, Channels>(in + i * stride, mix + 2 * i, steady, bytes, downmix);
}

template <SampleEncoding Encoding>
void accumulate(const BufferFormat& shape, std::span<const std::uint8_t> source, std::span<float> out,
                GainRamp& gain) noexcept {
    switch (shape.channels) {
        case 1: accumulate<Encoding, 1>(shape, source, out, gain); break;
        case 2: accumulate<Encoding, 2>(shape, source, out, gain); break;
        default: accumulate<Encoding, 0>(shape, source, out, gain); break;
    }
}

// Returns false for a layout the mixer cannot read: the voice is silent.
bool accumulate(const BufferFormat& shape, std::span<const std::uint8_t> source, std::span<float> out,
                GainRamp& gain) noexcept {
    switch (shape.encoding) {
        case SampleEncoding::Unsigned8: accumulate<SampleEncoding::Unsigned8>(shape, source, out, gain); return true;
        case SampleEncoding::Signed16: accumulate<SampleEncoding::Signed16>(shape, source, out, gain); return true;
        case SampleEncoding::Signed24: accumulate<SampleEncoding::Signed24>(shape, source, out, gain); return true;
        case SampleEncoding::Signed32: accumulate<SampleEncoding::Signed32>(shape, source, out, gain); return true;
        case SampleEncoding::Float32: accumulate<SampleEncoding::Float32>(shape, source, out, gain); return true;
        // Returning false tells mixVoice to advance the ramp without mixing anything.
        case SampleEncoding::Unplayable: return false;
    }
    return false;
}

}  // namespace

// Works in chunks that never cross the buffer's end. For example, with frames 100, frame 90 and 25
// wanted: a looping voice mixes 10, wraps, then mixes 15 more, producing 25. A one-shot voice
// produces 10, stops, and is left at frame 0. Each pass relies on frame staying below frames.
std::size_t mixVoice(Voice& voice, std::span<float> stereoOut) noexcept {
    const std::size_t wanted = stereoOut.size() / 2;
    const std::uint32_t frameBytes = voice.shape.bytesPerFrame();
    std::size_t produced = 0;
    while (produced < wanted && voice.playing) {
        const auto chunk = static_cast<std::uint32_t>(
            std::min<std::size_t>(wanted - produced, voice.frames - voice.frame));
        // When nothing can be mixed, the gain ramp still moves by the chunk, keeping its timing in
        // step with the position.
        if (voice.data.empty() ||
            !accumulate(voice.shape, voice.data.subspan(std::size_t{voice.frame} * frameBytes, std::size_t{chunk} * frameBytes),
                        stereoOut.subspan(produced * 2, std::size_t{chunk} * 2), voice.gain))
            voice.gain.skip(chunk);
        voice.frame += chunk;
        produced += chunk;
        if (voice.frame == voice.frames) {
            voice.frame = 0;
            if (!voice.looping) voice.playing = false;
        }
    }
    return produced;
}

}  // namespace kob::platform
