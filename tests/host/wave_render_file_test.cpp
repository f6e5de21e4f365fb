// The render as a WAV file: 16-bit steps with clipping, and a header whose
// sizes are filled in when it is closed.
#include "host/backend/wave_render_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

#include "temp_dir.h"

namespace kob::host {
namespace {

TEST(WaveRenderFile, SamplesBecomeSixteenBitStepsClippedAtFullScale) {
    struct Case {
        float sample;
        std::int16_t expected;
    };
    // Samples are scaled by 32768 and clamped. So 0.5 gives 16384; 1.0 would give 32768 and clips
    // to 32767; -1.0 gives -32768. 1.5/32768 and 2.5/32768 both give 2 (round half to even),
    // infinity clips to 32767, and NaN becomes 0.
    const Case cases[] = {
        {0.0f, 0},           {0.5f, 16384},          {-0.5f, -16384},
        {1.0f, 32767},       {-1.0f, -32768},        {3.0f, 32767},
        {-3.0f, -32768},     {1.5f / 32768, 2},      {2.5f / 32768, 2},  // to the even step, as the FPU rounds
        {-1.4f / 32768, -1}, {std::numeric_limits<float>::infinity(), 32767},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(pcm16Of(c.sample), c.expected) << "sample " << c.sample;
}

std::uint32_t word(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    // Reads a little-endian 32-bit value. The top byte is cast to unsigned first so the shift into
    // bit 31 is not done in signed int.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

TEST(WaveRenderFile, HeaderCountsWhatWasWrittenAcrossWrites) {
    test::TempDir folder;
    const auto file = folder.path() / "render.wav";
    WaveRenderFile render(file, 22050);
    const std::vector<float> first = {0.25f, -0.25f, 2.0f, -2.0f};
    const std::vector<float> second = {0.0f, 1.0f / 32768};
    render.write(first);
    render.write(second);
    render.close();

    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    // Two writes of four and two samples make six 16-bit samples: 12 data bytes after a 44-byte
    // header. The RIFF size field is therefore 36 + 12.
    ASSERT_EQ(bytes.size(), 44u + 12u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(word(bytes, 4), 36u + 12u);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(word(bytes, 20) & 0xFFFF, 1u);   // PCM
    EXPECT_EQ(word(bytes, 20) >> 16, 2u);      // stereo
    EXPECT_EQ(word(bytes, 24), 22050u);
    // Byte rate is the sample rate times 4, since each stereo frame holds two 2-byte samples.
    EXPECT_EQ(word(bytes, 28), 22050u * 4);
    EXPECT_EQ(word(bytes, 32), 4u | 16u << 16);  // block align, bits
    EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
    EXPECT_EQ(word(bytes, 40), 12u);
    // 0.25 and -0.25 give ±8192, 2.0 and -2.0 clip, and 1/32768 gives 1. The data from the second
    // write follows the first directly.
    const std::vector<std::int16_t> expected = {8192, -8192, 32767, -32768, 0, 1};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(static_cast<std::int16_t>(bytes[44 + 2 * i] | bytes[45 + 2 * i] << 8), expected[i]) << i;
}

TEST(WaveRenderFile, AFolderThatIsNotThereIsReportedWithTheFile) {
    test::TempDir folder;
    const auto file = folder.path() / "missing" / "render.wav";
    try {
        // The constructor throws when the folder does not exist, and the error text must contain
        // the file's full path.
        WaveRenderFile render(file, 44100);
        FAIL() << "created";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace kob::host
