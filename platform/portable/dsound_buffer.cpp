// Secondary buffer methods, with the results the Windows ones give.
#include "dsound_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "audio_state.h"
#include "kob_platform/buffer_rules.h"

namespace kob::platform {
namespace {

// The layout the voice reads, at a rate it can be mixed at.
BufferFormat shapeOf(const WAVEFORMATEX& format) {
    // The declared rate is capped at maxMixedRate: a buffer declared at 1000000 Hz is read at
    // 768000.
    BufferFormat shape = bufferFormatOf(format);
    shape.framesPerSecond = std::min(shape.framesPerSecond, maxMixedRate);
    return shape;
}

// Widens a DWORD for the call log's signed 64-bit arguments.
std::int64_t value(DWORD v) { return static_cast<std::int64_t>(v); }

}  // namespace

// probe_ marks a buffer asked for at DSBSIZE_MAX bytes. The buffer joins the live list before it
// is attached to the mixer; if attaching throws, it is taken off the list again, so the list never
// keeps a buffer the mixer lacks.
SoundBuffer::SoundBuffer(BufferId id, SoundDevice& device, const DSBUFFERDESC& description, std::string sourcePath)
    : id_(id),
      device_(&device),
      flags_(description.dwFlags),
      size_(bufferSizeFor(description.dwBufferBytes, *description.lpwfxFormat)),
      format_(pcmFormatOf(description)),
      probe_(description.dwBufferBytes == DSBSIZE_MAX),
      sourcePath_(std::move(sourcePath)) {
    // frames is the rounded size in whole frames: 1001 bytes of 16-bit stereo round up to 1004,
    // which is 251 frames of 4 bytes.
    voice_.shape = shapeOf(*description.lpwfxFormat);
    // The size is whole blocks, rounded up as the reference system does.
    voice_.frames = size_ / voice_.shape.bytesPerFrame();
    voice_.gain.jumpTo(gainFor(volume_, pan_));
    AudioState& audio = audioState();
    audio.buffers.push_back(this);
    try {
        audio.mixer.attach(voice_);
    } catch (...) {
        std::erase(audio.buffers, this);
        throw;
    }
}

// Undoes the constructor: the mixer stops reading the voice and the buffer leaves the live list.
SoundBuffer::~SoundBuffer() {
    AudioState& audio = audioState();
    audio.mixer.detach(voice_);
    std::erase(audio.buffers, this);
}

// Records the method, the buffer id, the arguments and the result, then returns the result, so
// each method can end in one return.
HRESULT SoundBuffer::logged(std::string_view method, std::initializer_list<std::int64_t> args, HRESULT result) {
    audioState().log.add(method, id_, args, result);
    return result;
}

ULONG KOB_COM_METHOD SoundBuffer::AddRef() {
    AudioLock lock(audioState().mutex);
    ++references_;
    logged("AddRef", {}, static_cast<HRESULT>(references_));
    return references_;
}

// The count is read before the delete, so the value returned never touches the freed object. The
// destructor then runs under this same lock.
ULONG KOB_COM_METHOD SoundBuffer::Release() {
    AudioLock lock(audioState().mutex);
    const ULONG left = --references_;
    logged("Release", {}, static_cast<HRESULT>(left));
    if (left == 0) delete this;
    return left;
}

// Checked in order: detached, null pointer, injected fault. LOOPING is only reported together with
// PLAYING, and lose stops playback, so a lost buffer reports BUFFERLOST alone.
HRESULT KOB_COM_METHOD SoundBuffer::GetStatus(LPDWORD status) {
    AudioLock lock(audioState().mutex);
    if (!device_) return logged("GetStatus", {0}, DSERR_INVALIDCALL);
    if (!status) return logged("GetStatus", {0}, DSERR_INVALIDPARAM);
    if (auto fault = audioState().faults.take(AudioCall::GetStatus, id_)) return logged("GetStatus", {0}, *fault);
    DWORD word = 0;
    if (voice_.playing) word |= DSBSTATUS_PLAYING | (voice_.looping ? DSBSTATUS_LOOPING : 0);
    if (lost_) word |= DSBSTATUS_BUFFERLOST;
    *status = word;
    return logged("GetStatus", {value(word)}, DS_OK);
}

HRESULT KOB_COM_METHOD SoundBuffer::GetVolume(LPLONG volume) {
    AudioLock lock(audioState().mutex);
    if (!device_) return logged("GetVolume", {0}, DSERR_INVALIDCALL);
    if (!volume) return logged("GetVolume", {0}, DSERR_INVALIDPARAM);
    // Without DSBCAPS_CTRLVOLUME the call fails even though a volume is kept.
    if (!(flags_ & DSBCAPS_CTRLVOLUME)) return logged("GetVolume", {0}, DSERR_CONTROLUNAVAIL);
    *volume = volume_;
    return logged("GetVolume", {volume_}, DS_OK);
}

HRESULT KOB_COM_METHOD SoundBuffer::SetVolume(LONG volume) {
    AudioLock lock(audioState().mutex);
    if (!device_) return logged("SetVolume", {volume}, DSERR_INVALIDCALL);
    if (!(flags_ & DSBCAPS_CTRLVOLUME)) return logged("SetVolume", {volume}, DSERR_CONTROLUNAVAIL);
    // The flag is checked before the range, so an out-of-range volume on a buffer without the
    // control gives DSERR_CONTROLUNAVAIL.
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return logged("SetVolume", {volume}, DSERR_INVALIDPARAM);
    volume_ = volume;
    applyGain();
    return logged("SetVolume", {volume}, DS_OK);
}

HRESULT KOB_COM_METHOD SoundBuffer::SetPan(LONG pan) {
    AudioLock lock(audioState().mutex);
    if (!device_) return logged("SetPan", {pan}, DSERR_INVALIDCALL);
    if (!(flags_ & DSBCAPS_CTRLPAN)) return logged("SetPan", {pan}, DSERR_CONTROLUNAVAIL);
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return logged("SetPan", {pan}, DSERR_INVALIDPARAM);
    pan_ = pan;
    applyGain();
    return logged("SetPan", {pan}, DS_OK);
}

// The ramp length comes from gainRampFrames at the voice's mixed rate, the capped rate from
// shapeOf.
void SoundBuffer::applyGain() noexcept {
    const StereoGain target = gainFor(volume_, pan_);
    // A sounding voice glides to its new gain; a silent one simply takes it,
    // so playback always starts at the level that was set.
    if (voice_.playing)
        voice_.gain.rampTo(target, gainRampFrames(voice_.shape.framesPerSecond));
    else
        voice_.gain.jumpTo(target);
}

// Checked in order: detached, injected fault, nonzero reserved or priority, lost. Only a stopped
// voice is prepared and started; if the mixer cannot prepare it, the result is DSERR_OUTOFMEMORY
// and the buffer stays stopped.
HRESULT KOB_COM_METHOD SoundBuffer::Play(DWORD reserved, DWORD priority, DWORD flags) {
    AudioLock lock(audioState().mutex);
    const std::initializer_list<std::int64_t> args{value(reserved), value(priority), value(flags)};
    if (!device_) return logged("Play", args, DSERR_INVALIDCALL);
    if (auto fault = audioState().faults.take(AudioCall::Play, id_)) return logged("Play", args, *fault);
    // Priorities belong to buffers whose voice is deferred, which these are not.
    if (reserved != 0 || priority != 0) return logged("Play", args, DSERR_INVALIDPARAM);
    if (lost_) return logged("Play", args, DSERR_BUFFERLOST);
    const bool looping = (flags & DSBPLAY_LOOPING) != 0;
    if (!voice_.playing) {
        try {
            audioState().mixer.prepare(voice_);
        } catch (...) {
            return logged("Play", args, DSERR_OUTOFMEMORY);
        }
        // Any ramp left from before is dropped, so the sound starts at the gain currently set.
        voice_.gain.jumpTo(gainFor(volume_, pan_));
        voice_.playing = true;
    }
    // On a playing buffer Play only changes whether it loops.
    voice_.looping = looping;
    return logged("Play", args, DS_OK);
}

// Stop checks neither faults nor loss; on an attached buffer it always succeeds. The jump drops
// any ramp in progress.
HRESULT KOB_COM_METHOD SoundBuffer::Stop() {
    AudioLock lock(audioState().mutex);
    if (!device_) return logged("Stop", {}, DSERR_INVALIDCALL);
    voice_.playing = false;  // the position stays where it is
    voice_.gain.jumpTo(gainFor(volume_, pan_));
    return logged("Stop", {}, DS_OK);
}

HRESULT KOB_COM_METHOD SoundBuffer::SetCurrentPosition(DWORD newPosition) {
    AudioLock lock(audioState().mutex);
    if (!device_) return logged("SetCurrentPosition", {value(newPosition)}, DSERR_INVALIDCALL);
    if (newPosition >= size_) return logged("SetCurrentPosition", {value(newPosition)}, DSERR_INVALIDPARAM);
    // Positions fall on whole frames; the bytes of a trailing partial frame lead back to the start.
    const DWORD frame = newPosition / voice_.shape.bytesPerFrame();
    // For 16-bit stereo, position 7 falls in frame 1, so play resumes at byte 4.
    voice_.frame = frame < voice_.frames ? frame : 0;
    return logged("SetCurrentPosition", {value(newPosition)}, DS_OK);
}

// Memory is allocated on the first Lock, not when the buffer is made. voice_.data covers the whole
// frames only.
bool SoundBuffer::allocate() noexcept {
    if (data_) return true;
    data_ = allocateZeroedSamples(size_);
    if (!data_) return false;
    // Unsigned 8-bit samples are silent at 0x80, so zeroed memory has to be refilled for them.
    if (voice_.shape.encoding == SampleEncoding::Unsigned8) fillWithSilence();  // zero is silence in the others
    voice_.data = std::span<const std::uint8_t>(data_.get(), std::size_t{voice_.frames} * voice_.shape.bytesPerFrame());
    return true;
}

void SoundBuffer::fillWithSilence() noexcept {
    if (data_) std::memset(data_.get(), voice_.shape.encoding == SampleEncoding::Unsigned8 ? 0x80 : 0x00, size_);
}

// The outputs are cleared before the fault and loss checks, so the caller sees null pointers and
// zero sizes on every failure after the argument check.
HRESULT KOB_COM_METHOD SoundBuffer::Lock(DWORD offset, DWORD bytes, LPVOID* audioPtr1, LPDWORD audioBytes1, LPVOID* audioPtr2,
                          LPDWORD audioBytes2, DWORD flags) {
    AudioLock lock(audioState().mutex);
    DWORD firstBytes = 0;
    DWORD secondBytes = 0;
    const auto result = [&](HRESULT code) {
        return logged("Lock", {value(offset), value(bytes), value(flags), value(firstBytes), value(secondBytes)}, code);
    };
    if (!device_) return result(DSERR_INVALIDCALL);
    if (!audioPtr1 || !audioBytes1) return result(DSERR_INVALIDPARAM);
    *audioPtr1 = nullptr;
    *audioBytes1 = 0;
    if (audioPtr2) *audioPtr2 = nullptr;
    if (audioBytes2) *audioBytes2 = 0;
    if (auto fault = audioState().faults.take(AudioCall::Lock, id_)) return result(*fault);
    if (lost_) return result(DSERR_BUFFERLOST);

    DWORD start = offset;
    DWORD length = bytes;
    // FROMWRITECURSOR starts at the play position in bytes; ENTIREBUFFER takes the whole buffer
    // and ignores bytes.
    if (flags & DSBLOCK_FROMWRITECURSOR) start = voice_.frame * voice_.shape.bytesPerFrame();
    if (flags & DSBLOCK_ENTIREBUFFER) length = size_;
    // The start must lie inside the buffer and the length must be 1..size_ bytes.
    if (start >= size_ || length == 0 || length > size_) return result(DSERR_INVALIDPARAM);
    if (!allocate()) return result(DSERR_OUTOFMEMORY);

    // A region running past the end continues at the start, in the second pair.
    firstBytes = std::min(length, size_ - start);
    // With size_ 1000, start 800 and length 400: 200 bytes from 800, and the other 200 from 0.
    // Without a second pointer pair the 200 that wrap are not handed out, and none are recorded.
    const DWORD rest = length - firstBytes;
    LockedRegions region{data_.get() + start, firstBytes, nullptr, 0};
    if (rest != 0 && audioPtr2 && audioBytes2) {
        region.second = data_.get();
        region.secondBytes = secondBytes = rest;
        *audioPtr2 = region.second;
        *audioBytes2 = rest;
    }
    *audioPtr1 = region.first;
    *audioBytes1 = firstBytes;
    // Each region is kept until Unlock matches it; several may be locked at once.
    locks_.push_back(region);
    return result(DS_OK);
}

// For the log: -1 for a null pointer, -2 for one outside the buffer, else its offset.
std::int64_t SoundBuffer::offsetOf(const void* pointer) const noexcept {
    if (!pointer) return -1;
    const auto* p = static_cast<const std::uint8_t*>(pointer);
    if (!data_ || p < data_.get() || p >= data_.get() + size_) return -2;
    return p - data_.get();
}

// The region is found by its first pointer. Fewer bytes than were locked may be given back, never
// more. A null second pointer is accepted, and a matched region is erased, so unlocking it a
// second time fails.
HRESULT KOB_COM_METHOD SoundBuffer::Unlock(LPVOID audioPtr1, DWORD audioBytes1, LPVOID audioPtr2, DWORD audioBytes2) {
    AudioLock lock(audioState().mutex);
    const auto result = [&](HRESULT code) {
        return logged("Unlock", {offsetOf(audioPtr1), value(audioBytes1), offsetOf(audioPtr2), value(audioBytes2)},
                      code);
    };
    if (!device_) return result(DSERR_INVALIDCALL);
    // Only what Lock handed out can be given back, and no more of it.
    const auto found = std::find_if(locks_.begin(), locks_.end(),
                                    [&](const LockedRegions& r) { return audioPtr1 && r.first == audioPtr1; });
    if (found == locks_.end() || audioBytes1 > found->firstBytes) return result(DSERR_INVALIDPARAM);
    if (audioPtr2 && (audioPtr2 != found->second || audioBytes2 > found->secondBytes))
        return result(DSERR_INVALIDPARAM);
    locks_.erase(found);
    return result(DS_OK);
}

// An injected fault is checked before loss, and a buffer that is not lost succeeds at once.
HRESULT KOB_COM_METHOD SoundBuffer::Restore() {
    AudioLock lock(audioState().mutex);
    if (!device_) return logged("Restore", {}, DSERR_INVALIDCALL);
    if (auto fault = audioState().faults.take(AudioCall::Restore, id_)) return logged("Restore", {}, *fault);
    if (!lost_) return logged("Restore", {}, DS_OK);
    // With failingRestores 2 the first two calls give DSERR_BUFFERLOST and the third restores;
    // endlessCount never counts down.
    if (failingRestores_ != 0) {
        if (failingRestores_ != endlessCount) --failingRestores_;
        return logged("Restore", {}, DSERR_BUFFERLOST);
    }
    // Memory given back after a loss holds nothing of what was written.
    lost_ = false;
    fillWithSilence();
    voice_.frame = 0;
    return logged("Restore", {}, DS_OK);
}

// Only marks the loss and stops playback; the data stays until a successful Restore silences it.
void SoundBuffer::lose(std::uint32_t failingRestores) noexcept {
    lost_ = true;
    failingRestores_ = failingRestores;
    voice_.playing = false;
}

// With device_ null every method except AddRef and Release answers DSERR_INVALIDCALL. The object
// itself lives until its last Release.
void SoundBuffer::detach() noexcept {
    voice_.playing = false;
    audioState().mixer.detach(voice_);
    device_ = nullptr;
}

BufferInfo SoundBuffer::info() const {
    BufferInfo i;
    i.id = id_;
    i.flags = flags_;
    i.sizeBytes = size_;
    i.format = format_;
    i.probe = probe_;
    i.allocated = data_ != nullptr;
    i.playing = voice_.playing;
    // Stop leaves voice_.looping set, so looping is reported only while the buffer plays.
    i.looping = voice_.playing && voice_.looping;
    i.lost = lost_;
    i.detached = device_ == nullptr;
    i.positionBytes = voice_.frame * voice_.shape.bytesPerFrame();
    i.volume = volume_;
    i.pan = pan_;
    i.references = references_;
    i.sourcePath = sourcePath_;
    return i;
}

// Empty until the first Lock allocates; after that, all size_ bytes.
std::vector<std::uint8_t> SoundBuffer::contents() const {
    if (!data_) return {};
    return {data_.get(), data_.get() + size_};
}

}  // namespace kob::platform
