// Volume and pan to gains; the linear gain ramp.
#include "stereo_gain.h"

#include <algorithm>
#include <cmath>

namespace kob::platform {
namespace {

// Attenuations are in hundredths of a decibel, as the division by 2000 in amplitude shows; at or
// below this value the gain is exactly 0, not the 0.00001 that pow would give.
constexpr LONG silentAttenuation = -10000;

double amplitude(LONG attenuation) noexcept {
    if (attenuation <= silentAttenuation) return 0.0;
    return std::pow(10.0, static_cast<double>(attenuation) / 2000.0);
}

}  // namespace

// Volume -600 with pan 0 gives about 0.501 on both sides; with pan 1000 the left becomes 0.501 ×
// 0.316, about 0.158, and the right stays 0.501.
StereoGain gainFor(LONG volume, LONG pan) noexcept {
    const double level = amplitude(volume);
    // A positive pan lowers the left channel, a negative one the right.
    const double left = pan > 0 ? amplitude(-pan) : 1.0;
    const double right = pan < 0 ? amplitude(pan) : 1.0;
    return {static_cast<float>(level * left), static_cast<float>(level * right)};
}

std::uint32_t gainRampFrames(std::uint32_t framesPerSecond) noexcept {
    const auto frames = static_cast<std::uint32_t>(std::lround(framesPerSecond * gainRampSeconds));
    // At least one frame, so rampTo never receives zero from this and always ramps over a step.
    return std::max<std::uint32_t>(frames, 1);
}

void GainRamp::rampTo(StereoGain target, std::uint32_t frames) noexcept {
    target_ = target;
    // An equal or zero-length target jumps straight to it, which also avoids dividing by zero
    // frames.
    if (target == current_ || frames == 0) {
        jumpTo(target);
        return;
    }
    remaining_ = frames;
    stepLeft_ = (target.left - current_.left) / static_cast<float>(frames);
    stepRight_ = (target.right - current_.right) / static_cast<float>(frames);
}

void GainRamp::jumpTo(StereoGain target) noexcept {
    current_ = target_ = target;
    remaining_ = 0;
}

StereoGain GainRamp::next() noexcept {
    if (remaining_ == 0) return current_;
    // The step count is decremented before use, so a ramp of N frames returns N values, the last
    // exactly the target.
    if (--remaining_ == 0) {
        // The last step lands exactly on the target, whatever the rounding.
        current_ = target_;
    } else {
        current_.left += stepLeft_;
        current_.right += stepRight_;
    }
    return current_;
}

void GainRamp::skip(std::uint32_t frames) noexcept {
    // Skipping at least the remaining frames lands exactly on the target instead of adding scaled
    // steps.
    if (frames >= remaining_) {
        jumpTo(target_);
        return;
    }
    remaining_ -= frames;
    current_.left += stepLeft_ * static_cast<float>(frames);
    current_.right += stepRight_ * static_cast<float>(frames);
}

}  // namespace kob::platform
