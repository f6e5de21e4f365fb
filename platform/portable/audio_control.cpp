// The audio control interface for hosts and tests.
#include "kob_platform/audio_control.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "audio_state.h"
#include "dsound_buffer.h"
#include "dsound_device.h"

namespace kob::platform {
namespace {

// Searches the live list only, so the id of a released buffer, or of one dropped by resetAudio,
// gives null and the callers return an empty answer. It takes no lock; each caller below already
// holds it.
SoundBuffer* findLive(BufferId id) {
    for (SoundBuffer* buffer : audioState().buffers)
        if (buffer->id() == id) return buffer;
    return nullptr;
}

// Compares addresses without dereferencing, so a pointer to a buffer that is no longer live is
// simply not found.
SoundBuffer* findLive(const IDirectSoundBuffer* pointer) {
    for (SoundBuffer* buffer : audioState().buffers)
        if (buffer == pointer) return buffer;
    return nullptr;
}

}  // namespace

// Buffers and devices are detached before the lists are cleared, so any that callers still hold
// answer DSERR_INVALIDCALL instead of touching a cleared mixer.
void resetAudio() {
    AudioState& audio = audioState();
    AudioLock lock(audio.mutex);
    // What callers still hold stays valid until their last Release, but no
    // longer belongs to anything.
    for (SoundBuffer* buffer : audio.buffers) buffer->detach();
    for (SoundDevice* device : audio.devices) device->detach();
    audio.buffers.clear();
    audio.devices.clear();
    audio.mixer.clear();
    audio.mixer.setDeviceRate(defaultDeviceRate);
    // Ids start again at 1, so newestBufferId gives 0 until the next buffer is made.
    audio.nextBufferId = 1;
    audio.faults.clear();
    audio.log.clear();
    audio.log.setEnabled(true);
}

// The rate is checked before the lock is taken; a rate outside minDeviceRate..maxDeviceRate throws
// and leaves the mixer unchanged.
void setDeviceRate(std::uint32_t framesPerSecond) {
    if (framesPerSecond < minDeviceRate || framesPerSecond > maxDeviceRate)
        throw std::invalid_argument("device rate " + std::to_string(framesPerSecond) + " Hz is outside " +
                                    std::to_string(minDeviceRate) + ".." + std::to_string(maxDeviceRate));
    AudioLock lock(audioState().mutex);
    audioState().mixer.setDeviceRate(framesPerSecond);
}

std::uint32_t deviceRate() {
    AudioLock lock(audioState().mutex);
    return audioState().mixer.deviceRate();
}

// The span holds interleaved left and right floats: 512 floats are 256 frames, while 5 floats are
// refused with an exception before the mixer sees them.
void render(std::span<float> interleavedStereo) {
    if (interleavedStereo.size() % 2 != 0)
        throw std::invalid_argument("render needs whole stereo frames, got " +
                                    std::to_string(interleavedStereo.size()) + " samples");
    AudioLock lock(audioState().mutex);
    audioState().mixer.render(interleavedStereo);
}

// The vector holds two floats per frame and starts as zeros before the mixer renders into it.
std::vector<float> render(std::size_t frames) {
    std::vector<float> out(frames * 2);
    render(std::span<float>(out));
    return out;
}

std::vector<BufferInfo> liveBuffers() {
    AudioLock lock(audioState().mutex);
    std::vector<BufferInfo> infos;
    for (const SoundBuffer* buffer : audioState().buffers) infos.push_back(buffer->info());
    return infos;
}

// The id handed out last, whether or not that buffer is still live; 0 when none has been made
// since the start or since resetAudio.
BufferId newestBufferId() {
    AudioLock lock(audioState().mutex);
    return audioState().nextBufferId - 1;
}

std::size_t liveBufferCount() {
    AudioLock lock(audioState().mutex);
    return audioState().buffers.size();
}

std::optional<BufferInfo> bufferInfo(BufferId id) {
    AudioLock lock(audioState().mutex);
    if (const SoundBuffer* buffer = findLive(id)) return buffer->info();
    return std::nullopt;
}

std::optional<BufferId> bufferIdOf(const IDirectSoundBuffer* pointer) {
    AudioLock lock(audioState().mutex);
    if (const SoundBuffer* buffer = findLive(pointer)) return buffer->id();
    return std::nullopt;
}

std::vector<std::uint8_t> bufferContents(BufferId id) {
    AudioLock lock(audioState().mutex);
    if (const SoundBuffer* buffer = findLive(id)) return buffer->contents();
    return {};
}

std::size_t liveDeviceCount() {
    AudioLock lock(audioState().mutex);
    return audioState().devices.size();
}

// A count of 0 adds nothing to the table.
void failAudioCalls(AudioCall call, HRESULT code, std::uint32_t count, BufferId onlyBuffer) {
    AudioLock lock(audioState().mutex);
    audioState().faults.add(call, code, count, onlyBuffer);
}

void clearAudioFaults() {
    AudioLock lock(audioState().mutex);
    audioState().faults.clear();
}

// Reports whether the buffer was live; failingRestores is how many Restore calls fail before one
// succeeds.
bool loseBuffer(BufferId id, std::uint32_t failingRestores) {
    AudioLock lock(audioState().mutex);
    SoundBuffer* buffer = findLive(id);
    if (buffer) buffer->lose(failingRestores);
    return buffer != nullptr;
}

bool loseBuffer(const IDirectSoundBuffer* pointer, std::uint32_t failingRestores) {
    AudioLock lock(audioState().mutex);
    SoundBuffer* buffer = findLive(pointer);
    if (buffer) buffer->lose(failingRestores);
    return buffer != nullptr;
}

void loseAllBuffers(std::uint32_t failingRestores) {
    AudioLock lock(audioState().mutex);
    for (SoundBuffer* buffer : audioState().buffers) buffer->lose(failingRestores);
}

std::vector<AudioCallRecord> audioCallLog() {
    AudioLock lock(audioState().mutex);
    return audioState().log.records();
}

void clearAudioCallLog() {
    AudioLock lock(audioState().mutex);
    audioState().log.clear();
}

void setAudioCallLogging(bool enabled) {
    AudioLock lock(audioState().mutex);
    audioState().log.setEnabled(enabled);
}

}  // namespace kob::platform
