#include "module_path.h"

#include <string>

#include "kob_platform/win32.h"

namespace kob::bench {

std::filesystem::path defaultModulePath() {
    // The module of this build: the .gau beside a 32-bit bench, the DLL
    // beside a 64-bit one.
    const std::string name = std::filesystem::path(KOB_DEFAULT_MODULE).filename().string();
    char self[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
    if (length > 0 && length < MAX_PATH) {
        const auto folder = std::filesystem::path(self).parent_path();
        std::error_code error;
        for (const auto& candidate : {folder / name, folder / ".." / "src" / name})
            if (std::filesystem::is_regular_file(candidate, error)) return candidate.lexically_normal();
    }
    return KOB_DEFAULT_MODULE;
}

}  // namespace kob::bench
