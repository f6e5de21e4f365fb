// The system backend: the module runs on the system's own Win32 DLLs
// (Windows, or Wine) and plays through the real DirectSound, so the sound is
// heard on the device, not rendered; the bench can neither see its buffers
// nor make its calls fail. The simulator's pieces are the real thing: a
// "GLOBAL.DLL" loaded into the process (the stand-in built beside the bench,
// whose "Linkage" export is the simulator's memory) and a hidden window of
// the class "FS98MAIN".
//
// GLOBAL.DLL absent means not loaded. A module that already holds its handle
// keeps it after FreeLibrary, as it would if the simulator unloaded its own
// module, so a scenario should only make it absent before it is first found.
#include <cstring>
#include <stdexcept>

#include "host/backend/backend.h"
#include "host/backend/system_paced_output.h"
#include "kob_platform/win32.h"

namespace kob::host {
namespace {

std::string lastErrorText() {
    char text[256] = {};
    const DWORD code = GetLastError();
    if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                       sizeof text, nullptr) == 0)
        return "error " + std::to_string(code);
    std::string reason = text;
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' '))
        reason.pop_back();
    return reason;
}

HMODULE handleOf(void* handle) { return static_cast<HMODULE>(handle); }

class SystemBackend final : public Backend {
public:
    Capabilities capabilities() const override { return {}; }

    void* openLibrary(const std::filesystem::path& file, std::string& why) override {
        HMODULE handle = LoadLibraryA(file.string().c_str());
        if (!handle) why = lastErrorText();
        return handle;
    }
    // GetProcAddress gives a code pointer; the exports looked up here are data.
    void* findExport(void* library, const char* name) override {
        return reinterpret_cast<void*>(GetProcAddress(handleOf(library), name));
    }
    void closeLibrary(void* library) override { FreeLibrary(handleOf(library)); }
    const char* librarySuffix() const override { return ".dll"; }
    unsigned long processId() const override { return GetCurrentProcessId(); }
    std::filesystem::path programFile() const override {
        char self[MAX_PATH] = {};
        const DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
        if (length == 0 || length >= MAX_PATH) return {};
        return self;
    }

    std::uint8_t* registerSimulatorModule(std::span<std::uint8_t> contents) override {
        const auto self = programFile();
        const std::filesystem::path file = self.empty() ? "GLOBAL.DLL" : self.parent_path() / "GLOBAL.DLL";
        if (!simulatorModule_) simulatorModule_ = LoadLibraryA(file.string().c_str());
        if (!simulatorModule_)
            throw std::runtime_error(file.string() + ": the simulator's stand-in module cannot be loaded");
        auto* memory = reinterpret_cast<std::uint8_t*>(GetProcAddress(simulatorModule_, "Linkage"));
        if (!memory) throw std::runtime_error(file.string() + ": no Linkage export");
        std::memcpy(memory, contents.data(), contents.size());
        return memory;
    }
    void unregisterSimulatorModule() override {
        if (!simulatorModule_) return;
        FreeLibrary(simulatorModule_);
        simulatorModule_ = nullptr;
    }
    // The system's own Windows folder serves as it is.
    void setUpWindowsFolder() override {}
    void registerSimulatorWindow() override {
        if (simulatorWindow_) return;
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "FS98MAIN";
        RegisterClassA(&windowClass);
        // Hidden, never shown: it is there to be found and to own the sound
        // device's cooperative level.
        simulatorWindow_ = CreateWindowExA(0, "FS98MAIN", "kob-bench", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                           nullptr, windowClass.hInstance, nullptr);
        if (!simulatorWindow_) throw std::runtime_error("cannot create the simulator's main window FS98MAIN");
    }

    std::unique_ptr<AudioOutput> openOutput(double framesPerSecond) override {
        return std::make_unique<PacedOutput>(framesPerSecond);
    }
    // Nothing is rendered, nothing seen, nothing injected (capabilities()):
    // callers that ask anyway have not asked first.
    std::unique_ptr<RenderFile> createRenderFile(const std::filesystem::path&, std::uint32_t) override {
        throw std::logic_error("the system backend renders nothing");
    }
    std::vector<BufferView> buffers() const override { return {}; }
    std::optional<BufferView> buffer(BufferId) const override { return std::nullopt; }
    BufferId newestBuffer() const override { return 0; }
    void injectFault(const PlatformFault&) override {
        throw std::logic_error("the system backend injects no faults");
    }

private:
    HMODULE simulatorModule_ = nullptr;
    HWND simulatorWindow_ = nullptr;
};

}  // namespace

Backend& backend() {
    static SystemBackend instance;
    return instance;
}

}  // namespace kob::host
