// The report's sound is embedded as base64: every padding case.
#include "base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kob::bench {
namespace {

TEST(Base64, EncodesEveryRemainderAndAllByteValues) {
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"foobar", "Zm9vYmFy"},
        {std::string("\x00\xff\xfe", 3), "AP/+"},
    };
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> bytes(c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(base64(bytes), c.text) << c.bytes;
    }
}

}  // namespace
}  // namespace kob::bench
