// The portable backend: the module runs on kob_platform, our own Win32
// subset, in this process on a POSIX host. Its mixer renders the sound, its
// buffers can be watched and its calls made to fail; the simulator's module
// and window are registrations; libraries load with dlopen.
#include <dlfcn.h>
#include <unistd.h>

#include <stdexcept>
#include <system_error>

#include "host/backend/backend.h"
#include "host/backend/mixer_buffers.h"
#include "host/backend/mixer_output.h"
#include "host/backend/wave_render_file.h"
#include "kob_platform/control.h"

namespace kob::host {
namespace {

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
        // Time moves only when rendered, for the module's Sleep too.
        platform::setSleepVirtual(true);
        return std::make_unique<MixerOutput>(framesPerSecond);
    }
    std::unique_ptr<RenderFile> createRenderFile(const std::filesystem::path& file,
                                                 std::uint32_t sampleRate) override {
        return std::make_unique<WaveRenderFile>(file, sampleRate);
    }

    std::vector<BufferView> buffers() const override { return mixerBuffers(); }
    std::optional<BufferView> buffer(BufferId id) const override { return mixerBuffer(id); }
    BufferId newestBuffer() const override { return newestMixerBuffer(); }
    void injectFault(const PlatformFault& fault) override { injectMixerFault(fault); }
};

}  // namespace

bool offersPlayback(Playback playback) { return playback == Playback::Rendered; }

void choosePlayback(Playback playback) {
    if (!offersPlayback(playback))
        throw std::runtime_error("this build renders offline only; to hear a panel on the sound device, run the "
                                 "Windows kob-bench.exe");
}

Backend& backend() {
    static PortableBackend instance;
    return instance;
}

}  // namespace kob::host
