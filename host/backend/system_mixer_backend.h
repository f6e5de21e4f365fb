// The Windows bench's offline backend: the module is loaded and served by the
// system as in SystemBackend (LoadLibrary, GLOBAL.DLL, the FS98MAIN window,
// the profile and mmio calls), but its import of DirectSoundCreate is pointed
// at the bench's mixer, the portable DirectSound, so that the very .gau a
// designer ships is rendered, drawn, watched and made to fail as on the
// native bench. Its mmioOpenA and mmioClose imports are watched on their way
// to the system, so that each buffer is known by the file it came from.
#pragma once

#include "host/backend/system_backend.h"

namespace kob::host {

class SystemMixerBackend final : public SystemBackend {
public:
    Capabilities capabilities() const override {
        return {.rendersAudio = true, .seesBuffers = true, .injectsFaults = true};
    }
    // Null, with the reason, for a library that does not import
    // DirectSoundCreate from DSOUND.DLL by name: it cannot be rendered.
    void* openLibrary(const std::filesystem::path& file, std::string& why) override;

    std::unique_ptr<AudioOutput> openOutput(double framesPerSecond) override;
    std::unique_ptr<RenderFile> createRenderFile(const std::filesystem::path& file, std::uint32_t sampleRate) override;
    std::vector<BufferView> buffers() const override;
    std::optional<BufferView> buffer(BufferId id) const override;
    BufferId newestBuffer() const override;
    void injectFault(const PlatformFault& fault) override;
};

}  // namespace kob::host
