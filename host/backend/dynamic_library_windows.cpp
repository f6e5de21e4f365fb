/*
 * Loads, searches and frees DLLs with LoadLibraryA, GetProcAddress and FreeLibrary, turning a
 * failed load's GetLastError code into readable text.
 */
#include "host/backend/dynamic_library.h"

#include "kob_platform/win32.h"

namespace kob::host::library {
namespace {

std::string lastErrorText() {
    char text[256] = {};
    const DWORD code = GetLastError();
    // When the system has no message for the code, the number itself is returned instead, e.g.
    // code 5 gives "error 5".
    if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                       sizeof text, nullptr) == 0)
        return "error " + std::to_string(code);
    std::string reason = text;
    // System messages end with a line break and sometimes a space; trailing CR, LF and spaces are
    // trimmed so the reason fits on one line.
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' '))
        reason.pop_back();
    return reason;
}

HMODULE handleOf(void* handle) { return static_cast<HMODULE>(handle); }

}  // namespace

void* open(const std::filesystem::path& file, std::string& why) {
    HMODULE handle = LoadLibraryA(file.string().c_str());
    // lastErrorText reads GetLastError right after the failed load, before another call can
    // overwrite it.
    if (!handle) why = lastErrorText();
    return handle;
}

// GetProcAddress gives a code pointer; the exports looked up here are data.
void* find(void* handle, const char* name) { return reinterpret_cast<void*>(GetProcAddress(handleOf(handle), name)); }
void close(void* handle) { FreeLibrary(handleOf(handle)); }
const char* fileSuffix() { return ".dll"; }
unsigned long processId() { return GetCurrentProcessId(); }

}  // namespace kob::host::library
