/*
 * Opens, searches and closes shared libraries with dlopen, dlsym and dlclose, and reports the
 * process id.
 */
#include <dlfcn.h>
#include <unistd.h>

#include "host/backend/dynamic_library.h"

namespace kob::host::library {

void* open(const std::filesystem::path& file, std::string& why) {
    // RTLD_NOW resolves every symbol at load, so unresolved ones fail here; RTLD_LOCAL keeps the
    // library's symbols out of lookups made for other libraries.
    void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = ::dlerror();
        // dlerror can return null, so a fallback text keeps `why` non-empty on failure.
        why = reason ? reason : "unknown reason";
    }
    return handle;
}

void* find(void* handle, const char* name) { return ::dlsym(handle, name); }
void close(void* handle) { ::dlclose(handle); }
const char* fileSuffix() { return ".so"; }
unsigned long processId() { return static_cast<unsigned long>(::getpid()); }

}  // namespace kob::host::library
