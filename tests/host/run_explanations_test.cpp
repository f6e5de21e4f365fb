// What a run says about itself beyond its expectations: why each slot the
// scenario touched got no buffer, which `set` lines reach no variable the
// module answers to, and where a missing root came from.
#include <gtest/gtest.h>

#include <string>

#include "host/backend/mixer_output.h"
#include "host/run/scenario_runner.h"
#include "kob_platform/control.h"
#include "temp_dir.h"
#include "wav_builder.h"

namespace kob::host {
namespace {

// The platform is reset before and after each test, so a fault injected by one scenario cannot
// reach the next.
class RunExplanations : public ::testing::Test {
protected:
    void SetUp() override { platform::reset(); }
    void TearDown() override { platform::reset(); }

    RunResult run(const std::string& ini, const std::string& events) {
        const test::WaveFormat format = test::WaveFormat::pcm(1, 22050, 16);
        folder_.write("good.wav", test::wavFile(format, test::toneSamples(format, 2205)));
        folder_.write("not_a_wave.wav", "plain text, not RIFF");
        folder_.write("panel.ini", ini);
        const auto file = folder_.write("panel.scn", "config panel.ini\n" + events + "end 0.3\n");
        RunSettings settings;
        settings.module = KOB_TESTABLE_MODULE;
        MixerOutput output(18.0);
        return runScenario(readScenario(file), settings, output, {});
    }

    test::TempDir folder_;
};

// Slot 0 is set and loads. Slot 1 names an absent file, slot 2 a non-RIFF file, and slot 3 is
// never set. For slot 4, the create-buffer fault is listed before "set e" at 0.1, so its load
// meets the failing call.
TEST_F(RunExplanations, EverySlotWithoutABufferSaysWhy) {
    const RunResult result = run("[Config]\nMaxSounds=5\n[Sounds]\nSound00=good.wav\nSound01=missing.wav\n"
                                 "Sound02=not_a_wave.wav\nSound03=good.wav\nSound04=good.wav\n"
                                 "[LVars]\nLvar00=a\nLvar01=b\nLvar02=c\nLvar03=d\nLvar04=e\n",
                                 "0 set a 1\n0 set b 1\n0 set c 1\n"
                                 "0.1 fault create-buffer 1\n0.1 set e 1\n");
    ASSERT_EQ(result.slots.size(), 5u);
    // The reason is a substring to look for. For a slot expected to have a buffer it is unused,
    // and the reason must be empty instead.
    const struct {
        bool asked;
        bool buffer;
        const char* reason;  // a part of it
    } expected[] = {
        {true, true, ""},
        {true, false, "WAV file not found: missing.wav"},
        {true, false, "not_a_wave.wav: "},
        {false, false, "not asked: the scenario never sets d"},
        {true, false, "a DirectSound call failed"},
    };
    // The loop index stays within expected because the size was asserted to be 5 just above.
    for (std::size_t i = 0; i < result.slots.size(); ++i) {
        const SlotSummary& slot = result.slots[i];
        EXPECT_EQ(slot.asked, expected[i].asked) << "slot " << i;
        EXPECT_EQ(slot.buffer.has_value(), expected[i].buffer) << "slot " << i;
        if (expected[i].buffer) EXPECT_EQ(slot.silentReason, "") << "slot " << i;
        else EXPECT_NE(slot.silentReason.find(expected[i].reason), std::string::npos) << slot.silentReason;
    }
    // A refusal is the check's own words, not a missing file.
    EXPECT_EQ(result.slots[2].silentReason.find("not found"), std::string::npos) << result.slots[2].silentReason;
}

TEST_F(RunExplanations, SetsThatReachNoOwnedVariableAreWarnedAtTheirLine) {
    const RunResult result = run("[Config]\nMaxSounds=1\nVolumeVar=my_volume\n[Sounds]\nSound00=good.wav\n"
                                 "[LVars]\nLvar00=engine\n",
                                 "0 set engine 1\n"             // line 2: the slot's
                                 "0 set my_volume 50\n"         // the volume variable
                                 "0 set kob_stop_sounds 0\n"    // the stop variable by default
                                 "0 set time_of_day 2\n"        // one the module looks up itself
                                 "0.1 set Engine 0\n"           // line 6
                                 "0.1 set L:engine 0\n"         // line 7
                                 "0.1 set myplane_engine 2\n"   // line 8
                                 "0.2 set myplane_engine 0\n"); // the same again: warned once
    ASSERT_EQ(result.warnings.size(), 3u);
    const struct {
        int line;
        const char* part;
    } expected[] = {
        {6, "set Engine: no slot, volume or stop variable of the INI file is named so; did you mean engine?"},
        {7, "did you mean engine?"},
        {8, "reaches nothing"},
    };
    // Warnings are expected in line order: 6, 7, 8.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(result.warnings[i].where.line, expected[i].line);
        EXPECT_NE(result.warnings[i].message.find(expected[i].part), std::string::npos) << result.warnings[i].message;
    }
}

TEST(RunRoot, AMissingRootIsReportedAtItsLine) {
    test::TempDir folder;
    folder.write("panel.ini", "[Sounds]\n");
    // The scenario's second line names a root folder that does not exist.
    const auto file = folder.write("panel.scn", "config panel.ini\nroot ..\\nowhere\n0 set a 1\n");
    RunSettings settings;
    settings.module = KOB_TESTABLE_MODULE;
    MixerOutput output(18.0);
    try {
        runScenario(readScenario(file), settings, output, {});
        FAIL() << "ran without a root";
    } catch (const ScenarioError& error) {
        EXPECT_EQ(std::string(error.what()).rfind(file.string() + ":2: no such root folder: ", 0), 0u) << error.what();
    }
    // Given by --root instead, the message says so.
    settings.root = folder.path() / "elsewhere";
    try {
        runScenario(readScenario(file), settings, output, {});
        FAIL() << "ran without a root";
    } catch (const ScenarioError& error) {
        EXPECT_NE(std::string(error.what()).find("(--root): no such root folder"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace kob::host
