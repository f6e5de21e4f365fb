/*
 * Runs the module on the system's Win32 DLLs but redirects its DirectSound creation to the
 * portable mixer by rewriting its import table when the library opens. As a result the mix is
 * rendered offline, its buffers can be watched and faults injected, while everything else comes
 * from SystemBackend.
 */
#include "host/backend/system_mixer_backend.h"

#include "host/backend/mixer_buffers.h"
#include "host/backend/mixer_output.h"
#include "host/backend/module_imports.h"
#include "host/backend/wave_render_file.h"
#include "kob_platform/mixer_imports.h"

namespace kob::host {
namespace {

template <typename Function>
void* addressOf(Function* function) {
    return reinterpret_cast<void*>(function);
}

}  // namespace

void* SystemMixerBackend::openLibrary(const std::filesystem::path& file, std::string& why) {
    void* library = SystemBackend::openLibrary(file, why);
    if (!library) return nullptr;
    auto* module = static_cast<HMODULE>(library);
    // When this import cannot be redirected, the library is closed and refused, with the reason
    // left in why.
    if (!replaceImport(module, "DSOUND.DLL", "DirectSoundCreate", addressOf(&platform::mixerDirectSoundCreate))) {
        SystemBackend::closeLibrary(library);
        why = "it does not import DirectSoundCreate from DSOUND.DLL, so its sound cannot be rendered offline";
        return nullptr;
    }
    // Without these the sound still plays; only its file is not known.
    replaceImport(module, "WINMM.DLL", "mmioOpenA", addressOf(&platform::watchedMmioOpenA));
    // Watching mmio opening and closing lets the platform know which WAV file is open when a
    // buffer is created.
    replaceImport(module, "WINMM.DLL", "mmioClose", addressOf(&platform::watchedMmioClose));
    return library;
}

std::unique_ptr<AudioOutput> SystemMixerBackend::openOutput(double framesPerSecond) {
    return std::make_unique<MixerOutput>(framesPerSecond);
}
std::unique_ptr<RenderFile> SystemMixerBackend::createRenderFile(const std::filesystem::path& file,
                                                                 std::uint32_t sampleRate) {
    return std::make_unique<WaveRenderFile>(file, sampleRate);
}
std::vector<BufferView> SystemMixerBackend::buffers() const { return mixerBuffers(); }
std::optional<BufferView> SystemMixerBackend::buffer(BufferId id) const { return mixerBuffer(id); }
BufferId SystemMixerBackend::newestBuffer() const { return newestMixerBuffer(); }
void SystemMixerBackend::injectFault(const PlatformFault& fault) { injectMixerFault(fault); }

}  // namespace kob::host
