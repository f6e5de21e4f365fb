// Tests that need a file made by a Windows preset skip when that build was
// not made in this tree, naming the commands that make it: a native-only
// tree still passes. scripts/test.sh builds both Windows presets first and
// fails on any skip.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace kob::test {

// Why `file` of the `preset` build is not here, or nothing.
inline std::optional<std::string> missingWindowsBuild(const std::filesystem::path& file, const std::string& preset) {
    if (std::filesystem::is_regular_file(file)) return std::nullopt;
    return file.string() + " is missing: cmake --preset " + preset + " && cmake --build --preset " + preset;
}

}  // namespace kob::test

#define KOB_REQUIRE_WINDOWS_BUILD(file, preset)                                              \
    do {                                                                                     \
        if (const auto kobMissing = ::kob::test::missingWindowsBuild((file), (preset)))      \
            GTEST_SKIP() << *kobMissing;                                                     \
    } while (false)
