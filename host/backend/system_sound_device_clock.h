// How much sound the system's audio device has played: a silent looping
// DirectSound buffer of the bench's own, whose play cursor is read and its
// advance summed. The module's buffers are mixed by the same device, so this
// clock runs exactly as fast as their sounds do: when a busy machine starves
// the mixer, a one-shot's end and this clock are late together, while the
// wall clock runs on.
#pragma once

#include <cstdint>
#include <memory>

#include "kob_platform/win32.h"

namespace kob::host {

class SoundDeviceClock {
public:
    // None when no device or buffer can be had (no sound device).
    static std::unique_ptr<SoundDeviceClock> open();
    ~SoundDeviceClock();
    SoundDeviceClock(const SoundDeviceClock&) = delete;
    SoundDeviceClock& operator=(const SoundDeviceClock&) = delete;

    // Seconds played since open(). Must be read at least once per buffer
    // length (bufferSeconds): a longer gap loses whole turns of the buffer,
    // which only makes the caller wait longer.
    double seconds();

    static constexpr double bufferSeconds = 4.0;

private:
    SoundDeviceClock(LPDIRECTSOUND device, LPDIRECTSOUNDBUFFER buffer, DWORD bufferBytes, DWORD bytesPerSecond);

    LPDIRECTSOUND device_;
    LPDIRECTSOUNDBUFFER buffer_;
    DWORD bufferBytes_;
    DWORD bytesPerSecond_;
    DWORD lastCursor_ = 0;
    std::uint64_t playedBytes_ = 0;
};

}  // namespace kob::host
