// The two pictures the gauges name: the committed bitmap files, and the
// resources a Windows build carries, read back with icoutils' wrestool.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

#include "bitmap.h"
#include "built_files.h"
#include "host/process/child_process.h"

namespace kob::test {
namespace {

// One bitmap resource: its resource id, committed file name, expected header fields and palette.
// otherEntries, when set, is the colour of every palette entry after the first; when unset, those
// entries are not checked.
struct PictureExpectation {
    int resource;
    const char* file;  // in src/resources
    std::int32_t width, height;
    std::uint16_t bitsPerPixel;
    std::size_t paletteSize;
    PaletteEntry entry0;
    std::optional<PaletteEntry> otherEntries;
};

constexpr PaletteEntry black{0, 0, 0};
constexpr PaletteEntry darkGreen{0, 49, 0};
constexpr PaletteEntry white{255, 255, 255};

// The sound gauge is 10x10, 8-bit, with 256 entries and only entry 0 checked. The debugger gauge
// is 150x25, 4-bit, with 16 entries: entry 0 dark green and the other 15 white.
const PictureExpectation pictures[] = {
    {256, "sound_gauge.bmp", 10, 10, 8, 256, black, std::nullopt},
    {293, "debugger_gauge.bmp", 150, 25, 4, 16, darkGreen, white},
};

// FAIL() returns from this void function, so a decoding failure never lets the checks below run on
// a default Bitmap.
void expectPicture(const std::vector<std::uint8_t>& file, const PictureExpectation& expected) {
    Bitmap bitmap;
    try {
        bitmap = decodeBitmap(file);
    } catch (const std::exception& e) {
        FAIL() << "bitmap " << expected.resource << ": " << e.what();
    }
    EXPECT_EQ(bitmap.width, expected.width);
    EXPECT_EQ(bitmap.height, expected.height);
    EXPECT_EQ(bitmap.bitsPerPixel, expected.bitsPerPixel);
    // Compares the size recorded in the header with the bytes actually given, so extra or missing
    // bytes fail.
    EXPECT_EQ(bitmap.fileSize, file.size());
    // ASSERT because palette[0] is read next; a wrong palette size ends the check here.
    ASSERT_EQ(bitmap.palette.size(), expected.paletteSize);
    EXPECT_EQ(bitmap.palette[0], expected.entry0);
    if (expected.otherEntries) {
        for (std::size_t i = 1; i < bitmap.palette.size(); ++i)
            EXPECT_EQ(bitmap.palette[i], *expected.otherEntries) << "palette entry " << i;
    }
    // Expects one pixel value per pixel whatever the bit depth: 100 for 10x10, 3750 for 150x25.
    EXPECT_EQ(bitmap.pixels.size(), static_cast<std::size_t>(expected.width * expected.height));
    EXPECT_TRUE(std::all_of(bitmap.pixels.begin(), bitmap.pixels.end(), [](std::uint8_t p) { return p == 0; }))
        << "every pixel is palette index 0";
}

// Reads the whole file in binary mode; an unreadable file throws rather than yielding an empty
// vector.
std::vector<std::uint8_t> committedFile(const PictureExpectation& picture) {
    const auto path = resourceSourceDir() / picture.file;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path.string() + ": cannot be read");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CommittedPictures, HoldExactlyWhatTheGaugesShow) {
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.file);
        expectPicture(committedFile(picture), picture);
    }
}

class WindowsResources : public ::testing::TestWithParam<BuiltModule> {
protected:
    // Missing builds skip the test; a missing wrestool, or any exception from either check,
    // becomes a failure instead of escaping SetUp.
    void SetUp() override {
        try {
            if (const auto missing = missingBuild(GetParam())) GTEST_SKIP() << *missing;
            requireTool(resourceTool(), "icoutils");
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
    }
    std::string file() const { return GetParam().file.string(); }
};

TEST_P(WindowsResources, AreTheTwoBitmapsAndNothingElse) {
    // One line per resource: --type=2 --name=256 --language=1033 [...]
    static const std::regex entry(R"(--type=(\S+) --name=(\S+))");
    // Keys are "type/name"; the language is ignored, so one resource in two languages counts once.
    std::set<std::string> found;
    std::istringstream list(process::childOutput({resourceTool(), "--list", file()}));
    for (std::string line; std::getline(list, line);) {
        std::smatch m;
        if (std::regex_search(line, m, entry)) found.insert(m[1].str() + "/" + m[2].str());
    }
    EXPECT_EQ(found, (std::set<std::string>{"2/256", "2/293"})) << "type 2 is a bitmap";
}

TEST_P(WindowsResources, BitmapsAreTheCommittedPictures) {
    for (const auto& picture : pictures) {
        SCOPED_TRACE("bitmap " + std::to_string(picture.resource));
        // wrestool gives a bitmap back with its file header, as a .bmp file.
        const std::string extracted = process::childOutput(
            {resourceTool(), "--extract", "--type=2", "--name=" + std::to_string(picture.resource), file()});
        // The extracted output must both decode as expected and equal the committed file byte for
        // byte.
        const std::vector<std::uint8_t> bytes(extracted.begin(), extracted.end());
        expectPicture(bytes, picture);
        EXPECT_EQ(bytes, committedFile(picture));
    }
}

// One instance per Windows build, each named through testNameOf.
INSTANTIATE_TEST_SUITE_P(Builds, WindowsResources, ::testing::ValuesIn(windowsModules()),
                         [](const auto& test) { return testNameOf(test.param); });

}  // namespace
}  // namespace kob::test
