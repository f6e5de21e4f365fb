// The system backend: the module runs on the system's own Win32 DLLs
// (Windows, or Wine) and plays through the real DirectSound, so the sound is
// heard on the device, not rendered; the bench can neither see its buffers
// nor make its calls fail. The simulator's pieces are the real thing: a
// "GLOBAL.DLL" loaded into the process (the stand-in built beside the bench,
// whose "Linkage" export is the simulator's memory) and a hidden window of
// the class "FS98MAIN". The offline backend (system_mixer_backend.cpp) builds
// on it.
#pragma once

#include "host/backend/backend.h"
#include "kob_platform/win32.h"

namespace kob::host {

class SystemBackend : public Backend {
public:
    Capabilities capabilities() const override { return {}; }

    void* openLibrary(const std::filesystem::path& file, std::string& why) override;
    void* findExport(void* library, const char* name) override;
    void closeLibrary(void* library) override;
    const char* librarySuffix() const override { return ".dll"; }
    unsigned long processId() const override;
    std::filesystem::path programFile() const override;

    std::uint8_t* registerSimulatorModule(std::span<std::uint8_t> contents) override;
    void unregisterSimulatorModule() override;
    void registerSimulatorWindow() override;
    // The system's own Windows folder serves as it is.
    void setUpWindowsFolder() override {}

    std::unique_ptr<AudioOutput> openOutput(double framesPerSecond) override;
    // Nothing is rendered, nothing seen, nothing injected (capabilities()):
    // callers that ask anyway have not asked first.
    std::unique_ptr<RenderFile> createRenderFile(const std::filesystem::path& file, std::uint32_t sampleRate) override;
    std::vector<BufferView> buffers() const override { return {}; }
    std::optional<BufferView> buffer(BufferId) const override { return std::nullopt; }
    BufferId newestBuffer() const override { return 0; }
    void injectFault(const PlatformFault& fault) override;

private:
    HMODULE simulatorModule_ = nullptr;
    HWND simulatorWindow_ = nullptr;
};

// The system's text for GetLastError's code.
std::string lastErrorText();

}  // namespace kob::host
