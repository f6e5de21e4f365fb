// The DirectSound device: cooperative level and secondary buffers.
#pragma once

#include <string_view>
#include <vector>

#include "com_method.h"
#include "kob_platform/audio_control.h"

namespace kob::platform {

class SoundDevice final : public IDirectSound {
public:
    // Joins the live devices; called under the audio lock.
    SoundDevice();
    ~SoundDevice();
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    ULONG KOB_COM_METHOD AddRef() override;
    // The last Release gives the device up, and with it its buffers: those
    // still held stop and refuse every further call but AddRef/Release.
    ULONG KOB_COM_METHOD Release() override;
    HRESULT KOB_COM_METHOD CreateSoundBuffer(LPCDSBUFFERDESC description, LPDIRECTSOUNDBUFFER* buffer, LPUNKNOWN outer) override;
    HRESULT KOB_COM_METHOD SetCooperativeLevel(HWND window, DWORD level) override;
#if defined(KOB_PLATFORM_SYSTEM)
    // The rest of the system's interface, which the module never calls
    // (dsound_com_methods.cpp).
    HRESULT KOB_COM_METHOD QueryInterface(REFIID id, void** object) override;
    HRESULT KOB_COM_METHOD GetCaps(LPDSCAPS caps) override;
    HRESULT KOB_COM_METHOD DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPLPDIRECTSOUNDBUFFER duplicate) override;
    HRESULT KOB_COM_METHOD Compact() override;
    HRESULT KOB_COM_METHOD GetSpeakerConfig(LPDWORD config) override;
    HRESULT KOB_COM_METHOD SetSpeakerConfig(DWORD config) override;
    HRESULT KOB_COM_METHOD Initialize(LPCGUID device) override;
#endif

    // The platform was reset: calls fail from now on.
    void detach() noexcept { detached_ = true; }

private:
    HRESULT logged(std::string_view method, BufferId buffer, std::vector<std::int64_t> args, HRESULT result);

    ULONG references_ = 1;
    bool detached_ = false;
};

// DirectSoundCreate's work, behind the portable platform's export and the
// Windows bench's stand-in for the system's.
HRESULT createSoundDevice(LPCGUID device, LPDIRECTSOUND* directSound, LPUNKNOWN outer);

}  // namespace kob::platform
