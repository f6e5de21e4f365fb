/*
 * Builds the WAV files and the timed text script that the buffer player reads. Each file is one
 * sine tone from `wave`, which picks a fmt body (plain PCM, float with an empty extra, or
 * extensible with valid bits and a channel mask) and quantizes every sample through `append`.
 * `playbackScript` gives each file a load line at time 0, then appends play, volume, pan, stop and
 * position events on a running clock that starts at 0.5 s. The load lines are all emitted ahead of
 * the events.
 */
#include "playback_corpus.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <sstream>

#include "wav_builder.h"

namespace kob::test::wine {
namespace {

// The sample encodings the corpus writes; `bitsOf` gives each one's container width in bits.
enum class Samples { Unsigned8, Signed16, Signed24, Signed32, Float32 };

struct Layout {
    Samples samples;
    std::uint16_t channels;
    std::uint32_t rate;
    bool extensible = false;
    // Read only when `extensible` is set; 0 falls back to the container width.
    std::uint16_t validBits = 0;  // extensible only; 0: the container's width
};

std::uint16_t bitsOf(Samples s) {
    switch (s) {
        case Samples::Unsigned8: return 8;
        case Samples::Signed16: return 16;
        case Samples::Signed24: return 24;
        case Samples::Signed32:
        case Samples::Float32: return 32;
    }
    // Reached only for a value outside the listed enumerators.
    return 16;
}

// Appends one sample in little-endian order, with `value` in -1..1.
void append(std::string& out, Samples s, double value) {
    if (s == Samples::Float32) {
        const auto f = static_cast<float>(value);
        char bytes[4];
        std::memcpy(bytes, &f, 4);
        out.append(bytes, 4);
        return;
    }
    if (s == Samples::Unsigned8) {
        // Unsigned 8-bit is centred on 128: 0.5 gives lround(191.5) = 192, and -0.5 gives
        // lround(64.5) = 65.
        out += static_cast<char>(std::lround(value * 127.0 + 128.0));
        return;
    }
    const int bits = bitsOf(s);
    // Scales by 2^(bits-1) - 1; for 16 bits, 0.5 * 32767 = 16383.5, which rounds to 16384. Bytes
    // are taken low first from the 64-bit value, and a negative value keeps its sign through the
    // shift, so -1 gives all 0xFF bytes.
    const auto q = static_cast<std::int64_t>(std::llround(value * (std::ldexp(1.0, bits - 1) - 1.0)));
    for (int i = 0; i < bits / 8; ++i) out += static_cast<char>((q >> (8 * i)) & 0xFF);
}

// A sine of `frequency` for `seconds`, each channel at its amplitude (0: silent),
// amplitudes changing to `later` (if given) after `changeAfter` seconds.
std::string wave(const Layout& layout, double seconds, double frequency, const std::vector<double>& amplitudes,
                 const std::vector<double>& later = {}, double changeAfter = 0.0) {
    WaveFormat format = WaveFormat::pcm(layout.channels, layout.rate, bitsOf(layout.samples));
    std::string fmt;
    if (layout.extensible) {
        const std::uint16_t valid = layout.validBits ? layout.validBits : bitsOf(layout.samples);
        // One mask bit per channel from the lowest: 3 channels give 0b111. The guard keeps `1u`
        // from being shifted by 32 or more, which is undefined.
        const std::uint32_t mask = layout.channels >= 32 ? 0xFFFFFFFFu : (1u << layout.channels) - 1u;
        // The last argument is the subformat: 3 for float and 1 for integer PCM.
        fmt = extensibleFmtBody(format, valid, mask, layout.samples == Samples::Float32 ? 3 : 1);
    } else if (layout.samples == Samples::Float32) {
        format.formatTag = 3;
        fmt = fmtBodyWithExtra(format, "");
    } else {
        fmt = fmtBody(format);
    }
    // Frame count is rounded, so 0.6 s at 200001 Hz gives 120000.6, which rounds to 120001 frames.
    const auto frames = static_cast<std::size_t>(std::llround(seconds * layout.rate));
    std::string data;
    for (std::size_t n = 0; n < frames; ++n) {
        const double t = static_cast<double>(n) / layout.rate;
        const double s = std::sin(2.0 * std::numbers::pi * frequency * t);
        // The switch to `later` happens at the first frame at or past `changeAfter`; for "steps"
        // at 44100 Hz that is frame 26460.
        const auto& now = (!later.empty() && t >= changeAfter) ? later : amplitudes;
        // All channels share one phase and differ only in amplitude; channels past the amplitude
        // list are silent, so channels 5 to 8 of "s16_nine_channels" carry zeros.
        for (std::uint16_t c = 0; c < layout.channels; ++c) append(data, layout.samples, s * (c < now.size() ? now[c] : 0.0));
    }
    return RiffBuilder().chunk("fmt ", fmt).data(data).build();
}

}  // namespace

PlaybackScript playbackScript() {
    PlaybackScript script;
    std::ostringstream loads;  // every buffer made at the start
    std::ostringstream events;
    double t = 0.5;
    // Stores `name`.wav and writes its load line, which loads the file into a buffer also called
    // `name`.
    const auto add = [&](const std::string& name, std::string bytes) {
        script.files.push_back({name + ".wav", std::move(bytes)});
        loads << "0 load " << name << " " << name << ".wav\n";
    };
    // Writes `line` at the current time and then moves the clock on, so `advance` is the gap to
    // the next event. For example, the first play is at 0.5 s and the second at 1.4 s.
    const auto at = [&](double advance, const std::string& line) {
        events << t << " " << line << "\n";
        t += advance;
    };

    // Every sample format, and channels heard on two: each file plays once.
    struct Format {
        const char* name;
        Layout layout;
        std::vector<double> amplitudes;
        double frequency = 1000.0;
    };
    const std::vector<Format> formats{
        {"u8_mono_22050", {Samples::Unsigned8, 1, 22050}, {0.5}},
        {"s16_stereo", {Samples::Signed16, 2, 44100}, {0.5, 0.125}},
        {"s24_mono_48000", {Samples::Signed24, 1, 48000}, {0.5}},
        {"s32_stereo_96000", {Samples::Signed32, 2, 96000}, {0.125, 0.5}},
        {"f32_mono", {Samples::Float32, 1, 44100}, {0.5}},
        {"ext_s24_in_20_bits", {Samples::Signed24, 2, 44100, true, 20}, {0.5, 0.25}},
        {"ext_f32_32000", {Samples::Float32, 1, 32000, true}, {0.5}},
        {"ext_s16_three_channels", {Samples::Signed16, 3, 44100, true}, {0.5, 0.0, 0.5}},
        {"s16_four_channels", {Samples::Signed16, 4, 44100}, {0.0, 0.5, 0.5, 0.0}},
        {"ext_s16_centre_and_lfe", {Samples::Signed16, 6, 44100, true}, {0.0, 0.0, 0.5, 0.5}},
        {"ext_s16_back_right", {Samples::Signed16, 6, 44100, true}, {0.0, 0.0, 0.0, 0.0, 0.0, 0.5}},
        {"ext_f32_eight_channels", {Samples::Float32, 8, 48000, true}, {0.0, 0.25, 0.0, 0.0, 0.0, 0.0, 0.5}},
        {"s16_nine_channels", {Samples::Signed16, 9, 44100}, {0.0, 0.5, 0.0, 0.0, 0.5}},
        {"s16_rate_8000", {Samples::Signed16, 1, 8000}, {0.5}},
        {"s16_rate_200001", {Samples::Signed16, 1, 200001}, {0.5}},
        {"s16_rate_384000", {Samples::Signed16, 2, 384000}, {0.5, 0.25}},
    };
    // Each file lasts 0.6 s and the plays are 0.9 s apart, so each file ends before the next one
    // starts.
    for (const Format& f : formats) add(f.name, wave(f.layout, 0.6, f.frequency, f.amplitudes));
    for (const Format& f : formats) at(0.9, std::string("play ") + f.name);

    // Volume and pan on a looping mono tone.
    const Layout mono{Samples::Signed16, 1, 44100};
    add("tone", wave(mono, 1.0, 1000.0, {0.5}));
    at(0.8, "play tone loop");
    // The last volume step returns to 0, and the pan sweep ends at 0, so the pans and the stop
    // both run at the starting volume.
    for (const char* volume : {"-600", "-2000", "-6000", "0"}) at(0.8, std::string("volume tone ") + volume);
    for (const char* pan : {"600", "3000", "10000", "-600", "-3000", "-10000", "0"}) at(0.8, std::string("pan tone ") + pan);
    at(0.6, "stop tone");

    // A one-shot's end, and a looping buffer told to play without looping:
    // it finishes the pass it is in and stops.
    add("oneshot", wave({Samples::Signed16, 2, 44100}, 0.5, 1000.0, {0.5, 0.25}));
    at(1.0, "play oneshot");
    add("short", wave(mono, 0.4, 1000.0, {0.5}));
    // The 0.4 s file loops for 1.0 s before the non-looping play comes in.
    at(1.0, "play short loop");
    at(1.0, "play short");

    // Stop then Play resumes where it stopped; a rewind goes back to the loud
    // part. The sound is loud for 0.6 s, then 18 dB quieter for 0.6 s.
    add("steps", wave(mono, 1.2, 1000.0, {0.5}, {0.0625}, 0.6));
    // Stops 0.3 s in, inside the loud part. The resumed play then gets 1.4 s, which is more than
    // the 0.9 s left in the file.
    at(0.3, "play steps");
    at(0.7, "stop steps");
    at(1.4, "play steps");
    at(0.9, "play steps");
    // Comes 0.9 s after the last play, which is past the 0.6 s change when counted from the file's
    // start.
    at(1.6, "position steps 0");
    at(0.0, "end");
    // Loads come first, all at time 0, followed by the events in time order.
    script.text = loads.str() + events.str();
    return script;
}

}  // namespace kob::test::wine
