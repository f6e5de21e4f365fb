// The distance check tells a misspelt name by: edits without regard to case,
// a swap of neighbours counted as one.
#include <gtest/gtest.h>

#include "host/check/name_distance.h"

namespace kob::host {
namespace {

TEST(NameDistance, CountsTheEditsBetweenTwoNames) {
    const struct {
        const char* a;
        const char* b;
        std::size_t distance;
    } cases[] = {
        {"Sounds", "sounds", 0}, {"Sound", "Sounds", 1},  {"LVars", "LVar", 1},
        {"Suonds", "Sounds", 1}, {"Snouds", "Sounds", 2}, {"Confg", "Config", 1},
        {"Cofnig", "Config", 1}, {"Pans", "LVars", 3},    {"Config", "Configuration", 7},
        {"", "abc", 3},          {"abc", "", 3},          {"kitten", "sitting", 3},
        {"ab", "ba", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nameDistance(c.a, c.b), c.distance) << c.a << " / " << c.b;
        EXPECT_EQ(nameDistance(c.b, c.a), c.distance) << c.b << " / " << c.a;
    }
}

}  // namespace
}  // namespace kob::host
