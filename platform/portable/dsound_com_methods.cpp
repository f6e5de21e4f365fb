// On the system's platform the device and buffers implement the system's COM
// interfaces, so that a module built against the system's headers can be
// handed them (the Windows bench's offline runs). The methods the module
// never calls answer as a DirectSound without those features would.
#include "dsound_buffer.h"
#include "dsound_device.h"

namespace kob::platform {

HRESULT KOB_COM_METHOD SoundDevice::QueryInterface(REFIID, void** object) {
    if (object) *object = nullptr;
    return E_NOINTERFACE;
}
HRESULT KOB_COM_METHOD SoundDevice::GetCaps(LPDSCAPS) { return E_NOTIMPL; }
HRESULT KOB_COM_METHOD SoundDevice::DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER, LPLPDIRECTSOUNDBUFFER duplicate) {
    if (duplicate) *duplicate = nullptr;
    return E_NOTIMPL;
}
HRESULT KOB_COM_METHOD SoundDevice::Compact() { return DS_OK; }
HRESULT KOB_COM_METHOD SoundDevice::GetSpeakerConfig(LPDWORD config) {
    if (!config) return DSERR_INVALIDPARAM;
    *config = DSSPEAKER_STEREO;
    return DS_OK;
}
HRESULT KOB_COM_METHOD SoundDevice::SetSpeakerConfig(DWORD) { return DS_OK; }
HRESULT KOB_COM_METHOD SoundDevice::Initialize(LPCGUID) { return DSERR_ALREADYINITIALIZED; }

HRESULT KOB_COM_METHOD SoundBuffer::QueryInterface(REFIID, void** object) {
    if (object) *object = nullptr;
    return E_NOINTERFACE;
}
HRESULT KOB_COM_METHOD SoundBuffer::GetCaps(LPDSBCAPS) { return E_NOTIMPL; }
HRESULT KOB_COM_METHOD SoundBuffer::GetCurrentPosition(LPDWORD, LPDWORD) { return E_NOTIMPL; }
HRESULT KOB_COM_METHOD SoundBuffer::GetFormat(LPWAVEFORMATEX, DWORD, LPDWORD) { return E_NOTIMPL; }
HRESULT KOB_COM_METHOD SoundBuffer::GetPan(LPLONG) { return E_NOTIMPL; }
HRESULT KOB_COM_METHOD SoundBuffer::GetFrequency(LPDWORD) { return E_NOTIMPL; }
HRESULT KOB_COM_METHOD SoundBuffer::Initialize(LPDIRECTSOUND, LPCDSBUFFERDESC) { return DSERR_ALREADYINITIALIZED; }
HRESULT KOB_COM_METHOD SoundBuffer::SetFormat(LPCWAVEFORMATEX) { return DSERR_INVALIDCALL; }
HRESULT KOB_COM_METHOD SoundBuffer::SetFrequency(DWORD) { return DSERR_CONTROLUNAVAIL; }

}  // namespace kob::platform
