// The portable backend: the module runs on kob_platform, our own Win32
// subset, in this process on a POSIX host. Its mixer renders the sound, its
// buffers can be watched and its calls made to fail; the simulator's module
// and window are registrations; libraries load with dlopen.
#include <dlfcn.h>
#include <unistd.h>

#include <system_error>

#include "host/backend/backend.h"
#include "host/backend/portable_mixer_output.h"
#include "host/backend/portable_render_file.h"
#include "kob_platform/audio_control.h"
#include "kob_platform/control.h"

namespace kob::host {
namespace {

BufferView viewOf(const platform::BufferInfo& info) {
    BufferView view;
    view.id = info.id;
    view.sourcePath = info.sourcePath;
    view.probe = info.probe;
    view.playing = info.playing;
    view.looping = info.looping;
    view.silent = info.volume <= DSBVOLUME_MIN;
    view.positionBytes = info.positionBytes;
    view.sizeBytes = info.sizeBytes;
    view.samplesPerSecond = info.format.nSamplesPerSec;
    view.blockAlign = info.format.nBlockAlign;
    return view;
}

std::uint32_t platformCount(std::uint32_t count) {
    return count == PlatformFault::forever ? platform::endlessCount : count;
}

class PortableBackend final : public Backend {
public:
    Capabilities capabilities() const override {
        return {.rendersAudio = true, .seesBuffers = true, .injectsFaults = true};
    }

    void* openLibrary(const std::filesystem::path& file, std::string& why) override {
        void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* reason = ::dlerror();
            why = reason ? reason : "unknown reason";
        }
        return handle;
    }
    void* findExport(void* library, const char* name) override { return ::dlsym(library, name); }
    void closeLibrary(void* library) override { ::dlclose(library); }
    const char* librarySuffix() const override { return ".so"; }
    unsigned long processId() const override { return static_cast<unsigned long>(::getpid()); }
    std::filesystem::path programFile() const override {
        std::error_code error;
        auto self = std::filesystem::read_symlink("/proc/self/exe", error);
        return error ? std::filesystem::path() : self;
    }

    std::uint8_t* registerSimulatorModule(std::span<std::uint8_t> contents) override {
        platform::registerModule("GLOBAL.DLL", {{"Linkage", contents.data()}});
        return contents.data();
    }
    void unregisterSimulatorModule() override { platform::unregisterModule("GLOBAL.DLL"); }
    void registerSimulatorWindow() override { platform::registerWindow("FS98MAIN"); }
    // A folder the bench does not create: like the simulator machine's
    // Windows folder it holds no designer's INI file, unless one is put there.
    void setUpWindowsFolder() override {
        std::error_code error;
        std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
        if (error) temporary = "/tmp";
        platform::setWindowsFolder((temporary / "kob-bench-windows").string());
    }

    std::unique_ptr<AudioOutput> openOutput(double framesPerSecond) override {
        return std::make_unique<MixerOutput>(framesPerSecond);
    }
    std::unique_ptr<RenderFile> createRenderFile(const std::filesystem::path& file,
                                                 std::uint32_t sampleRate) override {
        return std::make_unique<PortableRenderFile>(file, sampleRate);
    }

    std::vector<BufferView> buffers() const override {
        std::vector<BufferView> views;
        for (const auto& info : platform::liveBuffers()) views.push_back(viewOf(info));
        return views;
    }
    std::optional<BufferView> buffer(BufferId id) const override {
        const auto info = platform::bufferInfo(id);
        if (!info) return std::nullopt;
        return viewOf(*info);
    }

    BufferId newestBuffer() const override { return platform::newestBufferId(); }

    void injectFault(const PlatformFault& fault) override {
        using Kind = PlatformFault::Kind;
        using platform::AudioCall;
        const std::uint32_t count = platformCount(fault.count);
        const platform::BufferId only = fault.buffer.value_or(platform::anyBuffer);
        switch (fault.kind) {
        case Kind::LoseBuffer:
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
            platform::clearAudioFaults();
            return;
        }
    }
};

}  // namespace

Backend& backend() {
    static PortableBackend instance;
    return instance;
}

}  // namespace kob::host
