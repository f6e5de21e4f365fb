// A secondary buffer: bytes written through Lock/Unlock, played by the mixer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "com_method.h"
#include "kob_platform/audio_control.h"
#include "sample_memory.h"
#include "voice.h"

namespace kob::platform {

class SoundDevice;

class SoundBuffer final : public IDirectSoundBuffer {
public:
    // Takes no memory for the samples yet (the first Lock does). Joins the
    // live buffers and the mixer; called under the audio lock. `sourcePath`:
    // the file its creator had open through mmio (BufferInfo::sourcePath).
    SoundBuffer(BufferId id, SoundDevice& device, const DSBUFFERDESC& description, std::string sourcePath);
    ~SoundBuffer();
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    ULONG KOB_COM_METHOD AddRef() override;
    ULONG KOB_COM_METHOD Release() override;
    HRESULT KOB_COM_METHOD GetStatus(LPDWORD status) override;
    HRESULT KOB_COM_METHOD GetVolume(LPLONG volume) override;
    HRESULT KOB_COM_METHOD Lock(DWORD offset, DWORD bytes, LPVOID* audioPtr1, LPDWORD audioBytes1, LPVOID* audioPtr2,
                 LPDWORD audioBytes2, DWORD flags) override;
    HRESULT KOB_COM_METHOD Play(DWORD reserved, DWORD priority, DWORD flags) override;
    HRESULT KOB_COM_METHOD SetCurrentPosition(DWORD newPosition) override;
    HRESULT KOB_COM_METHOD SetVolume(LONG volume) override;
    HRESULT KOB_COM_METHOD SetPan(LONG pan) override;
    HRESULT KOB_COM_METHOD Stop() override;
    HRESULT KOB_COM_METHOD Unlock(LPVOID audioPtr1, DWORD audioBytes1, LPVOID audioPtr2, DWORD audioBytes2) override;
    HRESULT KOB_COM_METHOD Restore() override;
#if defined(KOB_PLATFORM_SYSTEM)
    // The rest of the system's interface, which the module never calls
    // (dsound_com_methods.cpp).
    HRESULT KOB_COM_METHOD QueryInterface(REFIID id, void** object) override;
    HRESULT KOB_COM_METHOD GetCaps(LPDSBCAPS caps) override;
    HRESULT KOB_COM_METHOD GetCurrentPosition(LPDWORD play, LPDWORD write) override;
    HRESULT KOB_COM_METHOD GetFormat(LPWAVEFORMATEX format, DWORD sizeAllocated, LPDWORD sizeWritten) override;
    HRESULT KOB_COM_METHOD GetPan(LPLONG pan) override;
    HRESULT KOB_COM_METHOD GetFrequency(LPDWORD frequency) override;
    HRESULT KOB_COM_METHOD Initialize(LPDIRECTSOUND device, LPCDSBUFFERDESC description) override;
    HRESULT KOB_COM_METHOD SetFormat(LPCWAVEFORMATEX format) override;
    HRESULT KOB_COM_METHOD SetFrequency(DWORD frequency) override;
#endif

    // For the control interface, under the audio lock.
    BufferId id() const noexcept { return id_; }
    const SoundDevice* device() const noexcept { return device_; }
    BufferInfo info() const;
    std::vector<std::uint8_t> contents() const;
    void lose(std::uint32_t failingRestores) noexcept;
    // Its device is gone (or the platform was reset): it stops, leaves the
    // mixer and refuses every further call but AddRef/Release.
    void detach() noexcept;

private:
    struct LockedRegions {
        std::uint8_t* first;
        DWORD firstBytes;
        std::uint8_t* second;
        DWORD secondBytes;
    };

    HRESULT logged(std::string_view method, std::initializer_list<std::int64_t> args, HRESULT result);
    bool allocate() noexcept;
    void fillWithSilence() noexcept;
    void applyGain() noexcept;
    std::int64_t offsetOf(const void* pointer) const noexcept;

    const BufferId id_;
    SoundDevice* device_;  // null once detached
    const DWORD flags_;
    const DWORD size_;
    const WAVEFORMATEX format_;
    const bool probe_;
    const std::string sourcePath_;
    ULONG references_ = 1;
    SampleMemory data_;
    std::vector<LockedRegions> locks_;
    LONG volume_ = DSBVOLUME_MAX;
    LONG pan_ = DSBPAN_CENTER;
    bool lost_ = false;
    std::uint32_t failingRestores_ = 0;
    Voice voice_;
};

}  // namespace kob::platform
