// DirectSoundCreate and the device's methods.
#include "dsound_device.h"

#include <algorithm>
#include <iterator>

#include "audio_state.h"
#include "kob_platform/buffer_rules.h"
#include "dsound_buffer.h"
#include "mmio_source.h"

namespace kob::platform {
namespace {

constexpr DWORD highestCooperativeLevel = 4;  // DSSCL_WRITEPRIMARY

bool isNullGuid(const GUID& guid) {
    return guid.Data1 == 0 && guid.Data2 == 0 && guid.Data3 == 0 &&
           std::all_of(std::begin(guid.Data4), std::end(guid.Data4), [](std::uint8_t b) { return b == 0; });
}

std::vector<std::int64_t> describe(LPCDSBUFFERDESC d) {
    if (!d || !d->lpwfxFormat) return {};
    const WAVEFORMATEX f = pcmFormatOf(*d);
    return {d->dwFlags, d->dwBufferBytes, f.wFormatTag, f.nChannels, f.nSamplesPerSec, f.wBitsPerSample};
}

}  // namespace

// Registers the device in the shared audio state so that its destructor, and anything walking the
// devices list, can find it; the header requires the audio lock to be held here.
SoundDevice::SoundDevice() { audioState().devices.push_back(this); }

// Buffers still held by callers are detached rather than deleted, so their later Release calls
// still work; each one stops, leaves the mixer and refuses other calls.
SoundDevice::~SoundDevice() {
    AudioState& audio = audioState();
    std::erase(audio.devices, this);
    for (SoundBuffer* buffer : audio.buffers)
        if (buffer->device() == this) buffer->detach();
}

// Records the call with its result and hands the result back, so each exit is a single return.
HRESULT SoundDevice::logged(std::string_view method, BufferId buffer, std::vector<std::int64_t> args,
                            HRESULT result) {
    audioState().log.add(method, buffer, std::move(args), result);
    return result;
}

ULONG KOB_COM_METHOD SoundDevice::AddRef() {
    AudioLock lock(audioState().mutex);
    ++references_;
    // The new reference count is logged in the result slot.
    logged("AddRef", 0, {}, static_cast<HRESULT>(references_));
    return references_;
}

ULONG KOB_COM_METHOD SoundDevice::Release() {
    AudioLock lock(audioState().mutex);
    const ULONG left = --references_;
    logged("Release", 0, {}, static_cast<HRESULT>(left));
    // The count is read into `left` before the device deletes itself, so the return never touches
    // the deleted member; the destructor runs while the audio lock is still held.
    if (left == 0) delete this;
    return left;
}

HRESULT KOB_COM_METHOD SoundDevice::SetCooperativeLevel(HWND window, DWORD level) {
    AudioLock lock(audioState().mutex);
    // The window is logged only as present or absent.
    const std::vector<std::int64_t> args{window ? 1 : 0, level};
    // A detached device refuses before any fault is taken.
    if (detached_) return logged("SetCooperativeLevel", 0, args, DSERR_INVALIDCALL);
    if (auto fault = audioState().faults.take(AudioCall::SetCooperativeLevel))
        return logged("SetCooperativeLevel", 0, args, *fault);
    // Any window will do, none included: there is no focus to follow.
    if (level < DSSCL_NORMAL || level > highestCooperativeLevel)
        return logged("SetCooperativeLevel", 0, args, DSERR_INVALIDPARAM);
    return logged("SetCooperativeLevel", 0, args, DS_OK);
}

HRESULT KOB_COM_METHOD SoundDevice::CreateSoundBuffer(LPCDSBUFFERDESC description, LPDIRECTSOUNDBUFFER* buffer, LPUNKNOWN outer) {
    AudioLock lock(audioState().mutex);
    AudioState& audio = audioState();
    const auto args = describe(description);
    // Without an out-pointer nothing can be reported; past this point every failure leaves
    // `*buffer` null.
    if (!buffer) return logged("CreateSoundBuffer", 0, args, DSERR_INVALIDPARAM);
    *buffer = nullptr;
    if (detached_) return logged("CreateSoundBuffer", 0, args, DSERR_INVALIDCALL);
    // A request for DSBSIZE_MAX bytes is passed to the fault table as a probe.
    const bool probe = description && description->dwBufferBytes == DSBSIZE_MAX;
    if (auto fault = audio.faults.take(AudioCall::CreateSoundBuffer, anyBuffer, probe))
        return logged("CreateSoundBuffer", 0, args, *fault);
    if (outer) return logged("CreateSoundBuffer", 0, args, DSERR_NOAGGREGATION);
    if (const HRESULT refused = checkBufferDescription(description); FAILED(refused))
        return logged("CreateSoundBuffer", 0, args, refused);

    SoundBuffer* created = nullptr;
    try {
        // The buffer records the path of the newest mmio file still open, or an empty string when
        // none is open.
        created = new SoundBuffer(audio.nextBufferId, *this, *description, newestOpenMmioPath());
    } catch (...) {
        return logged("CreateSoundBuffer", 0, args, DSERR_OUTOFMEMORY);
    }
    // The id advances only after construction succeeds, so a failed allocation uses up no id.
    ++audio.nextBufferId;
    *buffer = created;
    // Success is logged under the new buffer's id, while every failure is logged under 0.
    return logged("CreateSoundBuffer", created->id(), args, DS_OK);
}

}  // namespace kob::platform

namespace kob::platform {

HRESULT createSoundDevice(LPCGUID device, LPDIRECTSOUND* directSound, LPUNKNOWN outer) {
    AudioLock lock(audioState().mutex);
    AudioState& audio = audioState();
    // Logs only whether a GUID and an outer object were given.
    const auto logged = [&](HRESULT result) {
        audio.log.add("DirectSoundCreate", 0, {device ? 1 : 0, outer ? 1 : 0}, result);
        return result;
    };
    if (!directSound) return logged(DSERR_INVALIDPARAM);
    *directSound = nullptr;
    // An injected fault wins over the aggregation and device checks that follow.
    if (auto fault = audio.faults.take(AudioCall::DirectSoundCreate)) return logged(*fault);
    if (outer) return logged(DSERR_NOAGGREGATION);
    // Only the default output exists (a null GUID names it too).
    if (device && !isNullGuid(*device)) return logged(DSERR_NODRIVER);
    // An exception from the allocation becomes DSERR_OUTOFMEMORY instead of crossing the COM
    // boundary.
    try {
        *directSound = new SoundDevice;
    } catch (...) {
        return logged(DSERR_OUTOFMEMORY);
    }
    return logged(DS_OK);
}

}  // namespace kob::platform

#if !defined(KOB_PLATFORM_SYSTEM)
// On the system's platform the system's DirectSoundCreate stays; the Windows
// bench hands its module the portable device through its imports
// (kob_platform/mixer_imports.h).
HRESULT DirectSoundCreate(LPCGUID device, LPDIRECTSOUND* directSound, LPUNKNOWN outer) {
    return kob::platform::createSoundDevice(device, directSound, outer);
}
#endif
