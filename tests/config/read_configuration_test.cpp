// Reading the INI file into the slot table and the settings.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "host/run/slot_config.h"
#include "module/service_id.h"
#include "module_fixture.h"

namespace kob::test {
namespace {

using Kind = host::LvarCall::Kind;

// Adds nothing to ModuleFixture; every test below works through that fixture's temporary
// directory, host, access(), state() and slot() helpers.
class ReadConfiguration : public ModuleFixture {};

// One INI text and the slot count the module must take from it.
struct MaxSoundsCase {
    const char* ini;
    int slotCount;
};

TEST_F(ReadConfiguration, MaxSoundsBecomesTheSlotCount) {
    // Values above 100 are held to 100 (250 and 12345 give 100), and a missing key also gives 100.
    // The leading digits are read and the rest is ignored ("7x" gives 7, "+12" gives 12). Empty,
    // non-numeric and negative values all give 0.
    const std::vector<MaxSoundsCase> cases = {
        {"[Config]\nMaxSounds=3\n", 3},      {"[Config]\nMaxSounds=0\n", 0},
        {"[Config]\nMaxSounds=250\n", 100},  {"[Config]\nMaxSounds=12345\n", 100},
        {"[Config]\nMaxSounds=7x\n", 7},     {"[Config]\nMaxSounds=\n", 0},
        {"[Config]\nOther=1\n", 100},        {"[Config]\nMaxSounds=-5\n", 0},
        {"[Config]\nMaxSounds=abc\n", 0},    {"[Config]\nMaxSounds=100\n", 100},
        {"[Config]\nMaxSounds=+12\n", 12},   {"[Config]\nMaxSounds=-0\n", 0},
    };
    // Every case rewrites the same file and reads it on the same fixture, so each read has to
    // replace the earlier settings completely rather than add to them.
    for (const auto& c : cases) {
        const auto path = dir.write("case.ini", c.ini);
        access().readConfiguration(path.c_str());
        EXPECT_EQ(state().slotCount, c.slotCount) << c.ini;
        // displayedSlot always equals slotCount, the stop slot's index, even at 0 and at the
        // capped 100.
        EXPECT_EQ(state().displayedSlot, c.slotCount) << "the debugger opens on the configuration page";
        // The stop slot comes right after the last sound slot: slot 0 when MaxSounds=0, slot 100
        // when the count is capped.
        EXPECT_STREQ(slot(c.slotCount).controlVarName, "kob_stop_sounds") << "the stop slot follows the sound slots";
    }
}

// With no sound slots, the [LVars] section is never consulted. Neither Lvar00's value nor the
// default name is registered, and slot 0 holds the stop variable's id.
TEST_F(ReadConfiguration, MaxSoundsZeroReadsNoSlotKey) {
    startWithIni("[Config]\nMaxSounds=0\n[LVars]\nLvar00=never\n");
    EXPECT_EQ(state().slotCount, 0);
    EXPECT_FALSE(host->hasLvar("never"));
    EXPECT_FALSE(host->hasLvar("kob_xml_id_00"));
    EXPECT_EQ(slot(0).controlVarId, host->findLvar("kob_stop_sounds"));
}

// Only exactly -1 is kept. Every other value becomes 0, including 1, -2 and a missing key.
TEST_F(ReadConfiguration, ErrorFlagIsMinusOneOrZero) {
    const std::vector<std::pair<const char*, int>> cases = {
        {"[Config]\nErrorFlag=-1\n", -1}, {"[Config]\nErrorFlag=1\n", 0},
        {"[Config]\nErrorFlag=-2\n", 0},  {"[Config]\n", 0},
        {"[Config]\nErrorFlag=0\n", 0},
    };
    for (const auto& [ini, expected] : cases) {
        access().readConfiguration(dir.write("case.ini", ini).c_str());
        EXPECT_EQ(state().errorFlag, expected) << ini;
    }
}

// Unlike MaxSounds and ErrorFlag, this value is neither capped nor forced: any integer passes
// through, and a missing key gives 1.
TEST_F(ReadConfiguration, ResetVolumeVarIsReadAsItStands) {
    const std::vector<std::pair<const char*, int>> cases = {
        {"[Config]\n", 1}, {"[Config]\nResetVolumeVar=0\n", 0}, {"[Config]\nResetVolumeVar=5\n", 5},
        {"[Config]\nResetVolumeVar=-3\n", -3},
    };
    for (const auto& [ini, expected] : cases) {
        access().readConfiguration(dir.write("case.ini", ini).c_str());
        EXPECT_EQ(state().resetVolumeVar, expected) << ini;
    }
}

// One Sound entry text, with the path and the volume it must leave in slot 3.
struct SoundCase {
    const char* value;
    const char* wavPath;
    float volume;
};

// The level after the comma becomes (level - 100) * 100: 50 gives -5000, 95 gives -500, 150 gives
// +5000 and -10 gives -11000. With no comma the volume is 0. An empty level, "abc" or "inf" reads
// as level 0 and gives -10000. Only the first comma splits, so "a.wav,50,60" keeps a.wav and 50.
// Leading spaces are skipped: " 75.5" gives (75.5 - 100) * 100 = -2450.
TEST_F(ReadConfiguration, SoundValueGivesPathAndLevel) {
    const std::vector<SoundCase> cases = {
        {"engine.wav,50", "engine.wav", -5000.0f},
        {"engine.wav", "engine.wav", 0.0f},
        {"engine.wav,", "engine.wav", -10000.0f},
        {",95", "", -500.0f},
        {"a.wav,50,60", "a.wav", -5000.0f},
        {"x.wav,150", "x.wav", 5000.0f},
        {"x.wav,-10", "x.wav", -11000.0f},
        {"x.wav,100", "x.wav", 0.0f},
        {"x.wav,0", "x.wav", -10000.0f},
        {"x.wav, 75.5", "x.wav", -2450.0f},
        {"x.wav,1e1", "x.wav", -9000.0f},
        {"x.wav,inf", "x.wav", -10000.0f},
        {"x.wav,abc", "x.wav", -10000.0f},
        {".\\Sound\\KOB\\File.WAV,99.5", ".\\Sound\\KOB\\File.WAV", -50.0f},
    };
    // MaxSounds=4 makes slot 3 the last sound slot, written with the two-digit key Sound03.
    for (const auto& c : cases) {
        const std::string ini = std::string("[Config]\nMaxSounds=4\n[Sounds]\nSound03=") + c.value + "\n";
        access().readConfiguration(dir.write("case.ini", ini).c_str());
        EXPECT_STREQ(slot(3).wavPath, c.wavPath) << c.value;
        EXPECT_EQ(slot(3).volume, c.volume) << c.value;
    }
}

// 33.3 is used because rounding (33.3 - 100) to float before multiplying by 100 can give a
// different float than doing the whole product in double.
TEST_F(ReadConfiguration, LevelArithmeticRoundsThroughSinglePrecision) {
    // (x - 100) rounded to float, times 100 in double, rounded to float again.
    access().readConfiguration(dir.write("case.ini", "[Config]\nMaxSounds=1\n[Sounds]\nSound00=a.wav,33.3\n").c_str());
    // Rebuilds the module's order step by step: the offset is rounded to float, then widened to
    // double for the multiply.
    const float offset = static_cast<float>(33.3 - 100.0);
    EXPECT_EQ(slot(0).volume, static_cast<float>(static_cast<double>(offset) * 100.0));
}

// The level after the comma is read as the nearest double, ties to even: the
// module does the conversion itself, so it is held against the compiler's
// reading of literals and the C library's correctly rounding strtod.
std::string bitsOf(double value) {
    // Prints the value in %a form along with its raw 64-bit pattern. Comparing these strings
    // separates -0 from 0 and neighbours one ulp apart, which decimal output could hide, and a
    // failure shows both forms.
    char text[64];
    std::snprintf(text, sizeof text, "%a (%016llx)", value,
                  static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value)));
    return text;
}

// The parser reads an optional sign, digits with an optional point, and an optional exponent, then
// stops at the first other character. A dangling exponent ("1e", "1e+", "1e-x") is dropped,
// leaving 1. Text with no digit gives +0.0, even after a minus sign ("-", "-.e5").
TEST_F(ReadConfiguration, LevelTextReadsAsTheNearestDouble) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double max = std::numeric_limits<double>::max();
    constexpr double tiny = std::numeric_limits<double>::denorm_min();
    // 1 + 2^-53, the midpoint between 1 and the next double, in full.
    const std::string oneAndHalfStep = "1.00000000000000011102230246251565404236316680908203125";
    // Appending 900 zeros keeps the text an exact tie, so it still rounds to the even 1.0. A
    // single 1 after them tips it upward, so the parser has to look at every digit.
    const std::string manyZeros(900, '0');
    struct Case {
        std::string text;
        double value;
    };
    // 9007199254740993 lies halfway between the doubles 9007199254740992 and 9007199254740994, and
    // the tie goes to the even one, ...992; ...995 likewise goes to ...996. The text with 400
    // leading zeros and e401 checks that the exponent cancels the zeros exactly, giving 1.0.
    const std::vector<Case> cases = {
        {"50", 50.0}, {"  +75.5x", 75.5}, {"-10", -10.0}, {".5", 0.5}, {"5.", 5.0}, {"0.1", 0.1},
        {"1e1", 10.0}, {"1e", 1.0}, {"1e+", 1.0}, {"1e-x", 1.0}, {"2E-1", 0.2}, {"12abc", 12.0},
        // Not numbers: zero, positive.
        {"", 0.0}, {".", 0.0}, {"-", 0.0}, {"-.e5", 0.0}, {"e5", 0.0}, {"inf", 0.0}, {"nan", 0.0}, {"0x10", 0.0},
        // Zeros keep their sign.
        {"-0", -0.0}, {"-0.000e5", -0.0}, {"0e999999", 0.0}, {"-1e-400", -0.0},
        // Ties go to the even neighbour; anything past the midpoint goes up.
        {"9007199254740993", 9007199254740992.0}, {"9007199254740995", 9007199254740996.0},
        {"9007199254740993.0000000000000000000001", 9007199254740994.0},
        {oneAndHalfStep, 1.0}, {oneAndHalfStep + manyZeros, 1.0},
        {oneAndHalfStep + manyZeros + "1", 1.0000000000000002},  // decided far past the kept digits
        {"0." + std::string(400, '0') + "1e401", 1.0},
        // The ends of the range.
        {"1.7976931348623157e308", max}, {"1.7976931348623158e308", max}, {"1.7976931348623159e308", inf},
        {"-1e400", -inf}, {"1e99999999999999999999", inf}, {"1e-99999999999999999999", 0.0},
        {"2.2250738585072011e-308", 2.2250738585072011e-308}, {"2.2250738585072014e-308", 2.2250738585072014e-308},
        {"4.9406564584124654e-324", tiny}, {"2.4703282292062328e-324", tiny}, {"2.4703282292062327e-324", 0.0},
        {"7.4109846876186982e-324", 2 * tiny},  // just past 1.5 times the smallest
    };
    // Only the first 60 characters of the input are shown on failure, which keeps the 900-digit
    // cases readable.
    for (const Case& c : cases)
        EXPECT_EQ(bitsOf(access().parseLeadingDecimal(c.text.c_str())), bitsOf(c.value)) << c.text.substr(0, 60);
}

// The expected value comes from strtod, relied on here to round correctly. The test is skipped
// when long double has fewer than 54 significand bits, because the midpoint of two neighbouring
// doubles then cannot be held exactly.
TEST_F(ReadConfiguration, LevelTextAgreesWithCorrectRoundingEverywhere) {
    if (std::numeric_limits<long double>::digits < 54) GTEST_SKIP() << "no type holds a midpoint between doubles";
    // A fixed seed gives the same 23000 inputs on every run, so a failure reproduces.
    std::mt19937_64 random(20240613);
    auto check = [&](const std::string& text) {
        const double expected = std::strtod(text.c_str(), nullptr);
        // ASSERT_EQ returns only from this lambda: the loops carry on after a mismatch, and the
        // test is still marked failed.
        ASSERT_EQ(bitsOf(access().parseLeadingDecimal(text.c_str())), bitsOf(expected)) << text;
    };
    // Plain decimals of every length and scale, around overflow and underflow too.
    for (int i = 0; i < 20000; ++i) {
        std::string text = random() % 2 ? "-" : "";
        // Each text has 1 to 40 digits. When point equals digits, no point is inserted and the
        // text is an integer.
        const int digits = 1 + static_cast<int>(random() % 40);
        const int point = static_cast<int>(random() % static_cast<unsigned>(digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point) text += '.';
            text += static_cast<char>('0' + random() % 10);
        }
        // Exponents run from -360 to 339. With up to 40 digits, that reaches past both overflow
        // and the smallest subnormal.
        text += "e" + std::to_string(static_cast<int>(random() % 700) - 360);
        check(text);
    }
    // The exact midpoints between neighbouring doubles, normal and subnormal,
    // and those midpoints cut short: the hardest cases to round.
    for (int i = 0; i < 3000; ++i) {
        // Raw patterns below 0x7FF0000000000000 are the non-negative finite doubles.
        std::uint64_t bits = random() % 0x7FF0000000000000ull;  // finite, not negative
        // Every fourth pattern keeps only the 52 fraction bits, which clears the exponent field
        // and gives a subnormal or zero.
        if (i % 4 == 0) bits &= 0x000FFFFFFFFFFFFFull;  // subnormal
        const double low = std::bit_cast<double>(bits);
        const double high = std::nextafter(low, std::numeric_limits<double>::infinity());
        // Only the largest finite double has infinity as its neighbour, and it has no midpoint to
        // test.
        if (std::isinf(high)) continue;
        // low and high differ by one ulp, so their sum needs one bit more than a double. Halving
        // it is exact in a long double that passed the check at the top.
        const long double midpoint = (static_cast<long double>(low) + static_cast<long double>(high)) / 2;
        char text[1200];
        // A binary fraction has a terminating decimal expansion, so 800 digits after the point
        // write the midpoint in full, making it an exact tie.
        std::snprintf(text, sizeof text, "%.800Le", midpoint);
        const std::string exact = text;
        check(exact);
        // A 1 placed just before the exponent puts the text just above the tie, so it must round
        // up. The cuts below keep 18 to 40 leading characters, which lands at or just below the
        // tie.
        check(exact.substr(0, exact.find('e')) + "1" + exact.substr(exact.find('e')));  // just above
        for (std::size_t length : {18u, 19u, 25u, 40u})
            check(exact.substr(0, length) + exact.substr(exact.find('e')));
    }
}

// The bench reads the slots by the module's own rules (config/config_rules.h):
// its reader names every slot's WAV and variable as the module does.
TEST_F(ReadConfiguration, TheBenchNamesEverySlotAsTheModuleDoes) {
    // The file mixes hard cases: MaxSounds with trailing text, a Sound entry with an empty path,
    // lower- and upper-case keys ("sound07", "LVAR05"), and 140-character values longer than the
    // limits. The bench reader has to agree with the module on all 12 slots.
    const std::string ini = "[Config]\nMaxSounds=12x\n[Sounds]\nSound00=a.wav,50\nSound03=,95\nsound07=b.wav\nSound11=" +
                            std::string(140, 'w') + ",50\n[LVars]\nLvar01=one\nLVAR05=five\nLvar11=" +
                            std::string(140, 'v') + "\n";
    const auto path = dir.write("case.ini", ini);
    access().readConfiguration(path.c_str());
    // readSlotConfig reads the same file on its own, separately from the module, so every
    // difference shows up as a mismatch.
    const std::vector<host::SlotConfig> slots = host::readSlotConfig(path.string());
    ASSERT_EQ(state().slotCount, 12);
    ASSERT_EQ(slots.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(slots[i].index, i);
        EXPECT_EQ(slots[i].wav, slot(i).wavPath) << i;
        EXPECT_EQ(slots[i].variable, slot(i).controlVarName) << i;
    }
}

// Default paths and variable names are built from the two-digit index. Registration goes volume
// variable first, then the slots from the highest index down, each registered and then found, and
// the stop variable last.
TEST_F(ReadConfiguration, DefaultsNameEverySlotAndRegisterFromTheTop) {
    // Clearing the log first limits it to the calls made by this start.
    host->lvarCalls.clear();
    startWithIni("[Config]\nMaxSounds=3\n");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(std::string(slot(i).wavPath), "./Sound/kob/kob_xml_0" + std::to_string(i) + ".wav");
        EXPECT_EQ(std::string(slot(i).controlVarName), "kob_xml_id_0" + std::to_string(i));
        EXPECT_EQ(slot(i).volume, 0.0f);
        EXPECT_EQ(slot(i).controlVarId, host->findLvar(slot(i).controlVarName));
    }
    EXPECT_STREQ(slot(3).controlVarName, "kob_stop_sounds");
    EXPECT_STREQ(state().volumeVarName, "kob_vorlo_volume");

    std::vector<std::pair<Kind, std::string>> configureCalls;
    for (const auto& call : host->lvarCalls) {
        if (call.kind == Kind::Register || call.kind == Kind::Find) configureCalls.emplace_back(call.kind, call.name);
        // Collection stops at the first Find of the stop variable, so lookups made after
        // configuration stay out of the comparison.
        if (call.name == "kob_stop_sounds" && call.kind == Kind::Find) break;
    }
    const std::vector<std::pair<Kind, std::string>> expected = {
        {Kind::Register, "kob_vorlo_volume"},
        {Kind::Register, "kob_xml_id_02"}, {Kind::Find, "kob_xml_id_02"},
        {Kind::Register, "kob_xml_id_01"}, {Kind::Find, "kob_xml_id_01"},
        {Kind::Register, "kob_xml_id_00"}, {Kind::Find, "kob_xml_id_00"},
        {Kind::Register, "kob_stop_sounds"}, {Kind::Find, "kob_stop_sounds"},
    };
    EXPECT_EQ(configureCalls, expected);
}

TEST_F(ReadConfiguration, KeysAreNumberedWithTwoDigits) {
    startWithIni(
        "[Config]\nMaxSounds=43\n[Sounds]\nSound07=seven.wav\nSound42=fortytwo.wav,10\nSound7=wrong.wav\n"
        "[LVars]\nLvar07=seven_var\nLvar42=fortytwo_var\n");
    EXPECT_STREQ(slot(7).wavPath, "seven.wav");
    EXPECT_STREQ(slot(42).wavPath, "fortytwo.wav");
    EXPECT_EQ(slot(42).volume, -9000.0f);
    EXPECT_STREQ(slot(7).controlVarName, "seven_var");
    EXPECT_STREQ(slot(42).controlVarName, "fortytwo_var");
    EXPECT_STREQ(slot(8).controlVarName, "kob_xml_id_08");
    EXPECT_STREQ(slot(10).wavPath, "./Sound/kob/kob_xml_10.wav");
}

// An empty value counts as missing, so both variables fall back to their defaults. The second read
// shows that given names are registered and that their ids are stored.
TEST_F(ReadConfiguration, VolumeAndStopVariablesFallBackWhenEmpty) {
    startWithIni("[Config]\nMaxSounds=1\nVolumeVar=\nLvarStop=\n");
    EXPECT_STREQ(state().volumeVarName, "kob_vorlo_volume");
    EXPECT_STREQ(slot(1).controlVarName, "kob_stop_sounds");

    access().readConfiguration(dir.write("b.ini", "[Config]\nMaxSounds=1\nVolumeVar=myvol\nLvarStop=mystop\n").c_str());
    EXPECT_STREQ(state().volumeVarName, "myvol");
    EXPECT_EQ(state().volumeVarId, host->findLvar("myvol"));
    EXPECT_STREQ(slot(1).controlVarName, "mystop");
    EXPECT_EQ(slot(1).controlVarId, host->findLvar("mystop"));
}

// The path and the slot variable names are cut to 127 characters, but the volume variable name to
// 129, so the fields have different limits.
TEST_F(ReadConfiguration, LongValuesAreCutToTheirLimits) {
    const std::string longName(200, 'n');
    const std::string longVolume(200, 'v');
    startWithIni("[Config]\nMaxSounds=1\nVolumeVar=" + longVolume + "\nLvarStop=" + longName + "\n[Sounds]\nSound00=" +
                 std::string(200, 'p') + "\n[LVars]\nLvar00=" + longName + "\n");
    EXPECT_EQ(std::strlen(slot(0).wavPath), 127u);
    EXPECT_EQ(std::strlen(slot(0).controlVarName), 127u);
    EXPECT_EQ(std::strlen(slot(1).controlVarName), 127u);
    EXPECT_EQ(std::strlen(state().volumeVarName), 129u);
}

// The 300-character parameter is kept only up to its first 129 characters. The shortened path
// names no file, so the read falls back to the defaults.
TEST_F(ReadConfiguration, OverLongParameterIsCutToFitThePath) {
    const std::string parameter = (dir.path() / std::string(300, 'c')).string();
    access().readConfiguration(parameter.c_str());
    EXPECT_EQ(std::string(state().iniPath), parameter.substr(0, 129));
    EXPECT_EQ(state().slotCount, 100) << "a path that names no file gives the defaults";
}

// An empty parameter reads ./Gauges/kob_vorlo.ini relative to the current directory.
TEST_F(ReadConfiguration, EmptyParameterReadsTheDefaultPath) {
    dir.write("Gauges/kob_vorlo.ini", "[Config]\nMaxSounds=2\n");
    // Makes the temporary directory current, so the relative default path finds the file written
    // just above.
    WorkingDirectory inside(dir.path());
    access().readConfiguration("");
    EXPECT_STREQ(state().iniPath, "./Gauges/kob_vorlo.ini");
    EXPECT_EQ(state().slotCount, 2);
}

// A file that cannot be read leaves every setting at its default, the same result as a file with
// no keys.
TEST_F(ReadConfiguration, MissingFileGivesAllDefaults) {
    access().readConfiguration((dir.path() / "absent.ini").c_str());
    EXPECT_EQ(state().slotCount, 100);
    EXPECT_EQ(state().errorFlag, 0);
    EXPECT_EQ(state().resetVolumeVar, 1);
    EXPECT_STREQ(slot(99).wavPath, "./Sound/kob/kob_xml_99.wav");
    EXPECT_STREQ(slot(99).controlVarName, "kob_xml_id_99");
    EXPECT_STREQ(slot(100).controlVarName, "kob_stop_sounds");
}

// Every record from 0 to 100 is first marked as in use.
TEST_F(ReadConfiguration, ZeroesSlotsUpToTheStopSlotOnly) {
    for (int i = 0; i <= 100; ++i) {
        slot(i).loaded = 1;
        slot(i).started = 1;
        slot(i).command = 7;
        slot(i).playMode = 2;
    }
    // With MaxSounds=2, records 0 and 1 plus the stop record 2 are cleared. The clearing bound
    // follows slotCount, not the size of the table.
    access().readConfiguration(dir.write("a.ini", "[Config]\nMaxSounds=2\n").c_str());
    for (int i = 0; i <= 2; ++i) {
        EXPECT_EQ(slot(i).loaded, 0) << i;
        EXPECT_EQ(slot(i).started, 0) << i;
        EXPECT_EQ(slot(i).command, 0) << i;
        EXPECT_EQ(slot(i).playMode, 0) << i;
    }
    // The stop record is cleared like the sound slots, but it never receives a default WAV path.
    EXPECT_STREQ(slot(2).wavPath, "") << "the stop slot keeps an empty path";
    EXPECT_EQ(slot(3).loaded, 1) << "records beyond the stop slot stay as they were";
    EXPECT_EQ(slot(3).command, 7);
}

}  // namespace
}  // namespace kob::test
