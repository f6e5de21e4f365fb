// What a listener hears: ends, loops, levels, pitch, formats and gain changes,
// measured on what render() produces.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>

#include "audio_test_support.h"

namespace kob::test {
namespace {

using platform::render;

class Mixer : public AudioTest {};

// Each Level case must come within 0.1 dB of its table value, for the left and the right channel
// alike.
constexpr double kTolerance_dB = 0.1;

// The frequency of a steady tone: whole periods between the first and the
// last rising zero crossing, located between samples by interpolation.
double frequency(std::span<const float> samples, double rate) {
    // Sentinels: first stays negative until a crossing is found. Periods starts at -1, so the
    // first crossing counts none and each later one adds a whole period.
    double first = -1;
    double last = -1;
    int periods = -1;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        // Only rising crossings count: the previous sample is negative and this one is zero or
        // above. A zero that follows a zero or a positive sample is skipped.
        if (!(samples[i - 1] < 0.0f && samples[i] >= 0.0f)) continue;
        // The fraction a/(a-b) lies in (0,1] because a<0 and b>=0. For example, a=-0.1 and b=0.3
        // put the crossing 0.25 past sample i-1.
        const double at = static_cast<double>(i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]);
        if (first < 0) first = at;
        last = at;
        ++periods;
    }
    // Fewer than two crossings leave periods at 0 or less and return 0 rather than dividing by
    // zero. For example, crossings at 10.5 and 892.5 with two periods between them give
    // 2*44100/882 = 100 Hz.
    return periods > 0 ? periods * rate / (last - first) : 0.0;
}

// Renders until the buffer stops (at most `limit` frames), then `after` more.
std::vector<float> renderUntilStopped(IDirectSoundBuffer* b, std::size_t limit, std::size_t after) {
    std::vector<float> out;
    // Starts as playing so that at least one block is rendered before the status is read.
    DWORD s = DSBSTATUS_PLAYING;
    // The output is interleaved stereo, two floats per frame, so the frame limit is doubled.
    // Blocks are 100 frames, so the last one can run up to 99 frames past the limit.
    while ((s & DSBSTATUS_PLAYING) && out.size() < limit * 2) {
        const auto block = render(100);
        out.insert(out.end(), block.begin(), block.end());
        // The status is read only between blocks, so the stop is seen to within 100 frames.
        EXPECT_EQ(b->GetStatus(&s), DS_OK);
    }
    EXPECT_EQ(s & DSBSTATUS_PLAYING, 0u) << "still playing after " << limit << " frames";
    // The extra frames after the stop let the caller check that what follows is silence.
    const auto tail = render(after);
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

// ---- Ends and loops --------------------------------------------------------------

TEST_F(Mixer, APlayOnceSoundEndsAtItsLastSample) {
    std::vector<float> samples;
    // A rising ramp from 0.25 to about 0.49975 gives every sample a distinct value, so a skipped
    // or repeated sample would show.
    for (int i = 0; i < 1000; ++i) samples.push_back(0.25f + static_cast<float>(i) / 4000.0f);
    IDirectSoundBuffer* b = makeSound(samples, 1, 44100);
    // The expected values become their 16-bit quantized form so that the exact float comparisons
    // below can match playback.
    samples = quantized(samples, 16);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);

    // After 999 frames one source sample is still unplayed, so the buffer must still report
    // playing.
    const auto head = render(999);
    EXPECT_EQ(status(b), DSBSTATUS_PLAYING) << "the last sample is not consumed yet";
    // The last sample, then 100 frames that must be silent.
    const auto rest = render(101);
    EXPECT_EQ(status(b), 0u);
    EXPECT_EQ(info(b).positionBytes, 0u) << "a played-once buffer rewinds at its end";

    std::vector<float> out(head);
    out.insert(out.end(), rest.begin(), rest.end());
    for (int i = 0; i < 1000; ++i) {
        // A mono sound at volume 0 and pan 0 is heard unchanged on both channels.
        ASSERT_FLOAT_EQ(out[2 * i], samples[i]) << i;
        ASSERT_FLOAT_EQ(out[2 * i + 1], samples[i]) << i;
    }
    // Float 2000 is frame 1000, the first frame after the sound's end.
    EXPECT_EQ(peak(std::span<const float>(out).subspan(2000)), 0.0f);

    // Playing it again plays it from the start.
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    // Only the left channel of the first frame is checked against the first sample.
    EXPECT_FLOAT_EQ(render(1)[0], samples[0]);
}

TEST_F(Mixer, APlayOnceSoundAtAnotherRateIsHeardWholeThenSilence) {
    constexpr std::size_t frames = 2205;  // 0.1 s at 22050 Hz
    const auto tone = sine(1000, 22050, frames, 0.5);
    IDirectSoundBuffer* b = makeSound(tone, 1, 22050);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    // The sound may take up to one second of output to stop, after which 4410 more frames, 0.1 s,
    // are rendered.
    const auto out = renderUntilStopped(b, 44100, 44100 / 10);
    const auto left = channel(out, 0);
    // All of it: the energy of 0.2 s of the tone at 44100 Hz.
    double energy = 0;
    for (float s : left) energy += double{s} * s;
    // A sine of amplitude 0.5 has a mean square of 0.125. The 2205 source frames become 4410
    // device frames, so the expected sum is 551.25, with 2% allowed.
    const double expected = 0.5 * 0.5 / 2.0 * frames * 2;
    EXPECT_NEAR(energy / expected, 1.0, 0.02);
    // Then silence: the last 50 ms hold nothing.
    EXPECT_LT(peak(std::span<const float>(left).last(2205)), 1e-4f);
}

TEST_F(Mixer, ALoopWrapsWithoutASeamAtTheDeviceRate) {
    // 441 frames: exactly one period of 100 Hz at 44100 Hz.
    const auto period = sine(100, 44100, 441, 0.8, 2);
    IDirectSoundBuffer* b = makeSound(period, 2, 44100);
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    std::vector<float> out;
    // These block sizes total 3578 frames, about 8.1 periods. None is a multiple of 441, so wraps
    // fall inside blocks and at uneven offsets.
    for (int piece : {100, 441, 37, 1000, 2000}) {  // renders of any size, across wraps
        const auto block = render(static_cast<std::size_t>(piece));
        out.insert(out.end(), block.begin(), block.end());
    }
    const auto left = channel(out, 0);
    const auto expected = quantized(channel(period, 0), 16);
    // At the device rate each output frame is source frame i mod 441, so the comparison can be
    // exact.
    for (std::size_t i = 0; i < left.size(); ++i) ASSERT_FLOAT_EQ(left[i], expected[i % 441]) << i;
    EXPECT_EQ(status(b), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
}

TEST_F(Mixer, ALoopWrapsWithoutAClickThroughTheResampler) {
    // 441 frames: one period of 50 Hz at 22050 Hz.
    IDirectSoundBuffer* b = makeSound(sine(50, 22050, 441, 0.8), 1, 22050);
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // The first 0.1 s is discarded so the resampler's start is not measured.
    render(4410);  // past the start of the stream
    const auto out = render(44100);
    const auto left = channel(out, 0);
    // A 50 Hz sine of 0.8 moves at most 2*pi*50/44100*0.8 (about 0.0057) per sample.
    EXPECT_LT(maxStep(left), 0.0065f);
    EXPECT_NEAR(frequency(left, 44100), 50.0, 0.05);
    EXPECT_NEAR(peak(left), 0.8f, 0.01f);
}

// ---- Levels ---------------------------------------------------------------------------

struct LevelCase {
    // Shown by PrintTo and used as the test-name suffix.
    std::string name;
    DWORD rate;
    LONG volume;
    LONG pan;
    // Expected level in dB relative to the same tone at volume 0 and pan 0 at the same rate.
    double left_dB;
    double right_dB;
};

// Lets gtest print a failing case by its name instead of its bytes.
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

class Level : public AudioTest, public ::testing::WithParamInterface<LevelCase> {
protected:
    // Steady-state RMS of each channel of a looping 1 kHz tone at a level.
    std::pair<double, double> measure(DWORD rate, LONG volume, LONG pan) {
        // One second of source at its own rate, looped so the measurement never reaches an end.
        IDirectSoundBuffer* b = makeSound(sine(1000, rate, rate, 0.5), 1, rate);
        EXPECT_EQ(b->SetVolume(volume), DS_OK);
        EXPECT_EQ(b->SetPan(pan), DS_OK);
        EXPECT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
        render(4410);  // ramps and the resampler's start are over
        // Half a second of output, 22050 frames, is measured after the warm-up.
        const auto out = render(44100 / 2);
        EXPECT_EQ(b->Stop(), DS_OK);
        release(b);
        // The second measure call in a test must start from silence, so this voice is stopped,
        // released and drained first.
        render(44100);  // let whatever was in flight drain
        return {rms(channel(out, 0)), rms(channel(out, 1))};
    }
};

TEST_P(Level, MatchesTheAttenuationInSteadyState) {
    const LevelCase& c = GetParam();
    // Comparing against a reference at the same rate cancels any level change the resampler itself
    // adds.
    const auto [refLeft, refRight] = measure(c.rate, 0, 0);
    const auto [left, right] = measure(c.rate, c.volume, c.pan);
    // Volume and pan read as hundredths of a decibel. VolumeAndPan gives -15 dB on both sides, and
    // pan -300 takes another 3 dB off the right, for -18.
    EXPECT_NEAR(decibels(left / refLeft), c.left_dB, kTolerance_dB);
    EXPECT_NEAR(decibels(right / refRight), c.right_dB, kTolerance_dB);
}

INSTANTIATE_TEST_SUITE_P(Table, Level,
                         ::testing::Values(LevelCase{"Volume600", 44100, -600, 0, -6.0, -6.0},
                                           LevelCase{"PanRight1000", 44100, 0, 1000, -10.0, 0.0},
                                           LevelCase{"PanLeft1000", 44100, 0, -1000, 0.0, -10.0},
                                           LevelCase{"VolumeAndPan", 44100, -1500, -300, -15.0, -18.0},
                                           LevelCase{"Volume600At22050", 22050, -600, 0, -6.0, -6.0},
                                           LevelCase{"PanRight1000At22050", 22050, 0, 1000, -10.0, 0.0},
                                           LevelCase{"Volume2000At11025", 11025, -2000, 0, -20.0, -20.0}),
                         [](const auto& tested) { return tested.param.name; });

// The left channel can only hear the quiet voice, the right one both; both carry 0.9 peaks at
// their source.
TEST_F(Mixer, TheLowestVolumeAndAFullPanAreExactSilence) {
    IDirectSoundBuffer* quiet = makeSound(sine(1000, 44100, 4410, 0.9), 1, 44100);
    IDirectSoundBuffer* right = makeSound(sine(1000, 44100, 4410, 0.9), 1, 44100);
    ASSERT_EQ(quiet->SetVolume(DSBVOLUME_MIN), DS_OK);
    ASSERT_EQ(right->SetPan(DSBPAN_RIGHT), DS_OK);
    ASSERT_EQ(quiet->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    ASSERT_EQ(right->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    const auto out = render(4410);
    // Exactly zero: the minimum volume and the full right pan must each remove the sound, not just
    // leave it very quiet.
    EXPECT_EQ(peak(channel(out, 0)), 0.0f);
    EXPECT_GT(peak(channel(out, 1)), 0.85f);
}

TEST_F(Mixer, PlaybackStartsAtTheLevelSetAndHoldsItExactly) {
    // A constant source makes every output frame expect the same value, so a fade-in or wobble
    // would show.
    const std::vector<float> dc(1000, 0.5f);
    IDirectSoundBuffer* b = makeSound(dc, 1, 44100);
    ASSERT_EQ(b->SetVolume(-600), DS_OK);
    ASSERT_EQ(b->SetPan(-1000), DS_OK);
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    const auto out = render(3000);
    // 10^(-600/2000) is about 0.501, so the left channel expects about 0.2506.
    const float left = 0.5f * static_cast<float>(std::pow(10.0, -600 / 2000.0));
    // The pan of -1000 takes the right channel a further 10^(-0.5), about 0.316, down to about
    // 0.0792.
    const float right = 0.5f * static_cast<float>(std::pow(10.0, -600 / 2000.0) * std::pow(10.0, -1000 / 2000.0));
    // Every frame from the very first is checked: the level set before Play must apply with no
    // ramp from zero.
    for (std::size_t i = 0; i < 3000; ++i) {
        ASSERT_NEAR(out[2 * i], left, 1e-6f) << i;
        ASSERT_NEAR(out[2 * i + 1], right, 1e-6f) << i;
    }
}

// ---- Gain changes ------------------------------------------------------------------------

struct GainChangeCase {
    std::string name;
    DWORD rate;
    // Largest sample-to-sample change allowed anywhere in the output.
    float maxStep;
};

void PrintTo(const GainChangeCase& c, std::ostream* os) { *os << c.name; }

class GainChange : public AudioTest, public ::testing::WithParamInterface<GainChangeCase> {};

TEST_P(GainChange, GlidesWithoutAClickAndSettlesExactly) {
    const DWORD rate = GetParam().rate;
    // A 0.1 s loop of constant 0.5 at the case's rate.
    IDirectSoundBuffer* b = makeSound(std::vector<float>(rate / 10, 0.5f), 1, rate);
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    render(8820);  // a steady 0.5 on both channels
    std::vector<float> out;
    // The block sizes used here (1, 7 and 49) divide the frame counts exactly, so out ends up
    // holding exactly 10 + 4410 + 4410 frames.
    const auto add = [&](std::size_t frames, std::size_t piece) {
        for (std::size_t done = 0; done < frames; done += piece) {
            const auto block = render(piece);  // small renders: the ramp carries across them
            out.insert(out.end(), block.begin(), block.end());
        }
    };
    // The first volume change lands after output frame 10.
    add(10, 1);
    ASSERT_EQ(b->SetVolume(DSBVOLUME_MIN), DS_OK);
    add(4410, 7);
    ASSERT_EQ(b->SetVolume(0), DS_OK);
    // Both changes are made before the next render, so they ramp together: the left back to full,
    // the right staying silent.
    ASSERT_EQ(b->SetPan(DSBPAN_LEFT), DS_OK);
    add(4410, 49);
    const auto left = channel(out, 0);
    const auto right = channel(out, 1);
    // Taken over the whole run, ramps included; an instant jump of 0.5 would fail.
    EXPECT_LT(maxStep(left), GetParam().maxStep);
    EXPECT_LT(maxStep(right), GetParam().maxStep);
    // Silent after the first ramp, back to full level on the left after the second.
    EXPECT_LT(std::fabs(left[4410]), 1e-4f);
    EXPECT_NEAR(left.back(), 0.5f, 1e-4f);
    EXPECT_LT(std::fabs(right.back()), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Rates, GainChange,
                         // At the device rate a 5 ms ramp of 0.5 moves 0.5/220 a sample.
                         ::testing::Values(GainChangeCase{"DeviceRate", 44100, 0.0025f},
                                           GainChangeCase{"Resampled22050", 22050, 0.004f}),
                         [](const auto& tested) { return tested.param.name; });

// ---- Pitch and formats ---------------------------------------------------------------------

TEST_F(Mixer, A22050HzMonoToneKeepsItsPitchAt44100HzStereo) {
    // One second of a 1 kHz mono tone, resampled by 2 to the device rate.
    IDirectSoundBuffer* b = makeSound(sine(1000, 22050, 22050, 0.5), 1, 22050);
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    render(4410);
    const auto out = render(44100);
    EXPECT_NEAR(frequency(channel(out, 0), 44100), 1000.0, 0.05);
    EXPECT_NEAR(frequency(channel(out, 1), 44100), 1000.0, 0.05);
    // A sine of amplitude 0.5 has an RMS of 0.5/sqrt(2), about 0.354.
    EXPECT_NEAR(rms(channel(out, 0)), 0.5 / std::sqrt(2.0), 0.005);
}

TEST_F(Mixer, PitchHoldsAtAnotherDeviceRate) {
    // The device rate then stays at 48000 for the rest of this test.
    platform::setDeviceRate(48000);
    EXPECT_EQ(platform::deviceRate(), 48000u);
    // 11025 to 48000 is a ratio of about 4.35, not a whole number.
    IDirectSoundBuffer* b = makeSound(sine(440, 11025, 11025, 0.5, 2), 2, 11025);
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    render(4800);
    const auto out = render(48000);
    EXPECT_NEAR(frequency(channel(out, 0), 48000), 440.0, 0.05);
    // A rate of 100 is rejected with std::invalid_argument.
    EXPECT_THROW(platform::setDeviceRate(100), std::invalid_argument);
}

struct TwinCase {
    std::string name;
    WORD channels;
    DWORD rate;
};

void PrintTo(const TwinCase& c, std::ostream* os) { *os << c.name; }

class EightBitTwin : public AudioTest, public ::testing::WithParamInterface<TwinCase> {};

TEST_P(EightBitTwin, SoundsLikeItsSixteenBitTwin) {
    const auto [name, channels, rate] = GetParam();
    // Half a second of tone at the case's own rate, interleaved when there are two channels.
    const auto tone = sine(440, rate, rate / 2, 0.7, channels);
    const auto play = [&](WORD bits) {
        IDirectSoundBuffer* b = makeSound(tone, channels, rate, bits);
        EXPECT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
        // Both versions render the same 22050 frames, so the two outputs line up sample for
        // sample.
        const auto out = render(44100 / 2);
        EXPECT_EQ(b->Stop(), DS_OK);
        release(b);
        return out;
    };
    const auto sixteen = play(16);
    restart();  // the same resampler history for both
    const auto eight = play(8);
    std::vector<float> difference;
    // The difference holds what the 8-bit version changes.
    for (std::size_t i = 0; i < sixteen.size(); ++i) difference.push_back(eight[i] - sixteen[i]);
    // 8-bit quantisation noise sits some 45 dB below a tone this loud.
    EXPECT_LT(decibels(rms(difference) / rms(sixteen)), -38.0);
}

INSTANTIATE_TEST_SUITE_P(Formats, EightBitTwin,
                         ::testing::Values(TwinCase{"MonoAt44100", 1, 44100}, TwinCase{"StereoAt44100", 2, 44100},
                                           TwinCase{"MonoAt22050", 1, 22050}, TwinCase{"StereoAt8000", 2, 8000}),
                         [](const auto& tested) { return tested.param.name; });

TEST_F(Mixer, StereoChannelsStaySeparate) {
    std::vector<float> leftOnly;
    // Interleaved: the tone on the left, exact zeros on the right.
    for (float s : sine(1000, 22050, 2205, 0.5)) {
        leftOnly.push_back(s);
        leftOnly.push_back(0.0f);
    }
    IDirectSoundBuffer* b = makeSound(leftOnly, 2, 22050);
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    const auto out = render(8820);
    EXPECT_GT(rms(channel(out, 0)), 0.3);
    // Exactly zero: nothing from the left channel may leak into the right.
    EXPECT_EQ(peak(channel(out, 1)), 0.0f);
}

// ---- Sample formats and channel counts ---------------------------------------------

// One sample of `value` as the format stores it.
std::vector<std::uint8_t> sampleBytes(float value, WORD bits, bool isFloat) {
    // One container of bits/8 bytes: 3 for 24-bit, 8 for 64-bit.
    std::vector<std::uint8_t> bytes(bits / 8u);
    if (isFloat && bits == 32) {
        std::memcpy(bytes.data(), &value, 4);
    } else if (isFloat && bits == 64) {
        const double wide = value;
        std::memcpy(bytes.data(), &wide, 8);
    } else if (bits == 8) {
        // Unsigned with an offset of 128: 0.25 becomes 32 + 128 = 160.
        bytes[0] = static_cast<std::uint8_t>(std::lround(value * 128.0f + 128.0f));
    } else {
        // Signed, little-endian, the value in the top bits of the container.
        const auto scaled = static_cast<std::int64_t>(std::llround(static_cast<double>(value) * std::ldexp(1.0, bits - 1)));
        // Takes the low bytes of the two's-complement value, least significant first, so a
        // negative value keeps its sign bit in the top byte.
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(scaled >> (8 * i));
    }
    return bytes;
}

struct EncodingCase {
    const char* name;
    // 1 for integer PCM, 3 for IEEE float, the tag that sampleBytes treats as float.
    WORD tag;
    WORD bits;
    float heard;  // what a sample of 0.25 is heard as
};

void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }

class Encoding : public AudioTest, public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(Encoding, ASampleIsHeardAtItsValueOrNotAtAll) {
    const EncodingCase& c = GetParam();
    // The format is built as PCM, then its tag is replaced by the case's tag.
    WAVEFORMATEX format = pcmFormat(1, 44100, c.bits);
    format.wFormatTag = c.tag;
    std::vector<std::uint8_t> bytes;
    // 441 samples, 10 ms at 44100 Hz, all of the same value.
    for (int i = 0; i < 441; ++i) {
        const auto one = sampleBytes(0.25f, c.bits, c.tag == 3);
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    IDirectSoundBuffer* b = makeBuffer(format, bytes);
    // The buffer must be created for every case, the 64-bit ones included.
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    const auto out = render(441);
    // Both channels of every frame are checked.
    for (float s : out) ASSERT_NEAR(s, c.heard, 1e-6f);
    // Heard or not, it plays through and stops at its end.
    EXPECT_EQ(status(b), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, Encoding,
                         ::testing::Values(EncodingCase{"Unsigned8", 1, 8, 0.25f}, EncodingCase{"Signed16", 1, 16, 0.25f},
                                           EncodingCase{"Signed24", 1, 24, 0.25f}, EncodingCase{"Signed32", 1, 32, 0.25f},
                                           EncodingCase{"Float32", 3, 32, 0.25f},
                                           // Accepted, but no sound the mixer can read.
                                           EncodingCase{"Signed64IsSilent", 1, 64, 0.0f},
                                           EncodingCase{"Float64IsSilent", 3, 64, 0.0f}),
                         [](const auto& tested) { return tested.param.name; });

TEST_F(Mixer, NegativeWideSamplesKeepTheirSign) {
    std::vector<std::uint8_t> bytes;
    // At 24 bits these are -4194304, -8388608 and 6291456, so the two negatives need sign
    // extension when read.
    for (float v : {-0.5f, -1.0f, 0.75f}) {
        const auto one = sampleBytes(v, 24, false);
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    IDirectSoundBuffer* b = makeBuffer(pcmFormat(1, 44100, 24), bytes);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    const auto out = render(3);
    // Floats 0, 2 and 4 are the left channel of the three frames.
    EXPECT_FLOAT_EQ(out[0], -0.5f);
    EXPECT_FLOAT_EQ(out[2], -1.0f);
    EXPECT_FLOAT_EQ(out[4], 0.75f);
}

TEST_F(Mixer, ChannelsBeyondTwoAreHeardOnTwoByTheirCount) {
    struct Case {
        WORD channels;
        WORD sounding;  // the one channel holding 0.5
        float left;
        float right;
    };
    for (const Case& c : {Case{3, 0, 0.5f, 0.0f}, Case{3, 2, 0.0f, 0.0f},         // a third channel is dropped
                          Case{4, 0, 0.45f, 0.0f}, Case{4, 3, 0.0f, 0.05f},       // back pair at a tenth
                          Case{6, 2, 0.35f, 0.35f}, Case{6, 3, 0.0f, 0.0f},       // centre; low frequencies dropped
                          Case{6, 4, 0.12f, 0.0f}, Case{8, 7, 0.0f, 0.12f},       // surrounds
                          Case{9, 1, 0.0f, 0.5f}, Case{9, 8, 0.0f, 0.0f}}) {      // other counts: the first two
        // Each case starts afresh so the previous case's looping voice does not add to this one.
        restart();
        std::vector<float> frames(std::size_t{c.channels} * 100, 0.0f);
        // Puts 0.5 in one channel of every frame and leaves the others at zero.
        for (std::size_t i = c.sounding; i < frames.size(); i += c.channels) frames[i] = 0.5f;
        IDirectSoundBuffer* b = makeSound(frames, c.channels, 44100);
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
        const auto out = render(100);
        const std::string what = std::to_string(c.channels) + " channels, channel " + std::to_string(c.sounding);
        // Floats 100 and 101 are frame 50, in the middle of the loop.
        EXPECT_NEAR(out[100], c.left, 1e-3f) << what;
        EXPECT_NEAR(out[101], c.right, 1e-3f) << what;
    }
}

// ---- Mixing and timing ---------------------------------------------------------------------

TEST_F(Mixer, VoicesAddUpAtEveryRate) {
    // Four looping constants at three rates: 0.25 + 0.125 + 0.0625 + 0.03125 = 0.46875. A missing
    // voice would move the sum by at least 0.03125.
    IDirectSoundBuffer* a = makeSound(std::vector<float>(2205, 0.25f), 1, 22050);
    IDirectSoundBuffer* b = makeSound(std::vector<float>(2205, 0.125f), 1, 22050);
    IDirectSoundBuffer* c = makeSound(std::vector<float>(4410, 0.0625f), 1, 44100);
    IDirectSoundBuffer* d = makeSound(std::vector<float>(3200, 0.03125f), 1, 32000);
    for (auto* v : {a, b, c, d}) ASSERT_EQ(v->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // The first 0.2 s is skipped before the sum is checked.
    render(8820);
    const auto out = render(4410);
    for (float s : out) ASSERT_NEAR(s, 0.46875f, 1e-3f);
}

TEST_F(Mixer, HowARenderIsCutDoesNotChangeWhatIsHeard) {
    // Each run rebuilds the same two voices from a restart. The 22050 Hz mono tone loops, while
    // the 5000-frame stereo tone plays once and ends inside the 9000 frames.
    const auto scenario = [&](std::span<const std::size_t> pieces) {
        restart();
        IDirectSoundBuffer* b = makeSound(sine(700, 22050, 3000, 0.5), 1, 22050);
        IDirectSoundBuffer* c = makeSound(sine(300, 44100, 5000, 0.3, 2), 2, 44100);
        EXPECT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
        EXPECT_EQ(c->Play(0, 0, 0), DS_OK);
        std::vector<float> out;
        for (std::size_t piece : pieces) {
            const auto block = render(piece);
            out.insert(out.end(), block.begin(), block.end());
        }
        return out;
    };
    const std::size_t whole[] = {9000};
    // These pieces also total 9000 frames, with blocks as small as one frame and as odd as 2047.
    const std::size_t cut[] = {1, 7, 513, 1000, 2047, 32, 5400};
    const auto once = scenario(whole);
    const auto pieces = scenario(cut);
    ASSERT_EQ(once.size(), pieces.size());
    for (std::size_t i = 0; i < once.size(); ++i) ASSERT_NEAR(once[i], pieces[i], 1e-5f) << i;
}

TEST_F(Mixer, PositionsMoveOnlyWithRenders) {
    // Stereo at two bytes a sample makes each frame 4 bytes in the position.
    IDirectSoundBuffer* b = makeSound(sine(1000, 44100, 44100, 0.5, 2), 2, 44100);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(info(b).positionBytes, 0u);
    render(1234);
    // 1234 frames of 4 bytes is 4936.
    EXPECT_EQ(info(b).positionBytes, 1234u * 4);
    // Reading the position a second time must not move it.
    EXPECT_EQ(info(b).positionBytes, 1234u * 4);
}

TEST_F(Mixer, RenderWantsWholeFrames) {
    std::vector<float> odd(3);
    // Three floats are not a whole number of stereo frames.
    EXPECT_THROW(render(std::span<float>(odd)), std::invalid_argument);
}

}  // namespace
}  // namespace kob::test
