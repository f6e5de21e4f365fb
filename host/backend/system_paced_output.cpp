/*
 * Paces the bench's updates by sleeping until each frame is due on the played-sound clock of a
 * SoundDeviceClock, or on the wall clock when there is none. The constructor asks for a 1 ms
 * system timer and the destructor gives it back. playFrame works out the due time from the
 * previous frame's and hands it to waitUntil, which polls now() and drops a stalled device for the
 * wall clock.
 */
#include "host/backend/system_paced_output.h"

#include <algorithm>
#include <cstdio>

#include "host/backend/system_sound_device_clock.h"

namespace kob::host {
namespace {

// A device whose clock stands still this long (wall time) has stopped
// playing altogether; the wall clock takes over rather than wait forever.
constexpr double stalledDeviceSeconds = 5.0;

}  // namespace

PacedOutput::PacedOutput(double framesPerSecond)
    : frameSeconds_(1.0 / framesPerSecond), device_(SoundDeviceClock::open()),
      wallStart_(std::chrono::steady_clock::now()) {
    // Sleep's granularity is the system timer's; ask for 1 ms.
    timeBeginPeriod(1);
}

PacedOutput::~PacedOutput() { timeEndPeriod(1); }

double PacedOutput::now() {
    if (device_) return device_->seconds();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
}

void PacedOutput::waitUntil(double due) {
    using namespace std::chrono;
    // Each pass sleeps what is left, held to 1..50 ms: with 200 ms to go it sleeps 50 ms and looks
    // again, so a stalled device is noticed within 50 ms of the stall limit.
    double last = now();
    auto lastMoved = steady_clock::now();
    while (last < due) {
        Sleep(static_cast<DWORD>(std::clamp((due - last) * 1000.0, 1.0, 50.0)));
        const double current = now();
        if (current != last) {
            last = current;
            lastMoved = steady_clock::now();
        } else if (device_ && duration<double>(steady_clock::now() - lastMoved).count() > stalledDeviceSeconds) {
            std::fprintf(stderr, "kob-bench: the sound device stopped playing; pacing by the wall clock\n");
            const double at = last;
            device_.reset();
            // The wall clock is set back so that now() goes on from the device's last reading: a
            // device stopped at 12.3 s makes now() read 12.3 s at once, not 0.
            wallStart_ = steady_clock::now() - duration_cast<steady_clock::duration>(duration<double>(at));
            last = now();
        }
    }
}

std::span<const float> PacedOutput::playFrame(std::uint64_t) {
    // The first frame starts now; each later one starts when the update before it began.
    const double begun = started_ ? frameStart_ : now();
    started_ = true;
    // At 50 fps (0.02 s), with due_ at 1.00 and the update begun at 1.10, the frame is due at
    // max(1.00, 1.075) + 0.02 = 1.095, already past: the 0.075 s beyond the slack is dropped, not
    // made up.
    due_ = std::max(due_, begun - slackSeconds) + frameSeconds_;
    waitUntil(due_);
    frameStart_ = now();
    return {};
}

}  // namespace kob::host
