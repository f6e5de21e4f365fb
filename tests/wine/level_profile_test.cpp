// The level comparison the demo's Wine recording is judged by, on made-up
// sounds whose differences are known.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "level_profile.h"

namespace kob::test::wine {
namespace {

// Amplitude 0.5 is about -9 dBFS, 0.3 about -13.5, 0.2 about -17 and 0.1 about -23.
struct Segment {
    double seconds;
    double left;   // amplitude, 0 for silence
    double right;
};

// Each part has seconds × 44100 frames, truncated: 0.337 s gives 14861.
StereoSound build(double leadingSilence, std::initializer_list<Segment> segments) {
    StereoSound sound;
    auto append = [&](double seconds, double left, double right) {
        const auto frames = static_cast<std::size_t>(seconds * levelRate);
        for (std::size_t i = 0; i < frames; ++i) {
            // The phase counts from the sound's first frame, so the tone runs on unbroken across
            // segments, the same on both channels.
            const double phase = 2.0 * std::numbers::pi * 440.0 * static_cast<double>(sound.frames()) / levelRate;
            sound.left.push_back(static_cast<float>(left * std::sin(phase)));
            sound.right.push_back(static_cast<float>(right * std::sin(phase)));
        }
    };
    append(leadingSilence, 0, 0);
    for (const Segment& s : segments) append(s.seconds, s.left, s.right);
    return sound;
}

// The reference: a sound, silence, another sound, silence; each segment
// begins a stretch, as a scenario event would.
const std::initializer_list<Segment> referenceSegments = {
    {0.5, 0, 0}, {1.0, 0.5, 0.1}, {0.5, 0, 0}, {1.0, 0.3, 0.3}, {0.5, 0, 0}, {1.0, 0.2, 0.4}, {0.5, 0, 0}};
// None starts at 0, so compareLevels adds "the start" before "first".
const std::vector<Stretch> referenceStretches = {{0.5, "first"}, {1.5, "first ends"}, {2.0, "second"},
                                          {3.0, "second ends"}, {3.5, "third"}, {4.5, "third ends"}};

// The recording starts before the render and runs on after it.
LevelComparison compare(std::initializer_list<Segment> recorded, double leadingSilence) {
    StereoSound sound = build(leadingSilence, recorded);
    // Pads with 0.2 s (8820 frames) of zeros, a long silence rather than a dropout, which the
    // alignment may leave unmatched at the end.
    sound.left.resize(sound.frames() + levelRate / 5);
    sound.right.resize(sound.left.size());
    // The reference has no leading silence: 5.0 s, or 500 steps of 10 ms.
    return compareLevels(build(0.0, referenceSegments), sound, referenceStretches);
}

TEST(LevelComparison, SameSoundLaterInTheFileAgrees) {
    const auto result = compare(referenceSegments, 0.337);
    // The streamed message is evaluated only when the expectation fails, so front() is never
    // reached on an empty list.
    EXPECT_TRUE(result.mismatches.empty()) << result.mismatches.front();
    EXPECT_GT(result.levelChecks, 40u);
    EXPECT_GT(result.silenceChecks, 10u);
    // Stretches are aligned to the 10 ms window: a window beside a
    // transition may be off by up to a tenth of its length, -0.46 dB.
    EXPECT_LT(result.largestDeviationDb, 0.5);
    // Offsets come in whole 10 ms steps, and 0.337 s lies between 0.33 and 0.34.
    for (const double offset : result.offsetSeconds) EXPECT_NEAR(offset, 0.337, 0.011);
}

TEST(LevelComparison, FindsWhatDiffers) {
    const struct {
        const char* what;
        std::initializer_list<Segment> recorded;
        const char* disagreement;  // the stretch named, or none when they agree
    } cases[] = {
        {"2 dB quieter everywhere: within the tolerance",
         {{0.5, 0, 0}, {1.0, 0.4, 0.08}, {0.5, 0, 0}, {1.0, 0.24, 0.24}, {0.5, 0, 0}, {1.0, 0.16, 0.32}, {0.5, 0, 0}},
         nullptr},
        {"the second sound 20 ms late: only its edges move",
         {{0.5, 0, 0}, {1.0, 0.5, 0.1}, {0.52, 0, 0}, {0.98, 0.3, 0.3}, {0.5, 0, 0}, {1.0, 0.2, 0.4}, {0.5, 0, 0}},
         nullptr},
        {"a stall: the second sound and all after it 300 ms late",
         {{0.5, 0, 0}, {1.0, 0.5, 0.1}, {0.8, 0, 0}, {1.0, 0.3, 0.3}, {0.5, 0, 0}, {1.0, 0.2, 0.4}, {0.5, 0, 0}},
         nullptr},
        {"a late stop: the first sound goes on 300 ms longer",
         {{0.5, 0, 0}, {1.3, 0.5, 0.1}, {0.5, 0, 0}, {1.0, 0.3, 0.3}, {0.5, 0, 0}, {1.0, 0.2, 0.4}, {0.5, 0, 0}},
         nullptr},
        {"dropouts: 60 ms of digital silence twice in the second sound, as a starved mixer leaves",
         {{0.5, 0, 0}, {1.0, 0.5, 0.1}, {0.5, 0, 0}, {0.3, 0.3, 0.3}, {0.06, 0, 0}, {0.34, 0.3, 0.3}, {0.06, 0, 0},
          {0.24, 0.3, 0.3}, {0.5, 0, 0}, {1.0, 0.2, 0.4}, {0.5, 0, 0}},
         nullptr},
        {"a stalled mixer: 300 ms of digital silence inside the second sound, the rest of it after",
         {{0.5, 0, 0}, {1.0, 0.5, 0.1}, {0.5, 0, 0}, {0.4, 0.3, 0.3}, {0.3, 0, 0}, {0.6, 0.3, 0.3}, {0.5, 0, 0},
          {1.0, 0.2, 0.4}, {0.5, 0, 0}},
         nullptr},
        {"a click before the run began: the first onset is not trusted",
         {{0.1, 0.5, 0.5}, {0.7, 0, 0}, {1.0, 0.5, 0.1}, {0.5, 0, 0}, {1.0, 0.3, 0.3}, {0.5, 0, 0},
          {1.0, 0.2, 0.4}, {0.5, 0, 0}},
         nullptr},
        {"the right channel 6 dB quieter in the second sound",
         {{0.5, 0, 0}, {1.0, 0.5, 0.1}, {0.5, 0, 0}, {1.0, 0.3, 0.15}, {0.5, 0, 0}, {1.0, 0.2, 0.4}, {0.5, 0, 0}},
         "second: "},
        {"channels swapped in the third sound",
         {{0.5, 0, 0}, {1.0, 0.5, 0.1}, {0.5, 0, 0}, {1.0, 0.3, 0.3}, {0.5, 0, 0}, {1.0, 0.4, 0.2}, {0.5, 0, 0}},
         "third: "},
        {"sound where the reference is silent",
         {{0.5, 0, 0}, {1.0, 0.5, 0.1}, {0.5, 0.01, 0.01}, {1.0, 0.3, 0.3}, {0.5, 0, 0}, {1.0, 0.2, 0.4}, {0.5, 0, 0}},
         "first ends: "},
        {"the second sound missing",
         {{0.5, 0, 0}, {1.0, 0.5, 0.1}, {0.5, 0, 0}, {1.0, 0, 0}, {0.5, 0, 0}, {1.0, 0.2, 0.4}, {0.5, 0, 0}},
         "second: "},
        {"the recording stops short",
         {{0.5, 0, 0}, {1.0, 0.5, 0.1}, {0.5, 0, 0}, {1.0, 0.3, 0.3}, {0.5, 0, 0}, {0.5, 0.2, 0.4}},
         "the recording is shorter"},
    };
    for (const auto& c : cases) {
        // Every case also starts 0.1 s late, so each one needs the alignment too.
        const auto result = compare(c.recorded, 0.1);
        if (!c.disagreement) {
            EXPECT_TRUE(result.mismatches.empty()) << c.what << ": " << result.mismatches.front();
            continue;
        }
        ASSERT_FALSE(result.mismatches.empty()) << c.what;
        // The message names the stretch, then a window and a channel.
        const std::string& message = result.mismatches.front();
        // rfind from position 0 checks that the message begins with the expected text.
        EXPECT_EQ(message.rfind(c.disagreement, 0), 0u) << c.what << ": " << message;
        // The alignment's failure names no window; every other message carries the "%.1f-%.1f s, "
        // span from compareLevels.
        if (message.rfind("the recording is shorter", 0) != 0) {
            EXPECT_NE(message.find(" s, "), std::string::npos) << message;
        }
    }
}

}  // namespace
}  // namespace kob::test::wine
