/*
 * Measures two stereo sounds by level and compares them. The readers turn a WAV render and a raw
 * 16-bit recording into float channels. CountedLevels builds prefix sums of squares that leave out
 * short digital silences, giving the level of any span and the 10 ms envelope that alignEnvelopes
 * aligns. compareLevels sorts the stretches and aligns the envelopes. Then, for each 100 ms render
 * window and channel, it pools the recording steps matched to the window's ten steps, checks
 * silence and level against LevelLimits and names each mismatch after the stretch the window
 * begins in.
 */
#include "level_profile.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <iterator>
#include <stdexcept>

#include "level_alignment.h"

namespace kob::test::wine {
namespace {

// At 44100 Hz a step is 441 frames and a window 4410, so window w covers steps 10w to 10w + 9.
constexpr std::size_t stepFrames = levelRate / 100;    // 10 ms: the alignment's windows
constexpr std::size_t windowFrames = levelRate / 10;   // 100 ms: the compared windows
constexpr std::size_t stepsPerWindow = windowFrames / stepFrames;

// Exact digital silence on both channels, at least 2 ms and shorter than a
// window: in the recording, where Wine's mixer delivered nothing in time on
// a busy machine and the sound server filled in (a dropout); in either, a
// pause between two sounds. Neither's level counts it.
constexpr std::size_t shortSilenceFrom = levelRate / 500;
// From 88 frames (44100 / 500, truncated) to 4409; a zero run of 4410 frames or more, like one
// under 88, still counts in the level as zeros.
constexpr std::size_t shortSilenceBelow = windowFrames;

// Mean square in decibels, floored at -120: a sine of amplitude 0.5 gives about -9 dBFS, one of
// full scale about -3.
double dbfs(double sumOfSquares, std::size_t count) {
    if (count == 0 || sumOfSquares <= 0.0) return floorDbfs;
    return std::max(floorDbfs, 10.0 * std::log10(sumOfSquares / static_cast<double>(count)));
}

// Adding the Powers of separate spans gives the power of their union, which is how compareLevels
// pools ten matched recording steps.
struct Power {
    double squares = 0.0;
    std::size_t frames = 0;   // counted: not short silence
    std::size_t spanned = 0;  // all
    Power& operator+=(const Power& other) {
        squares += other.squares;
        frames += other.frames;
        spanned += other.spanned;
        return *this;
    }
    double dbfs() const { return wine::dbfs(squares, frames); }
    // Example: a 441-frame step with 300 frames of dropout counts 141, under half, so it is not
    // counted.
    bool counted() const { return 2 * frames >= spanned; }  // at least half is not short silence
};

// Each channel's power over any span in constant time (sums from the
// start), short silences left out.
class CountedLevels {
public:
    // Each vector has one entry more than there are frames: entry k totals the frames before k, so
    // any span is a difference of two entries.
    explicit CountedLevels(const StereoSound& sound) : counted_(sound.frames() + 1, 0), zeros_(sound.frames() + 1, 0) {
        const std::vector<float>* channels[] = {&sound.left, &sound.right};
        for (auto& sums : sums_) sums.assign(sound.frames() + 1, 0.0);
        std::size_t i = 0;
        // Walks run by run: a run of frames that are zero on both channels, or else the single
        // frame at i.
        while (i < sound.frames()) {
            std::size_t end = i;
            while (end < sound.frames() && sound.left[end] == 0.0f && sound.right[end] == 0.0f) ++end;
            const bool shortSilence = end - i >= shortSilenceFrom && end - i < shortSilenceBelow;
            // max(end, i + 1) makes a non-zero frame a run of one, so every frame is written once
            // and i always advances.
            for (std::size_t at = i; at < std::max(end, i + 1); ++at) {
                for (int c = 0; c < 2; ++c) {
                    const double sample = (*channels[c])[at];
                    // Zero samples add no power anyway, so leaving out a short silence shows only
                    // in counted_, the divisor of the level.
                    sums_[c][at + 1] = sums_[c][at] + (shortSilence ? 0.0 : sample * sample);
                }
                counted_[at + 1] = counted_[at] + (shortSilence ? 0 : 1);
                // zeros_ counts frames in zero runs of any length, long silences included, unlike
                // counted_.
                zeros_[at + 1] = zeros_[at] + (end > i ? 1 : 0);
            }
            i = std::max(end, i + 1);
        }
    }
    std::size_t frames() const { return counted_.size() - 1; }
    // The span [start, start + count) of channel 0 (left) or 1 (right).
    Power at(int channel, std::size_t start, std::size_t count) const {
        const auto& sums = sums_[channel];
        // Requires start + count <= frames(); the difference is clamped at zero.
        return {std::max(0.0, sums[start + count] - sums[start]), counted_[start + count] - counted_[start], count};
    }
    LevelEnvelope envelope() const {
        LevelEnvelope e;
        // Only whole 441-frame steps; a shorter tail is dropped.
        for (std::size_t at = 0; at + stepFrames <= frames(); at += stepFrames) {
            e.left.push_back(this->at(0, at, stepFrames).dbfs());
            e.right.push_back(this->at(1, at, stepFrames).dbfs());
            // counted_ is shared by both channels, so the left channel's span stands for both.
            e.dropout.push_back(!this->at(0, at, stepFrames).counted());
            // At least 221 of the 441 frames lie in zero runs; unlike the dropout flag this also
            // holds inside long silences, which alignEnvelopes lets the recording hold for free.
            e.digitalSilence.push_back(2 * (zeros_[at + stepFrames] - zeros_[at]) >= stepFrames);
        }
        return e;
    }

private:
    std::vector<double> sums_[2];
    std::vector<std::size_t> counted_;
    std::vector<std::size_t> zeros_;  // frames of exact zero on both channels
};

std::string formatDb(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f dBFS", value);
    return text;
}

constexpr const char* channelNames[] = {"left", "right"};

}  // namespace

std::vector<Stretch> stretchesOfTimedLines(const std::vector<std::string>& lines, const std::string& name,
                                           const std::function<bool(const std::string& verb)>& beginsStretch) {
    std::vector<Stretch> stretches;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        // Everything from the first '#' is cut before parsing.
        std::string line = lines[n].substr(0, lines[n].find('#'));
        std::istringstream words(line);
        double time = 0.0;
        std::string verb;
        // Blank lines, comments, lines not starting with a number and a word, and verbs the
        // predicate rejects are skipped; n still counts them, so the name gives the line's place
        // in the file.
        if (!(words >> time >> verb) || !beginsStretch(verb)) continue;
        // Trims trailing spaces, tabs and carriage returns, including the blank left before a cut
        // comment, then leading spaces and tabs.
        line.erase(line.find_last_not_of(" \t\r") + 1);
        line.erase(0, line.find_first_not_of(" \t"));
        stretches.push_back({time, name + ":" + std::to_string(n + 1) + ": " + line});
    }
    return stretches;
}

StereoSound readWaveFile(const std::filesystem::path& file) {
    SF_INFO info{};
    // libsndfile turns any sample format it reads into floats; only the channel count and rate are
    // checked here.
    SNDFILE* handle = sf_open(file.string().c_str(), SFM_READ, &info);
    if (!handle) throw std::runtime_error("cannot read " + file.string() + ": " + sf_strerror(nullptr));
    if (info.channels != 2 || info.samplerate != static_cast<int>(levelRate)) {
        sf_close(handle);
        throw std::runtime_error(file.string() + " is not stereo at 44100 Hz");
    }
    std::vector<float> interleaved(static_cast<std::size_t>(info.frames) * 2);
    // Only the frames actually read are kept, even if the header states more.
    const sf_count_t read = sf_readf_float(handle, interleaved.data(), info.frames);
    sf_close(handle);
    StereoSound sound;
    for (sf_count_t i = 0; i < read; ++i) {
        sound.left.push_back(interleaved[static_cast<std::size_t>(2 * i)]);
        sound.right.push_back(interleaved[static_cast<std::size_t>(2 * i + 1)]);
    }
    return sound;
}

StereoSound readRawRecording(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    StereoSound sound;
    // Four bytes per frame, left then right, each a little-endian signed 16-bit sample; a trailing
    // partial frame is ignored.
    const std::size_t frames = bytes.size() / 4;
    sound.left.reserve(frames);
    sound.right.reserve(frames);
    auto sample = [&](std::size_t at) {
        const auto value = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                                     (static_cast<std::uint8_t>(bytes[at + 1]) << 8));
        // -32768 becomes -1.0 and 32767 just under 1.0.
        return static_cast<float>(value) / 32768.0f;
    };
    for (std::size_t i = 0; i < frames; ++i) {
        sound.left.push_back(sample(4 * i));
        sound.right.push_back(sample(4 * i + 2));
    }
    return sound;
}


LevelComparison compareLevels(const StereoSound& reference, const StereoSound& recorded, std::vector<Stretch> stretches,
                              const LevelLimits& limits) {
    // Stable, so stretches at the same time keep their order, and stretchOf names a window after
    // the last of them.
    std::stable_sort(stretches.begin(), stretches.end(), [](const Stretch& a, const Stretch& b) { return a.from < b.from; });
    // Windows before the first event are then named "the start", not after an event still to come.
    if (stretches.empty() || stretches.front().from > 0.0) stretches.insert(stretches.begin(), Stretch{0.0, "the start"});
    LevelComparison result;
    const CountedLevels native(reference);
    const CountedLevels heard(recorded);
    const LevelEnvelope nativeSteps = native.envelope();
    const LevelEnvelope heardSteps = heard.envelope();
    // Fewer than ten render steps is not one whole window.
    if (nativeSteps.size() < stepsPerWindow || heardSteps.size() == 0) {
        result.mismatches.push_back("nothing to compare: the render or the recording is shorter than a window");
        return result;
    }
    AlignmentCosts costs;
    // Only the silence threshold comes from the limits; cap and hold costs stay at their defaults.
    costs.silentBelowDbfs = limits.silentBelowDbfs;
    const std::vector<std::size_t> matched = alignEnvelopes(nativeSteps, heardSteps, costs);
    if (matched.empty()) {
        result.mismatches.push_back("the recording is shorter than the render: it cannot hold all of it");
        return result;
    }

    // Where each stretch begins in the recording, against the render.
    const auto stretchOf = [&](std::size_t step) {
        // Finds the last stretch whose start, in whole 10 ms steps, is at or before step: with
        // stretches at 0, 0.5 and 1.5 s, step 120 falls in the second.
        std::size_t s = 0;
        while (s + 1 < stretches.size() && std::lround(stretches[s + 1].from * 100.0) <= static_cast<long>(step)) ++s;
        return s;
    };
    for (const Stretch& stretch : stretches) {
        // A start in steps, clamped into the render: a stretch at 2.0 s is step 200, and
        // matched[200] = 234 means 0.34 s later.
        const auto step = std::min(static_cast<std::size_t>(std::max(0L, std::lround(stretch.from * 100.0))), matched.size() - 1);
        result.offsetSeconds.push_back((static_cast<double>(matched[step]) - static_cast<double>(step)) / 100.0);
    }
    // A render tail shorter than 100 ms is not compared.
    const std::size_t windows = nativeSteps.size() / stepsPerWindow;
    const auto nativeLevel = [&](int c, std::size_t w) { return native.at(c, w * windowFrames, windowFrames).dbfs(); };
    const double silent = limits.silentBelowDbfs;
    for (std::size_t w = 0; w < windows; ++w) {
        ++result.windows;
        const std::size_t firstStep = w * stepsPerWindow;
        const Stretch& stretch = stretches[stretchOf(firstStep)];
        for (int c = 0; c < 2; ++c) {
            const double want = nativeLevel(c, w);
            // With transitionDb 3, a tone starting at 2.0 s gives -120 dBFS at 1.9-2.0 s and -13.5
            // at 2.0-2.1 s, so both windows are skipped on that channel.
            if ((w > 0 && std::fabs(want - nativeLevel(c, w - 1)) > limits.transitionDb) ||
                (w + 1 < windows && std::fabs(want - nativeLevel(c, w + 1)) > limits.transitionDb)) {
                ++result.skippedTransitions;
                continue;
            }
            // The recording's windows heard for this one's ten steps.
            Power power;
            // Each step takes only the recording window where it begins; windows that held it are
            // left out, so a stall's silence does not lower the level.
            for (std::size_t step = firstStep; step < firstStep + stepsPerWindow; ++step)
                power += heard.at(c, matched[step] * stepFrames, stepFrames);
            if (!native.at(c, w * windowFrames, windowFrames).counted() || !power.counted()) {
                ++result.skippedShortSilences;
                continue;
            }
            const double found = power.dbfs();
            const auto mismatch = [&](const char* note) {
                char text[160];
                // Continues the stretch's name, as in "second: 2.1-2.2 s, right: native -13.5
                // dBFS, Wine -19.5 dBFS (at 2.20 s of the recording)"; it is cut at 159
                // characters.
                std::snprintf(text, sizeof text, ": %.1f-%.1f s, %s: native %s, Wine %s%s (at %.2f s of the recording)",
                              static_cast<double>(w) / 10.0, static_cast<double>(w + 1) / 10.0, channelNames[c],
                              formatDb(want).c_str(), formatDb(found).c_str(), note,
                              static_cast<double>(matched[firstStep]) / 100.0);
                result.mismatches.push_back(stretch.what + text);
            };
            // With the defaults (threshold -60, tolerance 3), native -120 against Wine -43 is a
            // mismatch; against Wine -58, which is below -57, it is not.
            if (want < silent || found < silent) {
                ++result.silenceChecks;
                // Within the tolerance of the threshold counts as silent too.
                const double nearlySilent = silent + limits.toleranceDb;
                if ((want < silent && found >= nearlySilent) || (found < silent && want >= nearlySilent))
                    mismatch(" (silent in one only)");
            }
            // With the defaults, a window over -50 dBFS against one under -60 fails both checks
            // and adds two messages.
            if (want > limits.comparedAboveDbfs) {
                ++result.levelChecks;
                const double deviation = std::fabs(found - want);
                result.largestDeviationDb = std::max(result.largestDeviationDb, deviation);
                if (deviation > limits.toleranceDb) mismatch("");
            }
        }
    }
    return result;
}

}  // namespace kob::test::wine
