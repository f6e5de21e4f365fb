#include "module_path.h"

#include <string>
#include <system_error>

#include "host/backend/backend.h"

namespace kob::bench {

std::filesystem::path defaultModulePath() {
    // The module of this build (the .so natively, the .gau beside a 32-bit
    // Windows bench, the DLL beside a 64-bit one), found beside this program
    // or in the build's src/ folder.
    const std::string name = std::filesystem::path(KOB_DEFAULT_MODULE).filename().string();
    const auto self = host::backend().programFile();
    if (!self.empty()) {
        const auto folder = self.parent_path();
        std::error_code error;
        for (const auto& candidate : {folder / name, folder / ".." / "src" / name})
            if (std::filesystem::is_regular_file(candidate, error)) return candidate.lexically_normal();
    }
    return KOB_DEFAULT_MODULE;
}

}  // namespace kob::bench
