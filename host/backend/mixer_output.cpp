/*
 * Renders the portable mixer one video frame at a time into a reused interleaved stereo buffer,
 * sized from the device rate and the frame rate given at construction.
 */
#include "host/backend/mixer_output.h"

#include <cmath>

#include "kob_platform/audio_control.h"

namespace kob::host {

MixerOutput::MixerOutput(double framesPerSecond) : fps_(framesPerSecond), rate_(platform::deviceRate()) {
    platform::setAudioCallLogging(false);
    platform::clearAudioCallLog();
    samples_.reserve(2 * (static_cast<std::size_t>(rate_ / fps_) + 2));
}

std::uint64_t MixerOutput::frameStart(std::uint64_t frame) const {
    return static_cast<std::uint64_t>(std::llround(static_cast<double>(frame) * rate_ / fps_));
}

std::span<const float> MixerOutput::playFrame(std::uint64_t frame) {
    // Differences of rounded starts: at 48000 Hz and 70 fps, frame 0 spans 0 to 686 and frame 1
    // spans 686 to 1371, that is 685 frames.
    const auto frames = static_cast<std::size_t>(frameStart(frame + 1) - frameStart(frame));
    samples_.resize(2 * frames);
    platform::render(std::span<float>(samples_));
    return samples_;
}

}  // namespace kob::host
