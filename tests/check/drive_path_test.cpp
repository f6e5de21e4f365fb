// A WAV path with a drive letter, looked for under the root where drives mean
// nothing: without its drive, then without each leading folder in turn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/check/drive_path.h"

namespace kob::host {
namespace {

TEST(UnderRootCandidates, DropLeadingFoldersOneAtATime) {
    using Paths = std::vector<std::string>;
    const struct {
        const char* path;
        Paths candidates;
    } cases[] = {
        {"C:\\sim\\sounds\\x.wav", Paths{"sim\\sounds\\x.wav", "sounds\\x.wav", "x.wav"}},
        {"d:/Sim/x.wav", Paths{"Sim\\x.wav", "x.wav"}},
        {"C:sounds\\x.wav", Paths{"sounds\\x.wav", "x.wav"}},
        {"C:\\a\\..\\b\\.\\\\x.wav", Paths{"b\\x.wav", "x.wav"}},
        {"C:\\..\\x.wav", Paths{"x.wav"}},
        {"C:\\", Paths{}},
        {"C:", Paths{}},
        // No drive letter: the path is looked for as written.
        {".\\sounds\\x.wav", Paths{}},
        {"sounds/x.wav", Paths{}},
        {"\\\\server\\share\\x.wav", Paths{}},
        {"1:\\x.wav", Paths{}},
    };
    for (const auto& c : cases) EXPECT_EQ(underRootCandidates(c.path), c.candidates) << c.path;
}

}  // namespace
}  // namespace kob::host
