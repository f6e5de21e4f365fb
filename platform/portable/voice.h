// A buffer as the mixer sees it: its samples and their layout, where it is,
// whether and how it plays, and its gain. Mixing a voice reads it at its own
// rate and hears its channels on two (downmix.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "kob_platform/buffer_rules.h"
#include "stereo_gain.h"

namespace kob::platform {

struct Voice {
    BufferFormat shape;
    std::span<const std::uint8_t> data;  // whole frames; empty until written (plays silence)
    std::uint32_t frames = 1;            // whole frames in the buffer, at least 1
    std::uint32_t frame = 0;             // the next frame to read
    bool playing = false;
    bool looping = false;
    GainRamp gain;
};

// Adds the voice into interleaved stereo `out` from its position on, at its
// own rate, and moves it on. A looping voice wraps; one played once stops at
// its last frame and is rewound. Returns the frames it produced.
std::size_t mixVoice(Voice& voice, std::span<float> stereoOut) noexcept;

}  // namespace kob::platform
