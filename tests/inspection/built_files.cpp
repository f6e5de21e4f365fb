/*
 * Lists the built module files that the inspection tests read, using paths and tool names fixed by
 * configure-time macros, and decides whether each can be tested. builtModules builds the list once
 * and returns the same vector on every call. windowsModules filters that list down to PE files.
 * missingBuild turns an absent Windows file into a skip reason but throws for an absent native
 * file, and requireTool throws when a tool path was not found.
 */
#include "built_files.h"

#include <stdexcept>

#include "windows_build.h"

namespace kob::test {

const std::vector<BuiltModule>& builtModules() {
    // Each Windows preset builds in a folder of its name there.
    const std::filesystem::path windowsBuilds = KOB_WINDOWS_BUILDS_DIR;
    // This static is initialised once, on the first call; windowsBuilds only matters then.
    static const std::vector<BuiltModule> modules = {
        {"windows-i686", windowsBuilds / "windows-i686/src/kob_vorlo3.gau", FileFormat::Pe, 4, KOB_I686_OBJDUMP,
         "KOB_WINDOWS_BUILDS_DIR"},
        {"windows-x64", windowsBuilds / "windows-x64/src/kob_vorlo3.dll", FileFormat::Pe, 8, KOB_X86_64_OBJDUMP,
         "KOB_WINDOWS_BUILDS_DIR"},
        {"native", KOB_NATIVE_MODULE, FileFormat::Elf, sizeof(void*), KOB_OBJDUMP, ""},
    };
    return modules;
}

void PrintTo(const BuiltModule& module, std::ostream* out) { *out << module.build << " " << module.file.string(); }

std::vector<BuiltModule> windowsModules() {
    std::vector<BuiltModule> modules;
    for (const auto& module : builtModules())
        if (module.format == FileFormat::Pe) modules.push_back(module);
    return modules;
}

std::string testNameOf(const BuiltModule& module) {
    std::string name = module.build;
    // Test parameter names in gtest may hold only letters, digits and underscores, so
    // "windows-x64" becomes "windows_x64".
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
}

std::string readelfTool() { return KOB_READELF; }
std::string resourceTool() { return KOB_WRESTOOL; }
std::filesystem::path resourceSourceDir() { return KOB_RESOURCE_SOURCE_DIR; }

std::optional<std::string> missingBuild(const BuiltModule& module) {
    if (module.format == FileFormat::Pe) {
        auto missing = missingWindowsBuild(module.file, module.build);
        // The configure hint is appended only when a reason was returned. An empty optional passes
        // through unchanged.
        if (missing)
            *missing += " (or point the native configure's " + module.cacheVariable + " at the folder holding " +
                        module.build + "/)";
        return missing;
    }
    if (!std::filesystem::is_regular_file(module.file))
        throw std::runtime_error(module.file.string() + " is missing: cmake --build --preset " + module.build);
    return std::nullopt;
}

void requireTool(const std::string& tool, const std::string& package) {
    // An empty value, or one ending in "-NOTFOUND" (CMake's marker for a program it could not
    // find), counts as missing.
    if (tool.empty() || tool.ends_with("-NOTFOUND"))
        throw std::runtime_error("a tool from the Debian package " + package +
                                 " is missing; scripts/install-deps.sh installs it");
}

}  // namespace kob::test
