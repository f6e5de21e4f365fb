// kob-bench check on INI files: one case per kind of finding, each with the
// line it points at, and a clean configuration that gives none.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "host/check/config_check.h"
#include "host/check/drive_path.h"
#include "kob_platform/control.h"
#include "temp_dir.h"
#include "wav_builder.h"

namespace kob::host {
namespace {

using test::WaveFormat;

// One row of the parametrized corpus: an INI text, the code and message fragment of the finding it
// must produce, and the line that finding sits on. The name becomes the test's suffix through the
// instantiation's lambda, so it keeps to letters, digits and underscores, as gtest requires of
// parameter names.
struct Case {
    const char* name;
    FindingCode code;  // of the finding expected
    std::string ini;
    // Every finding the case produces must be on this line, not only the one whose message
    // matches; a stray finding elsewhere fails the case.
    std::size_t line;     // of the one finding expected
    const char* message;  // a part of it
};

const std::string sounds = "[Sounds]\nSound00=a.wav\nSound01=b.wav\n";  // both exist
const std::string lvars = "[LVars]\nLvar00=one\nLvar01=two\n";
std::string config(const std::string& lines) { return "[Config]\nMaxSounds=2\n" + lines; }

// UTF-8 text (characters up to U+FFFF) as UTF-16 with its byte-order mark, as
// Notepad saves "Unicode".
std::string utf16(const std::string& utf8, bool bigEndian = false) {
    // The first two bytes are the byte-order mark in the chosen byte order, so the checker sees
    // which way round the rest is.
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    // Only one-, two- and three-byte UTF-8 leads are recognised, so the input must hold no
    // character beyond U+FFFF; each character becomes exactly one 16-bit unit and no surrogate
    // pairs are needed.
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        unsigned code = lead;
        std::size_t length = 1;
        // The lead's high bits give the sequence length and its low bits the top of the code
        // point: 0x0F keeps four bits of a three-byte lead, 0x1F five bits of a two-byte lead; any
        // other byte is taken whole as ASCII.
        if (lead >= 0xE0) {
            code = lead & 0x0Fu;
            length = 3;
        } else if (lead >= 0xC0) {
            code = lead & 0x1Fu;
            length = 2;
        }
        // Each continuation byte adds six bits; for example, a lead 0xC4 followed by 0x80 gives
        // (0x04 << 6) | 0x00 = 0x100.
        for (std::size_t k = 1; k < length; ++k) code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += length;
        // The unit is split into high and low bytes; 0x100 is written 00 01 little-endian and 01
        // 00 big-endian, and ASCII 'A' becomes 41 00 little-endian.
        const char high = static_cast<char>(code >> 8);
        const char low = static_cast<char>(code & 0xFF);
        out += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return out;
}

// Built in a function rather than as a global array so each Case's strings are assembled from
// sounds, lvars and config() when the suite is instantiated.
std::vector<Case> cases() {
    // 124 characters plus ".wav" make 128, one more than the 127 the module keeps according to the
    // path_too_long message.
    const std::string longPath = std::string(124, 'x') + ".wav";  // 128 characters
    return {
        {"missing_wav", FindingCode::WavNotFound, config("") + "[Sounds]\nSound00=a.wav\nSound01=gone.wav\n" + lvars, 5,
         "Sound01: WAV file not found: gone.wav"},
        {"missing_default_wav", FindingCode::WavNotFound,
         "[Config]\nMaxSounds=3\n" + sounds + "[LVars]\nLvar02=three\n", 7,
         "default path): WAV file not found: ./Sound/kob/kob_xml_02.wav"},
        {"not_a_wav", FindingCode::NotAWavFile, config("") + "[Sounds]\nSound00=a.wav\nSound01=text.wav\n" + lvars, 5,
         "text.wav: not a WAV file"},
        {"compressed", FindingCode::CompressedFormat,
         config("") + "[Sounds]\nSound00=adpcm.wav\nSound01=b.wav\n" + lvars, 4,
         "adpcm.wav: MS ADPCM, not PCM or float samples: DirectSound refuses it; re-save as 16-bit PCM; the slot "
         "stays silent"},
        {"data_past_end", FindingCode::DataPastEnd, config("") + "[Sounds]\nSound00=a.wav\nSound01=cut.wav\n" + lvars,
         5, "the file ends after"},
        {"riff_size_wraps", FindingCode::SizeFieldHidesChunks,
         config("") + "[Sounds]\nSound00=streamed.wav\nSound01=b.wav\n" + lvars, 4,
         "streamed.wav: RIFF size 0xFFFFFFFF: the simulator's reader computes the file's end past 4 GB and wraps "
         "round to 7, before the first chunk; this file will not load"},
        {"riff_size_past_end_plays", FindingCode::SizeFieldWrongButPlays,
         config("") + "[Sounds]\nSound00=a.wav\nSound01=riff_large.wav\n" + lvars, 5,
         "riff_large.wav: RIFF size 0xFFFFFFF0 says the file has 4294967288 bytes but it has 844: it plays"},
        {"same_variable", FindingCode::SharedVariable, config("") + sounds + "[LVars]\nLvar00=gear\nLvar01=gear\n", 8,
         "slots 0 and 1 share the variable gear"},
        {"same_variable_in_other_case", FindingCode::SharedVariable,
         config("") + sounds + "[LVars]\nLvar00=Gear\nLvar01=gEAR\n", 8, "names differ only in case"},
        {"same_as_a_default", FindingCode::SharedVariable, config("") + sounds + "[LVars]\nLvar00=kob_xml_id_01\n", 7,
         "slots 0 and 1 share the variable kob_xml_id_01"},
        {"sound_beyond_max", FindingCode::SlotKeyBeyondMaxSounds, config("") + sounds + "Sound02=c.wav\n" + lvars, 6,
         "Sound02 is never read: MaxSounds gives 2"},
        {"lvar_beyond_max", FindingCode::SlotKeyBeyondMaxSounds, config("") + sounds + lvars + "Lvar05=five\n", 9,
         "Lvar05 is never read"},
        {"one_digit_key", FindingCode::OneDigitSlotKey, config("") + sounds + lvars + "Lvar1=x\n", 9,
         "slot keys have two digits: Lvar01"},
        {"unknown_config_key", FindingCode::UnknownKey, config("MaxSound=5\n") + sounds + lvars, 3,
         "MaxSound is not a key the module reads"},
        {"level_above_100", FindingCode::LevelAbove100,
         config("") + "[Sounds]\nSound00=a.wav,150\nSound01=b.wav\n" + lvars, 4,
         "Sound00: level 150 is above 100: DirectSound refuses it, so the sound plays at full level, as at 100, until "
         "the simulation is paused or its sound is switched off; from then on it stays silent"},
        {"level_below_0", FindingCode::LevelBelow0, config("") + "[Sounds]\nSound00=a.wav\nSound01=b.wav,-5\n" + lvars,
         5, "Sound01: level -5 is below 0: DirectSound refuses it, so the sound plays at full level"},
        {"level_not_a_number", FindingCode::LevelNotANumber,
         config("") + "[Sounds]\nSound00=a.wav,loud\nSound01=b.wav\n" + lvars, 4,
         "(\"loud\") is not a number: it counts as 0, so the sound is silent"},
        {"level_missing", FindingCode::LevelNotANumber,
         config("") + "[Sounds]\nSound00=a.wav,\nSound01=b.wav\n" + lvars, 4, "is not a number"},
        {"path_too_long", FindingCode::ValueCut,
         config("") + "[Sounds]\nSound00=a.wav\nSound01=" + longPath + "\n" + lvars, 5,
         "Sound01 is 128 characters long: the module keeps the first 127"},
        {"name_too_long", FindingCode::ValueCut,
         config("") + sounds + "[LVars]\nLvar00=one\nLvar01=" + std::string(128, 'v') + "\n", 8,
         "Lvar01 is 128 characters long"},
        {"volume_name_too_long", FindingCode::ValueCut,
         config("VolumeVar=" + std::string(130, 'v') + "\n") + sounds + lvars, 3,
         "VolumeVar is 130 characters long: the module keeps 129"},
        {"comment_in_name", FindingCode::SemicolonInValue,
         config("") + sounds + "[LVars]\nLvar00=one ; the engine\nLvar01=two\n", 7,
         "a ';' inside a value is part of it"},
        // The XML's "L:" written in the INI.
        {"lvar_with_prefix", FindingCode::VariablePrefix, config("") + sounds + "[LVars]\nLvar00=L:one\nLvar01=two\n",
         7,
         "Lvar00=L:one: the INI names a variable without the \"L:\" the XML writes before it, so the module looks for "
         "one called \"L:one\", not one; write Lvar00=one"},
        {"stop_with_prefix", FindingCode::VariablePrefix, config("LvarStop=l:stop_all\n") + sounds + lvars, 3,
         "write LvarStop=stop_all"},
        {"volume_with_prefix", FindingCode::VariablePrefix, config("VolumeVar=L: vol\n") + sounds + lvars, 3,
         "not vol; write VolumeVar=vol"},
        {"max_sounds_word", FindingCode::MaxSoundsNotANumber, "[Config]\nMaxSounds=all\n[LVars]\n", 2,
         "not a number: the module makes 0 sound slots"},
        {"max_sounds_empty", FindingCode::MaxSoundsEmpty, "[Config]\nMaxSounds=\n", 2, "MaxSounds is empty"},
        {"max_sounds_above_100", FindingCode::MaxSoundsAbove100, "[Config]\nMaxSounds=250\n" + sounds + lvars, 2,
         "above 100: the module makes 100 sound slots"},
        {"max_sounds_five_characters", FindingCode::MaxSoundsCut, "[Config]\nMaxSounds=12345\n" + sounds + lvars, 2,
         "only its first 4 characters are read"},
        {"max_sounds_negative", FindingCode::MaxSoundsNegative, "[Config]\nMaxSounds=-3\n", 2, "negative"},
        {"max_sounds_trailing_text", FindingCode::NotAWholeNumber, "[Config]\nMaxSounds=2x\n" + sounds + lvars, 2,
         "not a whole number: read as 2 sound slots"},
        {"error_flag_1", FindingCode::ErrorFlagWithoutMeaning, config("ErrorFlag=1\n") + sounds + lvars, 3,
         "ErrorFlag=1 counts as 0"},
        {"error_flag_word", FindingCode::NotAWholeNumber, config("ErrorFlag=yes\n") + sounds + lvars, 3,
         "ErrorFlag=yes is not a whole number"},
        // "[LVars" without its ']' starts no section: its keys stay in [Sounds].
        {"unclosed_section", FindingCode::UnknownKey, config("") + sounds + "[LVars\nLvar00=one\n", 7,
         "Lvar00 is not a key the module reads in [Sounds]"},
        {"repeated_section", FindingCode::RepeatedSection, config("") + sounds + lvars + "[Sounds]\nSound01=c.wav\n", 9,
         "[Sounds] appears again: only the first (line 3) is read"},
        {"repeated_key", FindingCode::RepeatedKey, config("") + sounds + "Sound00=c.wav\n" + lvars, 6,
         "Sound00 appears again in [Sounds]: only the first (line 4) counts"},
        // Characters beyond ASCII, by how the file is saved.
        {"utf8_without_mark", FindingCode::NonAsciiWithoutMark,
         config("") + sounds + "[LVars]\nLvar00=moteur_\xC3\xA9\nLvar01=two\n", 7,
         "\"Lvar00=moteur_\xC3\xA9\" is not plain ASCII: without a byte-order mark the simulator reads each byte"},
        {"utf8_with_mark", FindingCode::NonAsciiWithMark,
         "\xEF\xBB\xBF" + config("") + sounds + "[LVars]\nLvar00=\xD0\x96uk\nLvar01=two\n", 7,
         "the simulator reads this UTF-8 with a byte-order mark file as Unicode"},
        {"utf16_le", FindingCode::NonAsciiWithMark,
         utf16(config("") + sounds + "[LVars]\nLvar00=\xD0\x96uk\nLvar01=two\n"), 7,
         "reads this UTF-16 LE file as Unicode and hands the module its text in the machine's ANSI code page"},
        {"utf16_be", FindingCode::NonAsciiWithMark,
         utf16(config("") + "[Sounds]\nSound00=\xE9\x9F\xB3.wav\nSound01=b.wav\n" + lvars, true), 4, "becomes '?'"},
        // Where two files were joined: the second one's mark is text.
        {"mark_inside", FindingCode::MarkInsideFile, config("") + sounds + "\xEF\xBB\xBF; the second file\n" + lvars, 6,
         "a byte-order mark starts this line (files joined?)"},
    };
}

// Fixture shared by the corpus and the single tests. gtest builds a fresh one for each test, so
// the constructor rewrites every WAV file under root into a new TempDir, and each test sees the
// same set of good and broken files.
class ConfigCheckTest : public testing::TestWithParam<Case> {
protected:
    ConfigCheckTest() {
        // a.wav and b.wav hold the same tone in a plain mono 16-bit PCM file, the valid files that
        // every clean case names.
        const WaveFormat mono16 = WaveFormat::pcm(1, 22050, 16);
        const std::string tone = test::toneSamples(mono16, 400);
        dir.write("root/a.wav", test::wavFile(mono16, tone));
        dir.write("root/b.wav", test::wavFile(mono16, tone));
        // The first four bytes are "RIFX", not "RIFF", so the file is rejected as not a WAV file
        // at all.
        dir.write("root/text.wav", "RIFX, not a WAV file");
        WaveFormat adpcm = WaveFormat::pcm(1, 22050, 16);
        // Tag 2 is MS ADPCM, the compressed format the CompressedFormat case expects the check to
        // name.
        adpcm.formatTag = 2;
        // A raw "fmt " chunk is built here instead of fmt(), so the non-PCM tag and the two extra
        // zero bytes after the standard fields reach the file as given.
        dir.write("root/adpcm.wav",
                  test::RiffBuilder().chunk("fmt ", test::fmtBodyWithExtra(adpcm, std::string(2, '\0'))).data(tone).build());
        // The data chunk claims 100000 bytes while only the tone follows it, so the file ends
        // inside the declared data: the DataPastEnd case.
        dir.write("root/cut.wav", test::RiffBuilder().fmt(mono16).data(tone, {.declaredSize = 100000}).build());
        // With RIFF size 0xFFFFFFFF, a 32-bit end of 8 + size is 0x100000007 and wraps to 7,
        // before the first chunk at offset 12; this is the "wraps round to 7" the riff_size_wraps
        // case expects.
        dir.write("root/streamed.wav", test::RiffBuilder()
                                           .declaredSize(0xFFFFFFFFu)
                                           .fmt(mono16)
                                           .data(tone, {.declaredSize = 0xFFFFFFFFu})
                                           .build());
        // RIFF size 0xFFFFFFF0 is 4294967280; with the 8-byte RIFF header it claims 4294967288
        // bytes, while the real file is far shorter. The case expects it to be reported as wrong
        // but still playing.
        dir.write("root/riff_large.wav", test::RiffBuilder().declaredSize(0xFFFFFFF0u).fmt(mono16).data(tone).build());
    }
    // platform::reset runs after every test, the corpus included, so no test leaves platform state
    // behind for the next.
    void TearDown() override { platform::reset(); }
    // Each call overwrites kob.ini in the temp directory and checks it with root as the directory
    // under which relative WAV paths resolve, so a test may call it several times with different
    // INI text.
    ConfigCheck check(const std::string& ini) { return checkConfiguration(dir.write("kob.ini", ini), dir.path() / "root"); }
    test::TempDir dir;
};

// One line per finding as "line: code id: message". Several tests compare this text exactly, so
// changing the format changes their expected strings too.
std::string listed(const ConfigCheck& check) {
    std::string text;
    for (const auto& f : check.findings)
        text += std::to_string(f.line) + ": " + std::string(codeId(f.code)) + ": " + f.message + "\n";
    return text;
}

// The finding is there, on its line, with its code, and nothing is reported
// elsewhere (a path cut short may also name no file, on the same line).
TEST_P(ConfigCheckTest, FindsTheProblemOnItsLine) {
    const Case& c = GetParam();
    const ConfigCheck result = check(c.ini);
    ASSERT_FALSE(result.findings.empty());
    bool found = false;
    // Every finding is held to the expected line, but only the ones whose message contains the
    // fragment have their code compared; the others just have to share the line, as a cut path may
    // also yield a not-found finding.
    for (const auto& f : result.findings) {
        EXPECT_EQ(f.line, c.line) << listed(result);
        if (f.message.find(c.message) == std::string::npos) continue;
        found = true;
        EXPECT_EQ(codeId(f.code), codeId(c.code)) << f.message;
    }
    // At least one finding must contain the fragment; a case whose message no finding contains
    // fails here and lists what was found.
    EXPECT_TRUE(found) << "wanted: " << c.message << "\n" << listed(result);
}

// Each Case's name becomes the instantiated test's suffix, so a failing corpus entry is reported
// by name, not by index.
INSTANTIATE_TEST_SUITE_P(Corpus, ConfigCheckTest, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// Lowercase section and key names, an upper-case key and path (SOUND01=.\B.WAV for the fixture's
// b.wav), a quoted variable name, ErrorFlag=-1, a comment line and an unknown [Other] section must
// all pass without findings.
TEST_F(ConfigCheckTest, ACleanConfigurationHasNoFindings) {
    const ConfigCheck result = check(
        "; comment\n[config]\nmaxsounds=2\nErrorFlag=-1\nResetVolumeVar=0\nVolumeVar=vol\nLvarStop=stop\n"
        "[Sounds]\nSound00=a.wav,80\nSOUND01=.\\B.WAV,0\n[LVars]\nLvar00=\"one\"\nLvar01=L_two\n[Other]\nx=1\n");
    EXPECT_TRUE(result.findings.empty()) << listed(result);
    EXPECT_EQ(result.slotCount, 2);
    EXPECT_EQ(result.wavFilesChecked, 2u);
}

// With no [Config], MaxSounds is not read, which gives 100 slots. Slots 2 to 99 have neither a
// Sound nor an Lvar key, so no default file is looked at for them, unlike slot 2 in
// missing_default_wav, which has an Lvar02 key.
TEST_F(ConfigCheckTest, SlotsTheIniDoesNotNameAreNotChecked) {
    // 100 slots by default; only the two named ones have files to check.
    const ConfigCheck result = check(sounds + lvars);
    EXPECT_TRUE(result.findings.empty()) << listed(result);
    EXPECT_EQ(result.slotCount, 100);
    EXPECT_EQ(result.wavFilesChecked, 2u);
}

TEST_F(ConfigCheckTest, FindingsComeInLineOrder) {
    const ConfigCheck result = check("[Config]\nMaxSounds=1\nErrorFlag=2\n[Sounds]\nSound00=gone.wav,200\nSound03=x\n");
    std::vector<std::size_t> lines;
    for (const auto& f : result.findings) lines.push_back(f.line);
    EXPECT_EQ(lines, (std::vector<std::size_t>{3, 5, 5, 6})) << listed(result);
}

// Saved as Unicode (UTF-16 either way round, or UTF-8 with a mark), a file is
// read as the simulator reads it, not taken for an empty one; the encoding is
// told, and ASCII text in it is no problem. Nor is text beyond ASCII in a
// line meant as a comment.
TEST_F(ConfigCheckTest, AUnicodeFileIsReadNotEmpty) {
    // CRLF line ends and a non-ASCII comment line are part of every variant, so the decoder must
    // handle both without a finding.
    const std::string clean = "; Moteur \xC3\xA0 gauche\r\n" + config("VolumeVar=vol\r\n") + sounds + lvars;
    const struct {
        std::string bytes;
        const char* encoding;
    } files[] = {
        {utf16(clean), "UTF-16 LE"},
        {utf16(clean, true), "UTF-16 BE"},
        {"\xEF\xBB\xBF" + clean, "UTF-8 with a byte-order mark"},
        {clean, ""},
    };
    // The same text is checked in four encodings; the plain file reports an empty encoding, and
    // the others report their encoding by name.
    for (const auto& file : files) {
        SCOPED_TRACE(file.encoding);
        const ConfigCheck result = check(file.bytes);
        EXPECT_TRUE(result.findings.empty()) << listed(result);
        EXPECT_EQ(result.slotCount, 2);
        EXPECT_EQ(result.wavFilesChecked, 2u);
        EXPECT_EQ(result.encoding, file.encoding);
    }
    // A key's line is counted in the decoded text.
    const ConfigCheck findings = check(utf16(config("") + sounds + "[LVars]\nLvar00=one\nLvar01=one\n"));
    EXPECT_EQ(listed(findings), "8: K040: slots 0 and 1 share the variable one: one write drives both\n");
}

// Keys above the first section header are in no section the profile calls
// ask for: each is found, with the section it belongs in.
TEST_F(ConfigCheckTest, KeysBeforeAnySectionAreToldWhereTheyBelong) {
    const ConfigCheck result = check(
        "; the designer's notes\nMaxSounds=2\nSound00=a.wav\nLvar1=one\ncolour=red\n"
        ";note=x\nmaxsounds=3\n" +
        sounds + lvars);
    EXPECT_EQ(listed(result),
              "2: K010: MaxSounds comes before any section header, so the module never reads it; put it under "
              "[Config]\n"
              "3: K010: Sound00 comes before any section header, so the module never reads it; put it under "
              "[Sounds]\n"
              "4: K010: Lvar1 comes before any section header, so the module never reads it; put it under [LVars], "
              "as Lvar01\n"
              "5: K010: colour comes before any section header, so the module never reads it; nor is it a key the "
              "module reads in any section\n"
              "7: K010: maxsounds comes before any section header, so the module never reads it; put it under "
              "[Config]\n");
    // MaxSounds=2 and maxsounds=3 sit above every header, so the default of 100 slots stands.
    EXPECT_EQ(result.slotCount, 100) << "MaxSounds was not read";
}

// A section the module does not read is found when it looks like one it
// does, by its name or by the keys in it; any other is left alone.
TEST_F(ConfigCheckTest, ASectionNamedLikeOneTheModuleReadsIsFound) {
    const struct {
        const char* section;
        const char* keys;
        const char* message;  // of the finding on the section's line; nullptr: no such finding
    } cases[] = {
        {"Sound", "Sound00=a.wav\n",
         "[Sound] is not a section the module reads, so its keys are never read: did "
         "you mean [Sounds]?"},
        {"LVar", "Lvar00=one\n", "did you mean [LVars]?"},
        {"lvar", "", "did you mean [LVars]?"},
        {"Snouds", "", "did you mean [Sounds]?"},
        {"Configuration", "MaxSounds=2\n", "did you mean [Config]?"},
        {"Conf", "", "did you mean [Config]?"},
        {"Slots", "Sound00=a.wav\nLvar00=one\nSound01=b.wav\n",
         "[Slots] is not a section the module reads, so its keys are never read: Sound00 and Sound01 belong under "
         "[Sounds]; Lvar00 belongs under [LVars]"},
        {"Other", "x=1\n", nullptr},
        {"Pans", "Pan00=left\n", nullptr},
        {"SOUNDS", "Sound00=a.wav\n", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        const ConfigCheck result =
            check(config("") + "[" + c.section + "]\n" + c.keys + "[Sounds]\nSound01=b.wav\n[LVars]\nLvar01=two\n");
        const auto found = std::find_if(result.findings.begin(), result.findings.end(),
                                        [](const Finding& f) { return f.code == FindingCode::UnknownSection; });
        if (!c.message) {
            EXPECT_EQ(found, result.findings.end()) << listed(result);
            continue;
        }
        ASSERT_NE(found, result.findings.end()) << listed(result);
        EXPECT_EQ(found->line, 3u);
        EXPECT_NE(found->message.find(c.message), std::string::npos) << found->message;
    }
}

TEST_F(ConfigCheckTest, AMisspeltSectionIsToldOnceWhenRepeated) {
    const ConfigCheck result = check(config("") + sounds + "[LVar]\nLvar00=one\n[LVar]\nLvar01=two\n");
    EXPECT_EQ(listed(result),
              "6: K011: [LVar] is not a section the module reads, so its keys are never read: did you mean [LVars]?\n"
              "8: K012: [LVar] appears again: only the first (line 6) is read, these keys are ignored\n");
}

// A file that names no slot is no all-clear: the module plays only its
// default files, or nothing, and check has looked at no WAV file. Where
// MaxSounds already says why there are no slots, that finding suffices.
TEST_F(ConfigCheckTest, AFileThatNamesNoSoundIsAFinding) {
    // A nullptr message means no NoSoundNamed finding may appear. slot_count_told is covered by
    // its MaxSounds finding instead; one_lvar names a variable, which counts as naming slot 0.
    const struct {
        const char* name;
        std::string ini;
        const char* message;  // of the finding about the whole file; nullptr: none
    } cases[] = {
        {"empty", "",
         "no slot names a sound: no Sound00 to Sound99 key in [Sounds], no Lvar00 to Lvar99 key in "
         "[LVars], so the module plays only its default files (./Sound/kob/kob_xml_00.wav ...) on its "
         "default variables (kob_xml_id_00 ...), and check looked at none of them; name each sound in "
         "[Sounds] (Sound00=.\\Sound\\MyPlane\\engine.wav) and its variable in [LVars] "
         "(Lvar00=myplane_engine_snd)"},
        {"config_only", "[Config]\nMaxSounds=3\nErrorFlag=-1\n", "no Sound00 to Sound02 key in [Sounds]"},
        {"no_slots", "[Config]\nMaxSounds=0\n" + sounds + lvars,
         "MaxSounds gives 0 sound slots, so the module plays nothing"},
        {"slots_beyond_max", "[Config]\nMaxSounds=1\n[Sounds]\nSound01=b.wav\n",
         "no Sound00 key in [Sounds], no Lvar00 key in [LVars]"},
        {"misspelt_section", "[Sound]\nSound00=a.wav\n", "no slot names a sound"},
        {"slot_count_told", "[Config]\nMaxSounds=none\n" + sounds + lvars, nullptr},
        {"one_lvar", "[LVars]\nLvar00=one\n", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ConfigCheck result = check(c.ini);
        const auto found = std::find_if(result.findings.begin(), result.findings.end(),
                                        [](const Finding& f) { return f.code == FindingCode::NoSoundNamed; });
        if (!c.message) {
            EXPECT_EQ(found, result.findings.end()) << listed(result);
            continue;
        }
        ASSERT_NE(found, result.findings.end()) << listed(result);
        EXPECT_EQ(found->line, 0u);
        EXPECT_NE(found->message.find(c.message), std::string::npos) << found->message;
        // Wherever the finding appears, no WAV file has been checked, so the count is 0.
        EXPECT_EQ(result.wavFilesChecked, 0u);
    }
}

// The stop or volume variable that is also a slot's is told on both lines,
// the control's key and the slot's, each naming the other; a default has no
// line of its own.
TEST_F(ConfigCheckTest, AControlVariableThatIsASlotsIsToldOnBothLines) {
    // Both lines of a stop-variable clash end with this same sentence, so it is appended to every
    // K041 line below.
    const std::string stopEffect = ": playing that sound stops every sound; give one of them another name\n";
    const struct {
        const char* name;
        std::string ini;
        std::string findings;
    } cases[] = {
        {"stop", config("LvarStop=two\n") + sounds + lvars,
         "3: K041: the stop variable two is also slot 1's variable (Lvar01, line 9)" + stopEffect +
             "9: K041: slot 1's variable two is also the stop variable (LvarStop, line 3)" + stopEffect},
        {"default_stop", config("") + sounds + "[LVars]\nLvar00=one\nLvar01=KOB_STOP_SOUNDS\n",
         "8: K041: slot 1's variable KOB_STOP_SOUNDS is also the stop variable (LvarStop's default)" + stopEffect},
        {"default_slot_variable", config("LvarStop=kob_xml_id_01\n") + sounds + "[LVars]\nLvar00=one\n",
         "3: K041: the stop variable kob_xml_id_01 is also slot 1's variable (its default, without an Lvar01 key)" +
             stopEffect + "6: K041: slot 1's variable kob_xml_id_01 is also the stop variable (LvarStop, line 3)" +
             stopEffect},
        {"volume", config("VolumeVar=one\n") + sounds + lvars,
         "3: K042: the volume variable one is also slot 0's variable (Lvar00, line 8): the slot takes the module's "
         "writes to the volume variable for commands, so the -1 written as the panel loads plays it once; give one "
         "of them another name\n"
         "8: K042: slot 0's variable one is also the volume variable (VolumeVar, line 3): the slot takes the "
         "module's writes to the volume variable for commands, so the -1 written as the panel loads plays it once; "
         "give one of them another name\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(listed(check(c.ini)), c.findings);
    }
}

// Where a drive letter means nothing, a drive path is looked for under the
// root, longest path first: the first file there is the one judged, and a
// file found nowhere names every place looked at.
TEST_F(ConfigCheckTest, ADrivePathIsLookedForUnderTheRoot) {
    // drivesAreLocal comes from drive_path.h; where drive letters name real drives, the root
    // lookup is not used, so the test has nothing to check.
    if (drivesAreLocal) GTEST_SKIP() << "drive paths are real here";
    const std::string tone =
        test::wavFile(WaveFormat::pcm(1, 22050, 16), test::toneSamples(WaveFormat::pcm(1, 22050, 16), 400));
    dir.write("root/sounds/x.wav", tone);
    const std::string root = (dir.path() / "root").string();
    const auto withSound = [&](const std::string& path) {
        return check(config("") + "[Sounds]\nSound00=" + path + "\nSound01=b.wav\n" + lvars);
    };

    // Only root/sounds/x.wav exists, so the shortest tail of C:\Sim\sounds\x.wav matches and the
    // slot passes.
    const ConfigCheck found = withSound("C:\\Sim\\sounds\\x.wav");
    EXPECT_TRUE(found.findings.empty()) << listed(found);
    EXPECT_EQ(found.wavFilesChecked, 2u);

    // Now the longer tail Sim/sounds/x.wav also exists and is tried first, so its non-WAV content
    // is what gets judged, even though sounds/x.wav is still valid.
    dir.write("root/Sim/sounds/x.wav", "not a WAV file at all");
    EXPECT_EQ(listed(withSound("C:\\Sim\\sounds\\x.wav")),
              "4: K051: Sound00: C:\\Sim\\sounds\\x.wav (found as " + root +
                  "/Sim/sounds/x.wav): not a WAV file: it begins with \"not \", not \"RIFF\"; re-save it as a 16-bit "
                  "PCM WAV file; the slot stays silent\n");

    // No tail exists, so the message lists each place looked for, longest first:
    // root/Games/gone.wav, then root/gone.wav.
    EXPECT_EQ(listed(withSound("D:\\Games\\gone.wav")),
              "4: K050: Sound00: WAV file not found: D:\\Games\\gone.wav, a path on the simulator's machine; looked "
              "for under the root as " +
                  root + "/Games/gone.wav and " + root + "/gone.wav; its variable gets 0 when commanded\n");
}

TEST_F(ConfigCheckTest, UnusableInputIsAnError) {
    // A missing INI file or a missing root raises CheckInputError instead of producing findings.
    EXPECT_THROW(checkConfiguration(dir.path() / "none.ini", dir.path()), CheckInputError);
    EXPECT_THROW(checkConfiguration(dir.write("kob.ini", sounds), dir.path() / "no_root"), CheckInputError);
}

// check knows a key only from the table of keys it is given, the module's
// own by default: a key added to that table, with no other edit, is read and
// judged, and the same file checked by the module's table finds it unknown.
std::vector<ConfigKey> moduleKeysAnd(const ConfigKey& extra) {
    // The module's own table is copied whole and the extra key appended last, which is why
    // FadeTime is named last in the list of [Config] keys below.
    std::vector<ConfigKey> keys(std::begin(configKeys), std::end(configKeys));
    keys.push_back(extra);
    return keys;
}

TEST_F(ConfigCheckTest, AKeyAddedToTheTableIsKnown) {
    const ConfigKey fadeTime{.section = "Config", .name = "FadeTime", .value = ConfigValue::Integer};
    const auto ini = dir.write("kob.ini", config("FadeTime=5\n") + sounds + lvars);

    const ConfigCheck withModuleKeys = checkConfiguration(ini, dir.path() / "root");
    ASSERT_EQ(withModuleKeys.findings.size(), 1u) << listed(withModuleKeys);
    EXPECT_EQ(withModuleKeys.findings[0].line, 3u);
    EXPECT_NE(withModuleKeys.findings[0].message.find("FadeTime is not a key the module reads in [Config]"),
              std::string::npos)
        << listed(withModuleKeys);

    const ConfigCheck withFadeTime = checkConfiguration(ini, dir.path() / "root", moduleKeysAnd(fadeTime));
    EXPECT_TRUE(withFadeTime.findings.empty()) << listed(withFadeTime);
    EXPECT_EQ(withFadeTime.slotCount, 2);
    EXPECT_EQ(withFadeTime.wavFilesChecked, 2u);

    // Judged as its kind of value, and named among the keys the section has.
    const auto notWhole = dir.write("kob.ini", config("FadeTime=5s\nFadeTme=5\n") + sounds + lvars);
    // FadeTime=5s is judged as an Integer (read as 5), and the misspelt FadeTme gets the key list
    // of [Config] taken from the extended table.
    const ConfigCheck judged = checkConfiguration(notWhole, dir.path() / "root", moduleKeysAnd(fadeTime));
    EXPECT_EQ(
        listed(judged),
        "3: K025: FadeTime=5s is not a whole number: read as 5\n"
        "4: K014: FadeTme is not a key the module reads in [Config] (it reads MaxSounds, ErrorFlag, ResetVolumeVar, "
        "VolumeVar, LvarStop and FadeTime)\n");
}

TEST_F(ConfigCheckTest, AKeysLimitComesFromTheTable) {
    // charactersKept sets the cut: a 10-character value is reported as keeping 8.
    const ConfigKey muteVar{.section = "Config", .name = "MuteVar", .value = ConfigValue::Name, .charactersKept = 8};
    const auto ini = dir.write("kob.ini", config("MuteVar=" + std::string(10, 'm') + "\n") + sounds + lvars);
    EXPECT_EQ(listed(checkConfiguration(ini, dir.path() / "root", moduleKeysAnd(muteVar))),
              "3: K027: MuteVar is 10 characters long: the module keeps 8\n");
}

TEST_F(ConfigCheckTest, ASlotKeyAddedToTheTableIsKnownForEverySlot) {
    const ConfigKey pan{.section = "Pans", .name = "Pan", .perSlot = true, .value = ConfigValue::Name,
                        .charactersKept = 127};
    const auto ini = dir.write("kob.ini", config("") + sounds + lvars + "[Pans]\nPan00=left\nPan01=right\n" +
                                              "Pan05=far\nPan1=x\n");
    // A section the module's table does not name is nobody's business.
    const ConfigCheck withModuleKeys = checkConfiguration(ini, dir.path() / "root");
    // [Pans] is named nowhere in the module's table and looks like no section it reads, so without
    // the extra key the file is clean.
    EXPECT_TRUE(withModuleKeys.findings.empty()) << listed(withModuleKeys);

    EXPECT_EQ(
        listed(checkConfiguration(ini, dir.path() / "root", moduleKeysAnd(pan))),
        "12: K016: Pan05 is never read: MaxSounds gives 2 sound slots (0 to 1)\n"
        "13: K015: Pan1 is not a key the module reads in [Pans]: it reads Pan00 to Pan99 (slot keys have two digits: "
        "Pan01)\n");
}

// A level is judged by the attenuation the module hands DirectSound, truncated
// toward zero: a hair beyond 100 or below 0 is still taken; a hundredth is not.
TEST_F(ConfigCheckTest, ALevelIsJudgedByWhatDirectSoundIsHanded) {
    // By these rows the boundary lies at a hundredth: 100.005 and -0.005 pass, 100.01 and -0.01 do
    // not, and ±1e300 must be reported, not overflow into something that passes.
    const struct {
        const char* level;
        std::optional<FindingCode> code;
    } cases[] = {
        {"100", std::nullopt},
        {"0", std::nullopt},
        {"99.99", std::nullopt},
        {"100.005", std::nullopt},
        {"-0.005", std::nullopt},
        {"100.01", FindingCode::LevelAbove100},
        {"-0.01", FindingCode::LevelBelow0},
        {"1e300", FindingCode::LevelAbove100},
        {"-1e300", FindingCode::LevelBelow0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        const ConfigCheck result =
            check(config("") + "[Sounds]\nSound00=a.wav," + c.level + "\nSound01=b.wav\n" + lvars);
        if (!c.code) {
            EXPECT_TRUE(result.findings.empty()) << listed(result);
            continue;
        }
        ASSERT_EQ(result.findings.size(), 1u) << listed(result);
        EXPECT_EQ(codeId(result.findings[0].code), codeId(*c.code));
        EXPECT_EQ(result.findings[0].line, 4u);
    }
}

TEST(LeadingDecimal, ReadsAsTheModuleReadsALevel) {
    // Leading spaces and a '+' are taken; reading stops at the first character that cannot
    // continue a decimal ("50,60" is 50; "1e" is 1; "0x10" is 0). Text with no leading digits, and
    // "inf" or "nan", give no value.
    const std::pair<const char*, std::optional<double>> table[] = {
        {"80", 80.0}, {" 75.5", 75.5}, {"+1e2", 100.0}, {"50,60", 50.0}, {"-5", -5.0}, {".5", 0.5},
        {"1e", 1.0},  {"", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt}, {"0x10", 0.0},
        {"-", std::nullopt}, {"loud", std::nullopt}};
    for (const auto& [text, value] : table) EXPECT_EQ(leadingDecimal(text), value) << text;
}

}  // namespace
}  // namespace kob::host
