/*
 * Reads the portable mixer's buffers into the backend's BufferView form and applies a
 * PlatformFault through the platform's fault controls. viewOf copies one buffer's record, reducing
 * its volume to a silent flag and its format to sample rate and block alignment. The fault path
 * translates the forever count and, per kind, picks the audio call to fail and the error it
 * returns.
 */
#include "host/backend/mixer_buffers.h"

#include "kob_platform/audio_control.h"

namespace kob::host {
namespace {

BufferView viewOf(const platform::BufferInfo& info) {
    BufferView view;
    view.id = info.id;
    view.sourcePath = info.sourcePath;
    view.probe = info.probe;
    view.playing = info.playing;
    view.looping = info.looping;
    // Any volume at or below DSBVOLUME_MIN counts as silent; a buffer at volume 0 is not.
    view.silent = info.volume <= DSBVOLUME_MIN;
    view.positionBytes = info.positionBytes;
    view.sizeBytes = info.sizeBytes;
    view.samplesPerSecond = info.format.nSamplesPerSec;
    view.blockAlign = info.format.nBlockAlign;
    return view;
}

std::uint32_t platformCount(std::uint32_t count) {
    // Only forever is translated; a count of 2 still makes exactly two calls fail.
    return count == PlatformFault::forever ? platform::endlessCount : count;
}

}  // namespace

std::vector<BufferView> mixerBuffers() {
    std::vector<BufferView> views;
    for (const auto& info : platform::liveBuffers()) views.push_back(viewOf(info));
    return views;
}

std::optional<BufferView> mixerBuffer(BufferId id) {
    const auto info = platform::bufferInfo(id);
    // An id the platform has no record for gives no view.
    if (!info) return std::nullopt;
    return viewOf(*info);
}

BufferId newestMixerBuffer() { return platform::newestBufferId(); }

void injectMixerFault(const PlatformFault& fault) {
    using Kind = PlatformFault::Kind;
    using platform::AudioCall;
    const std::uint32_t count = platformCount(fault.count);
    // With no buffer named, the fault targets any buffer; CreateBuffer, CreateDevice and
    // SetCooperativeLevel ignore this value.
    const platform::BufferId only = fault.buffer.value_or(platform::anyBuffer);
    switch (fault.kind) {
    case Kind::LoseBuffer:
        // LoseBuffer does not use `only`: with no buffer named it calls loseAllBuffers instead of
        // passing anyBuffer.
        if (fault.buffer) platform::loseBuffer(*fault.buffer, count);
        else platform::loseAllBuffers(count);
        return;
    case Kind::CreateBuffer:
        platform::failAudioCalls(AudioCall::CreateOtherBuffer, DSERR_OUTOFMEMORY, count);
        return;
    case Kind::Play:
        platform::failAudioCalls(AudioCall::Play, DSERR_GENERIC, count, only);
        return;
    case Kind::Lock:
        platform::failAudioCalls(AudioCall::Lock, DSERR_GENERIC, count, only);
        return;
    case Kind::GetStatus:
        platform::failAudioCalls(AudioCall::GetStatus, DSERR_GENERIC, count, only);
        return;
    case Kind::Restore:
        platform::failAudioCalls(AudioCall::Restore, DSERR_BUFFERLOST, count, only);
        return;
    case Kind::CreateDevice:
        platform::failAudioCalls(AudioCall::DirectSoundCreate, DSERR_NODRIVER, count);
        return;
    case Kind::SetCooperativeLevel:
        platform::failAudioCalls(AudioCall::SetCooperativeLevel, DSERR_GENERIC, count);
        return;
    case Kind::ClearAll:
        // Forgets every fault added so far, whatever its buffer or count.
        platform::clearAudioFaults();
        return;
    }
}

}  // namespace kob::host
