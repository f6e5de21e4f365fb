// Comparing two recordings of the same panel by their levels: the native
// render and what Wine's DirectSound played into the sound server.
//
// The recording is not the render shifted by one offset. Wine's updates are
// paced by its device's clock, so on a busy machine an event comes later
// than natively and the sounds before it go on longer; and a starved mixer
// leaves dropouts, digital silence that the sound server filled in. So each
// 10 ms of the render is found in the recording on its own, in order
// (level_alignment.h), and then each channel's RMS level is compared in
// 100 ms windows over the recording windows found for them. Exact digital
// silence shorter than a window is not counted in either level; a sound at
// the wrong level or balance, a missing one or one where there should be
// silence still shows. The scenario's events name the stretch a window is
// in, for the messages.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kob::test::wine {

constexpr std::size_t levelRate = 44100;

struct StereoSound {
    std::vector<float> left;
    std::vector<float> right;
    std::size_t frames() const { return left.size(); }
};

// A 16-bit stereo WAV file at 44100 Hz (the bench's render); throws otherwise.
StereoSound readWaveFile(const std::filesystem::path& file);
// A raw s16le stereo recording at 44100 Hz (wine-env.sh record-start ... 2).
StereoSound readRawRecording(const std::filesystem::path& file);

// Where the reference changes what is heard: a scenario event. Its stretch
// runs to the next one's start; it names the windows in it.
struct Stretch {
    double from = 0.0;  // seconds into the reference
    std::string what;   // the event, for messages: "demo.scn:24: 4.0 set gear -800001"
};

// The stretches of a file of timed lines (`SECONDS VERB ...`, '#' starting a
// comment), as scenarios and the buffer player's scripts are: one per line
// whose verb begins one, named "NAME:LINE: the line".
std::vector<Stretch> stretchesOfTimedLines(const std::vector<std::string>& lines, const std::string& name,
                                           const std::function<bool(const std::string& verb)>& beginsStretch);

constexpr double floorDbfs = -120.0;

struct LevelLimits {
    double comparedAboveDbfs = -50.0;  // the reference's level where levels must agree
    double toleranceDb = 3.0;
    // Where one is below this, the other must be too (or within the
    // tolerance above it).
    double silentBelowDbfs = -60.0;
    // A window whose reference level differs from a neighbour's by more than
    // this is at a level transition: its level depends on exactly when the
    // sound started or stopped within it, so it is not compared.
    double transitionDb = 3.0;
};

struct LevelComparison {
    std::size_t windows = 0;          // 100 ms windows compared, both channels
    std::size_t levelChecks = 0;      // windows x channels where the levels were compared
    std::size_t silenceChecks = 0;    // ... where silence in one had to be silence in the other
    std::size_t skippedTransitions = 0;
    // ... not compared: half of the window or more was exact digital silence
    // shorter than a window (a dropout of the recording, or a pause).
    std::size_t skippedShortSilences = 0;
    double largestDeviationDb = 0.0;  // among the level checks
    // Per stretch: how much later it is in the recording than in the reference.
    std::vector<double> offsetSeconds;
    std::vector<std::string> mismatches;
};

// Compares `recorded` against `reference`. Stretches in any order; one at 0
// ("the start") is added when none begins there.
LevelComparison compareLevels(const StereoSound& reference, const StereoSound& recorded,
                              std::vector<Stretch> stretches, const LevelLimits& limits = {});

}  // namespace kob::test::wine
