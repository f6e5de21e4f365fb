// The built module files under inspection and the tools that read them, as
// the native configure was told (see tests/CMakeLists.txt).
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kob::test {

enum class FileFormat { Pe, Elf };

struct BuiltModule {
    std::string build;       // the preset that makes it
    std::filesystem::path file;
    FileFormat format;
    std::size_t pointerSize;
    std::string objdump;     // binutils for its format
    std::string cacheVariable;  // the native configure's variable for the folder it is in
};

// The 32-bit .gau, the 64-bit Windows DLL and the native library.
const std::vector<BuiltModule>& builtModules();
// Tests show a build by its name.
void PrintTo(const BuiltModule& module, std::ostream* out);

// The first two.
std::vector<BuiltModule> windowsModules();
// The build's name as a test name may spell it.
std::string testNameOf(const BuiltModule& module);

std::string readelfTool();
std::string resourceTool();  // wrestool
std::filesystem::path resourceSourceDir();

// A Windows build's file that is not here: why, naming the preset that makes
// it (its tests skip). Throws std::runtime_error when the native file is
// missing: the tests depend on it, so that is an error.
std::optional<std::string> missingBuild(const BuiltModule& module);
void requireTool(const std::string& tool, const std::string& package);

}  // namespace kob::test
