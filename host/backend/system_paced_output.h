// The system backend's output, a real sound device: the device plays on its own
// clock, so the bench only lets each frame's time pass. Nothing is rendered.
//
// Time is the device's: how much sound it has played (SoundDeviceClock), so
// that a machine too busy to mix on time slows the updates down with the
// sounds instead of letting them run ahead. Each frame lasts 1/fps of that
// time; a frame that ends late by more than slackSeconds is not made up
// (frames do not shorten to catch up), so any n frames last at least
// n/fps - slackSeconds of played sound, as they last exactly n/fps when
// rendered. Without a device the wall clock stands in, by the same rule.
#pragma once

#include <chrono>
#include <memory>

#include "host/backend/audio_output.h"

namespace kob::host {

class SoundDeviceClock;

class PacedOutput final : public AudioOutput {
public:
    // The device's clock's granularity (its mixing period) and Sleep's
    // leave a frame this much late without that lateness being kept.
    static constexpr double slackSeconds = 0.025;

    explicit PacedOutput(double framesPerSecond);
    ~PacedOutput() override;
    PacedOutput(const PacedOutput&) = delete;
    PacedOutput& operator=(const PacedOutput&) = delete;
    std::span<const float> playFrame(std::uint64_t frame) override;
    std::uint32_t sampleRate() const override { return 0; }

private:
    double now();
    void waitUntil(double due);

    double frameSeconds_;
    std::unique_ptr<SoundDeviceClock> device_;
    std::chrono::steady_clock::time_point wallStart_;
    bool started_ = false;
    double frameStart_ = 0.0;  // when the update before this frame began
    double due_ = 0.0;         // when the last frame ended, by the rule above
};

}  // namespace kob::host
