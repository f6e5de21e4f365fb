// Where each moment of a reference is heard in a recording of it, found on
// their level envelopes (10 ms windows). The recording plays the reference
// in order but may hold it up anywhere: a late update lets the previous
// sounds go on longer, a starved mixer leaves a dropout. So the alignment
// matches each reference window to a recording window, in order, and lets
// the recording insert windows between two matched ones (holding the last
// reference window's level, or a dropout), while skipping reference windows
// costs dearly: sound that should be heard and is not stays a mismatch.
#pragma once

#include <cstddef>
#include <vector>

namespace kob::test::wine {

struct LevelEnvelope {
    std::vector<double> left;   // dBFS per window
    std::vector<double> right;
    std::vector<bool> dropout;  // mostly short digital silence: content unknown
    // Mostly digital silence, however long: where the recording may have
    // stood still (a stalled mixer) before going on with the same sound.
    std::vector<bool> digitalSilence;
    std::size_t size() const { return left.size(); }
};

struct AlignmentCosts {
    double silentBelowDbfs = -60.0;  // two windows below this agree whatever their levels
    double capDb = 20.0;             // one window's mismatch counts at most this much, per channel
    double holdDb = 0.5;             // an inserted recording window, beyond its mismatch (digital silence: free)
};

// For each reference window, the index of the recording window it is heard
// in; increasing. The recording may begin and end with anything. Empty when
// the recording is shorter than the reference. Neither envelope may be empty.
std::vector<std::size_t> alignEnvelopes(const LevelEnvelope& reference, const LevelEnvelope& recorded,
                                        const AlignmentCosts& costs = {});

}  // namespace kob::test::wine
