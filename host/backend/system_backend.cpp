// GLOBAL.DLL absent means not loaded. A module that already holds its handle
// keeps it after FreeLibrary, as it would if the simulator unloaded its own
// module, so a scenario should only make it absent before it is first found.
#include "host/backend/system_backend.h"

#include <cstring>
#include <stdexcept>

#include "host/backend/system_paced_output.h"

namespace kob::host {
namespace {

HMODULE handleOf(void* handle) { return static_cast<HMODULE>(handle); }

}  // namespace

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

void* SystemBackend::openLibrary(const std::filesystem::path& file, std::string& why) {
    HMODULE handle = LoadLibraryA(file.string().c_str());
    if (!handle) why = lastErrorText();
    return handle;
}
// GetProcAddress gives a code pointer; the exports looked up here are data.
void* SystemBackend::findExport(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(handleOf(library), name));
}
void SystemBackend::closeLibrary(void* library) { FreeLibrary(handleOf(library)); }
unsigned long SystemBackend::processId() const { return GetCurrentProcessId(); }
std::filesystem::path SystemBackend::programFile() const {
    char self[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return {};
    return self;
}

std::uint8_t* SystemBackend::registerSimulatorModule(std::span<std::uint8_t> contents) {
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
void SystemBackend::unregisterSimulatorModule() {
    if (!simulatorModule_) return;
    FreeLibrary(simulatorModule_);
    simulatorModule_ = nullptr;
}
void SystemBackend::registerSimulatorWindow() {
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

std::unique_ptr<AudioOutput> SystemBackend::openOutput(double framesPerSecond) {
    return std::make_unique<PacedOutput>(framesPerSecond);
}
std::unique_ptr<RenderFile> SystemBackend::createRenderFile(const std::filesystem::path&, std::uint32_t) {
    throw std::logic_error("the system backend renders nothing");
}
void SystemBackend::injectFault(const PlatformFault&) {
    throw std::logic_error("the system backend injects no faults");
}

}  // namespace kob::host
