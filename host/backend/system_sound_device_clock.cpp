/*
 * Turns a silent, looping 16-bit mono buffer at 44100 Hz into a count of seconds played. open()
 * makes the device and the buffer, fills the buffer with zeros and starts it, and returns a clock
 * only when every step succeeds. The clock holds the device and the buffer from then on, and its
 * destructor stops and releases them. seconds() adds the play cursor's advance since the last
 * call.
 */
#include "host/backend/system_sound_device_clock.h"

#include <cstring>

namespace kob::host {
namespace {

constexpr DWORD clockRate = 44100;
constexpr WORD clockBlockAlign = 2;  // 16-bit mono

// Zeros in 16-bit PCM are silence: nothing of this buffer is heard.
bool fillWithSilence(LPDIRECTSOUNDBUFFER buffer, DWORD bytes) {
    void* first = nullptr;
    void* second = nullptr;
    DWORD firstBytes = 0;
    DWORD secondBytes = 0;
    // Lock can hand back the region in two parts; the second part is zeroed too when it is there.
    if (FAILED(buffer->Lock(0, bytes, &first, &firstBytes, &second, &secondBytes, 0))) return false;
    std::memset(first, 0, firstBytes);
    if (second) std::memset(second, 0, secondBytes);
    return SUCCEEDED(buffer->Unlock(first, firstBytes, second, secondBytes));
}

}  // namespace

std::unique_ptr<SoundDeviceClock> SoundDeviceClock::open() {
    LPDIRECTSOUND device = nullptr;
    if (FAILED(DirectSoundCreate(nullptr, &device, nullptr))) return nullptr;
    // Normal level, set before the module sets its own: a silent buffer
    // needs no say over the primary buffer's format.
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = clockRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = clockBlockAlign;
    format.nAvgBytesPerSec = clockRate * clockBlockAlign;
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS;
    // 4.0 s × 44100 = 176400 frames of 2 bytes, so 352800 bytes.
    desc.dwBufferBytes = static_cast<DWORD>(bufferSeconds * clockRate) * clockBlockAlign;
    desc.lpwfxFormat = &format;
    LPDIRECTSOUNDBUFFER buffer = nullptr;
    // When either step fails, no buffer exists and only the device is released.
    if (FAILED(device->SetCooperativeLevel(GetDesktopWindow(), DSSCL_NORMAL)) ||
        FAILED(device->CreateSoundBuffer(&desc, &buffer, nullptr))) {
        device->Release();
        return nullptr;
    }
    // A buffer that cannot be silenced or started is given up along with the device, so no clock
    // runs on a buffer that is not playing.
    if (!fillWithSilence(buffer, desc.dwBufferBytes) || FAILED(buffer->Play(0, 0, DSBPLAY_LOOPING))) {
        buffer->Release();
        device->Release();
        return nullptr;
    }
    return std::unique_ptr<SoundDeviceClock>(
        new SoundDeviceClock(device, buffer, desc.dwBufferBytes, format.nAvgBytesPerSec));
}

SoundDeviceClock::SoundDeviceClock(LPDIRECTSOUND device, LPDIRECTSOUNDBUFFER buffer, DWORD bufferBytes,
                                   DWORD bytesPerSecond)
    : device_(device), buffer_(buffer), bufferBytes_(bufferBytes), bytesPerSecond_(bytesPerSecond) {}

SoundDeviceClock::~SoundDeviceClock() {
    buffer_->Stop();
    buffer_->Release();
    device_->Release();
}

double SoundDeviceClock::seconds() {
    DWORD cursor = 0;
    // A failed read counts as no progress: the caller waits on and asks again.
    if (SUCCEEDED(buffer_->GetCurrentPosition(&cursor, nullptr)) && cursor < bufferBytes_) {
        // The advance is taken modulo the buffer size, so a cursor that has wrapped still counts
        // forward: with 352800 bytes, a cursor going from 352000 to 800 adds 1600. A cursor at or
        // past the end is ignored.
        playedBytes_ += (cursor + bufferBytes_ - lastCursor_) % bufferBytes_;
        lastCursor_ = cursor;
    }
    // At 88200 bytes a second, 1600 bytes is about 0.018 s.
    return static_cast<double>(playedBytes_) / bytesPerSecond_;
}

}  // namespace kob::host
