// Which buffer is whose: after a run each slot holds the buffer made from its
// own WAV file, even when a lower slot loading in the same update opens its
// file but gets no buffer, and when two slots name one file.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "kob_platform/control.h"
#include "host/backend/mixer_output.h"
#include "host/run/scenario_runner.h"
#include "temp_dir.h"
#include "wav_builder.h"

namespace kob::host {
namespace {

using test::RiffBuilder;
using test::WaveFormat;

std::string goodWave() {
    const WaveFormat format = WaveFormat::pcm(1, 22050, 16);
    return test::wavFile(format, test::toneSamples(format, 2205));
}

struct FailingFile {
    std::string name;
    std::string bytes;  // a RIFF WAVE file that opens but that the module cannot load
};

void PrintTo(const FailingFile& c, std::ostream* os) { *os << c.name; }

class BufferAttribution : public ::testing::TestWithParam<FailingFile> {
protected:
    void SetUp() override { platform::reset(); }
    void TearDown() override { platform::reset(); }

    // Runs `ini` with every slot in `commanded` set to play once at the
    // first update.
    RunResult run(const std::string& ini, std::initializer_list<int> commanded) {
        folder_.write("panel.ini", ini);
        std::string scenario = "config panel.ini\n";
        for (const int slot : commanded) scenario += "0 set kob_xml_id_0" + std::to_string(slot) + " 1\n";
        scenario += "end 0.2\n";
        const auto file = folder_.write("panel.scn", scenario);
        RunSettings settings;
        settings.module = KOB_TESTABLE_MODULE;
        MixerOutput output(18.0);
        return runScenario(readScenario(file), settings, output, {});
    }

    test::TempDir folder_;
};

TEST_P(BufferAttribution, ASlotThatGetsNoBufferLeavesTheNextSlotsBufferToIt) {
    folder_.write("bad.wav", GetParam().bytes);
    folder_.write("good.wav", goodWave());
    const RunResult result = run("[Config]\nMaxSounds=3\n[Sounds]\nSound00=bad.wav\nSound01=good.wav\n", {0, 1});
    ASSERT_EQ(result.slots.size(), 3u);
    EXPECT_FALSE(result.slots[0].buffer.has_value());
    ASSERT_TRUE(result.slots[1].buffer.has_value());
    EXPECT_EQ(result.slots[1].started, 1u);
    EXPECT_FALSE(result.slots[2].buffer.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Table, BufferAttribution,
    ::testing::Values(
        // The header and format read; the data chunk, looked for after them, is not there.
        FailingFile{"NoDataChunk", RiffBuilder().fmt(WaveFormat::pcm(1, 22050, 16)).build()},
        // Read completely; DirectSound refuses samples of 12 bits.
        FailingFile{"FormatRefused", test::wavFile(WaveFormat::pcm(2, 22050, 12), std::string(300, '\0'))}),
    [](const auto& test) { return test.param.name; });

// Slots that name one file each get a buffer of their own.
TEST_F(BufferAttribution, SlotsNamingOneFileEachGetTheirOwnBuffer) {
    folder_.write("good.wav", goodWave());
    const RunResult result =
        run("[Config]\nMaxSounds=3\n[Sounds]\nSound00=good.wav\nSound02=good.wav,50\n", {0, 2});
    ASSERT_EQ(result.slots.size(), 3u);
    ASSERT_TRUE(result.slots[0].buffer.has_value());
    ASSERT_TRUE(result.slots[2].buffer.has_value());
    EXPECT_NE(*result.slots[0].buffer, *result.slots[2].buffer);
    EXPECT_FALSE(result.slots[1].buffer.has_value());
}

// The file alone does not tell two slots apart: the buffer goes to the slot
// that loaded, not to the lowest naming the file.
TEST_F(BufferAttribution, OfSlotsNamingOneFileTheOneThatLoadedGetsTheBuffer) {
    folder_.write("good.wav", goodWave());
    const RunResult result =
        run("[Config]\nMaxSounds=3\n[Sounds]\nSound00=good.wav\nSound02=good.wav,50\n", {2});
    ASSERT_EQ(result.slots.size(), 3u);
    EXPECT_FALSE(result.slots[0].buffer.has_value());
    ASSERT_TRUE(result.slots[2].buffer.has_value());
    EXPECT_EQ(result.slots[2].started, 1u);
}

}  // namespace
}  // namespace kob::host
