#include "level_profile.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <stdexcept>
#include <utility>

namespace kob::test::wine {
namespace {

constexpr std::size_t kEnvelopeFrames = kLevelRate / 100;  // 10 ms: the alignment's step
constexpr std::size_t kWindowFrames = kLevelRate / 10;     // 100 ms: the compared windows
// A window's mismatch counts at most this much, so that one loud edge does
// not outweigh a stretch of agreeing windows.
constexpr double kMismatchCapDb = 20.0;

double dbfs(double sumOfSquares, std::size_t count) {
    if (count == 0 || sumOfSquares <= 0.0) return kFloorDbfs;
    return std::max(kFloorDbfs, 10.0 * std::log10(sumOfSquares / static_cast<double>(count)));
}

double level(const std::vector<float>& samples, std::size_t start, std::size_t count) {
    double sum = 0.0;
    for (std::size_t i = start; i < start + count; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return dbfs(sum, count);
}

// Exact digital silence on both channels, at least 2 ms and shorter than a
// window: in the recording, where Wine's mixer delivered nothing in time on
// a busy machine and the sound server filled in (a dropout); in either, a
// pause between two sounds. Neither's level counts it.
constexpr std::size_t kShortSilenceFrom = kLevelRate / 500;
constexpr std::size_t kShortSilenceBelow = kWindowFrames;
// How far a window may move to fit, and in what steps.
constexpr long kRefine = static_cast<long>(kLevelRate) / 20;  // 50 ms
constexpr std::size_t kRefineStep = kLevelRate / 1000;        // 1 ms

struct WindowLevel {
    double dbfs = kFloorDbfs;
    bool counted = false;  // at least half of the window is not short silence
};

// Each channel's level over any window in constant time (sums from the
// start), short silences left out.
class CountedLevels {
public:
    explicit CountedLevels(const StereoSound& sound) : counted_(sound.frames() + 1, 0) {
        const std::vector<float>* channels[] = {&sound.left, &sound.right};
        for (auto& sums : sums_) sums.assign(sound.frames() + 1, 0.0);
        std::size_t i = 0;
        while (i < sound.frames()) {
            std::size_t end = i;
            while (end < sound.frames() && sound.left[end] == 0.0f && sound.right[end] == 0.0f) ++end;
            const bool shortSilence = end - i >= kShortSilenceFrom && end - i < kShortSilenceBelow;
            for (std::size_t at = i; at < std::max(end, i + 1); ++at) {
                for (int c = 0; c < 2; ++c) {
                    const double sample = (*channels[c])[at];
                    sums_[c][at + 1] = sums_[c][at] + (shortSilence ? 0.0 : sample * sample);
                }
                counted_[at + 1] = counted_[at] + (shortSilence ? 0 : 1);
            }
            i = std::max(end, i + 1);
        }
    }
    std::size_t frames() const { return counted_.size() - 1; }
    // The window [start, start + count) of channel 0 (left) or 1 (right).
    WindowLevel at(int channel, std::size_t start, std::size_t count) const {
        const std::size_t frames = counted_[start + count] - counted_[start];
        const auto& sums = sums_[channel];
        return {dbfs(std::max(0.0, sums[start + count] - sums[start]), frames), 2 * frames >= count};
    }

private:
    std::vector<double> sums_[2];
    std::vector<std::size_t> counted_;
};

struct Envelope {
    std::vector<double> left;
    std::vector<double> right;
    long size() const { return static_cast<long>(left.size()); }
};

Envelope envelopeOf(const StereoSound& sound) {
    Envelope e;
    for (std::size_t at = 0; at + kEnvelopeFrames <= sound.frames(); at += kEnvelopeFrames) {
        e.left.push_back(level(sound.left, at, kEnvelopeFrames));
        e.right.push_back(level(sound.right, at, kEnvelopeFrames));
    }
    return e;
}

// How badly `recorded`, `offset` windows later, matches `reference` over the
// reference's windows [from, to): the mean level difference where either is
// audible, capped per window; past the recording's ends counts as the cap.
double mismatch(const Envelope& reference, const Envelope& recorded, long from, long to, long offset, double silent) {
    double sum = 0.0;
    for (long i = from; i < to; ++i) {
        const long j = i + offset;
        if (j < 0 || j >= recorded.size()) {
            sum += 2 * kMismatchCapDb;
            continue;
        }
        const auto at = static_cast<std::size_t>(i);
        const auto in = static_cast<std::size_t>(j);
        for (const auto& [r, x] : {std::pair{reference.left[at], recorded.left[in]},
                                   std::pair{reference.right[at], recorded.right[in]}})
            if (r >= silent || x >= silent) sum += std::min(std::fabs(r - x), kMismatchCapDb);
    }
    return sum / static_cast<double>(std::max(1L, to - from));
}

// The offset in [lowest, highest] where `recorded` matches best; of equals,
// the one nearest `preferred`.
long bestOffset(const Envelope& reference, const Envelope& recorded, long from, long to, long lowest, long highest,
                long preferred, double silent) {
    long best = preferred;
    double bestCost = std::numeric_limits<double>::infinity();
    for (long offset = lowest; offset <= highest; ++offset) {
        const double cost = mismatch(reference, recorded, from, to, offset, silent);
        if (cost < bestCost - 1e-9 ||
            (cost < bestCost + 1e-9 && std::labs(offset - preferred) < std::labs(best - preferred))) {
            best = offset;
            bestCost = cost;
        }
    }
    return best;
}

bool audible(const Envelope& e, long from, long to, double above) {
    for (long i = from; i < to; ++i)
        if (e.left[static_cast<std::size_t>(i)] > above || e.right[static_cast<std::size_t>(i)] > above) return true;
    return false;
}

std::string describe(const Stretch& stretch, std::size_t frame, const char* channel) {
    char text[96];
    std::snprintf(text, sizeof text, ": %.2f-%.2f s, %s", static_cast<double>(frame) / kLevelRate,
                  static_cast<double>(frame + kWindowFrames) / kLevelRate, channel);
    return stretch.what + text;
}

std::string formatDb(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f dBFS", value);
    return text;
}

long envelopeWindows(double seconds) { return std::lround(seconds * 100.0); }

}  // namespace

StereoSound readWaveFile(const std::filesystem::path& file) {
    SF_INFO info{};
    SNDFILE* handle = sf_open(file.string().c_str(), SFM_READ, &info);
    if (!handle) throw std::runtime_error("cannot read " + file.string() + ": " + sf_strerror(nullptr));
    if (info.channels != 2 || info.samplerate != static_cast<int>(kLevelRate)) {
        sf_close(handle);
        throw std::runtime_error(file.string() + " is not stereo at 44100 Hz");
    }
    std::vector<float> interleaved(static_cast<std::size_t>(info.frames) * 2);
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
    const std::size_t frames = bytes.size() / 4;
    sound.left.reserve(frames);
    sound.right.reserve(frames);
    auto sample = [&](std::size_t at) {
        const auto value = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                                     (static_cast<std::uint8_t>(bytes[at + 1]) << 8));
        return static_cast<float>(value) / 32768.0f;
    };
    for (std::size_t i = 0; i < frames; ++i) {
        sound.left.push_back(sample(4 * i));
        sound.right.push_back(sample(4 * i + 2));
    }
    return sound;
}


namespace {

// Where each stretch is in the recording, in envelope windows: each audible
// one found on its own, the first near the best alignment of the whole,
// each next one at most so much later (or earlier) than the one before. A
// stretch silent in the reference says nothing of where it is: it keeps the
// alignment of the audible one before it (before the first, of the first).
std::vector<long> placeStretches(const Envelope& ref, const Envelope& rec, const std::vector<long>& froms,
                                 const LevelLimits& limits) {
    const double silent = limits.silentBelowDbfs;
    const long whole = bestOffset(ref, rec, 0, ref.size(), -ref.size() / 2, rec.size(), 0, silent);
    const long first = envelopeWindows(limits.firstSearchSeconds);
    std::vector<std::optional<long>> placed(froms.size() - 1);
    std::optional<long> last;
    for (std::size_t s = 0; s + 1 < froms.size(); ++s) {
        const long from = froms[s];
        const long to = froms[s + 1];
        if (!audible(ref, from, to, limits.comparedAboveDbfs)) continue;
        placed[s] = last ? bestOffset(ref, rec, from, to, *last - envelopeWindows(limits.earlierBySeconds),
                                      *last + envelopeWindows(limits.laterBySeconds), *last, silent)
                         : bestOffset(ref, rec, from, to, whole - first, whole + first, whole, silent);
        last = placed[s];
    }
    const auto firstPlaced = std::find_if(placed.begin(), placed.end(), [](const auto& o) { return o.has_value(); });
    long offset = firstPlaced != placed.end() ? **firstPlaced : whole;
    std::vector<long> offsets;
    for (const auto& p : placed) offsets.push_back(offset = p.value_or(offset));
    return offsets;
}

// One 100 ms window of the reference, both channels, against the recording.
struct WindowCheck {
    const Stretch& stretch;
    std::size_t frame;        // in the reference
    long recordedFrame;       // where the stretch's alignment puts it
    WindowLevel want[2];
    bool atTransition[2];
};

constexpr const char* kChannelNames[] = {"left", "right"};

void checkWindow(const WindowCheck& window, const CountedLevels& recorded, const LevelLimits& limits,
                 LevelComparison& result) {
    // Within a stretch the recording drifts a little more (a late mix, a
    // dropout): the window is taken where it fits best, within kRefine
    // either way, the same shift for both channels. A sound at another
    // level or balance fits nowhere; noise needs the right instant.
    const long last = static_cast<long>(recorded.frames()) - static_cast<long>(kWindowFrames);
    long bestShift = 0;
    double bestCost = std::numeric_limits<double>::infinity();
    for (long d = -kRefine; d <= kRefine; d += static_cast<long>(kRefineStep)) {
        const long at = window.recordedFrame + d;
        if (at < 0 || at > last) continue;
        double cost = 0.0;
        for (int c = 0; c < 2; ++c)
            if (!window.atTransition[c])
                cost += std::fabs(recorded.at(c, static_cast<std::size_t>(at), kWindowFrames).dbfs - window.want[c].dbfs);
        if (cost < bestCost - 1e-9 || (cost < bestCost + 1e-9 && std::labs(d) < std::labs(bestShift))) {
            bestCost = cost;
            bestShift = d;
        }
    }
    const auto at = static_cast<std::size_t>(std::clamp(window.recordedFrame + bestShift, 0L, last));
    const double silent = limits.silentBelowDbfs;
    for (int c = 0; c < 2; ++c) {
        if (window.atTransition[c]) {
            ++result.skippedTransitions;
            continue;
        }
        const WindowLevel heard = recorded.at(c, at, kWindowFrames);
        if (!window.want[c].counted || !heard.counted) {
            ++result.skippedShortSilences;
            continue;
        }
        const double want = window.want[c].dbfs;
        const double found = heard.dbfs;
        const auto mismatch = [&](const char* note) {
            result.mismatches.push_back(describe(window.stretch, window.frame, kChannelNames[c]) + ": native " +
                                        formatDb(want) + ", Wine " + formatDb(found) + note);
        };
        if (want < silent || found < silent) {
            ++result.silenceChecks;
            // Within the tolerance of the threshold counts as silent too.
            const double nearlySilent = silent + limits.toleranceDb;
            if ((want < silent && found >= nearlySilent) || (found < silent && want >= nearlySilent))
                mismatch(" (silent in one only)");
        }
        if (want > limits.comparedAboveDbfs) {
            ++result.levelChecks;
            const double deviation = std::fabs(found - want);
            result.largestDeviationDb = std::max(result.largestDeviationDb, deviation);
            if (deviation > limits.toleranceDb) mismatch("");
        }
    }
}

}  // namespace

LevelComparison compareLevels(const StereoSound& reference, const StereoSound& recorded, std::vector<Stretch> stretches,
                              const LevelLimits& limits) {
    std::stable_sort(stretches.begin(), stretches.end(), [](const Stretch& a, const Stretch& b) { return a.from < b.from; });
    if (stretches.empty() || stretches.front().from > 0.0) stretches.insert(stretches.begin(), Stretch{0.0, "the start"});

    const Envelope ref = envelopeOf(reference);
    const Envelope rec = envelopeOf(recorded);
    std::vector<long> froms;
    for (const Stretch& stretch : stretches) {
        const long from = std::clamp(envelopeWindows(stretch.from), 0L, ref.size());
        froms.push_back(froms.empty() ? from : std::max(from, froms.back()));
    }
    froms.push_back(ref.size());
    const std::vector<long> offsets = placeStretches(ref, rec, froms, limits);
    const CountedLevels referenceLevels(reference);
    const CountedLevels recordedLevels(recorded);

    LevelComparison result;
    for (std::size_t s = 0; s < stretches.size(); ++s) {
        result.offsetSeconds.push_back(static_cast<double>(offsets[s]) / 100.0);
        // The stretch's 100 ms windows, with the ones just before and after
        // it as neighbours: a change at either edge is a transition.
        const auto start = static_cast<std::size_t>(froms[s]) * kEnvelopeFrames;
        const auto end = static_cast<std::size_t>(froms[s + 1]) * kEnvelopeFrames;
        const std::size_t count = (end - start) / kWindowFrames;
        const long shift = offsets[s] * static_cast<long>(kEnvelopeFrames);
        // Window `window` of the stretch, or, past either end of the
        // reference, the stretch's own window nearest it.
        const auto levelOf = [&](int c, long window) {
            long frame = static_cast<long>(start) + window * static_cast<long>(kWindowFrames);
            if (frame < 0 || static_cast<std::size_t>(frame) + kWindowFrames > reference.frames())
                frame = static_cast<long>(start) +
                        std::clamp(window, 0L, static_cast<long>(count) - 1) * static_cast<long>(kWindowFrames);
            return referenceLevels.at(c, static_cast<std::size_t>(frame), kWindowFrames);
        };
        for (std::size_t w = 0; w < count; ++w) {
            const std::size_t frame = start + w * kWindowFrames;
            const long recordedFrame = static_cast<long>(frame) + shift;
            if (recordedFrame < 0 || static_cast<std::size_t>(recordedFrame) + kWindowFrames > recorded.frames()) {
                result.mismatches.push_back(describe(stretches[s], frame, "both channels") +
                                            ": not in the recording, which is too short");
                break;
            }
            ++result.windows;
            WindowCheck window{stretches[s], frame, recordedFrame, {}, {}};
            const auto index = static_cast<long>(w);
            for (int c = 0; c < 2; ++c) {
                window.want[c] = levelOf(c, index);
                window.atTransition[c] =
                    std::fabs(window.want[c].dbfs - levelOf(c, index - 1).dbfs) > limits.transitionDb ||
                    std::fabs(window.want[c].dbfs - levelOf(c, index + 1).dbfs) > limits.transitionDb;
            }
            checkWindow(window, recordedLevels, limits, result);
        }
    }
    return result;
}

}  // namespace kob::test::wine
