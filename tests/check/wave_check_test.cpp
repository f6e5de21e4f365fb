// kob-bench check's verdict on WAV files: each way the module or DirectSound
// refuses a file gives its reason, and the verdict agrees with what the
// module's reader and the portable DirectSound actually do with the file.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "audio/wave_file.h"
#include "kob_platform/control.h"
#include "kob_platform/win32.h"
#include "temp_dir.h"
#include "wav_builder.h"
#include "host/check/wave_check.h"

namespace kob::host {
namespace {

using test::RiffBuilder;
using test::WaveFormat;
using Verdict = WaveCheck::Verdict;

// Starts from a PCM record for the channels, rate and bits, then swaps only the tag, so block
// align and byte rate stay as PCM would compute them; a case can then name a compressed or float
// format without filling in those fields.
WaveFormat format(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
    WaveFormat f = WaveFormat::pcm(channels, rate, bits);
    f.formatTag = tag;
    return f;
}

// One file of the corpus; its name is also the file's name on disk and the test's name, so each
// name must be unique and fit gtest's rules for test names.
struct Case {
    const char* name;
    std::optional<FindingCode> code;  // of the one remark; nothing for a file that plays with nothing wrong
    // The whole file, header and all, written to disk as given.
    std::string bytes;
    // What the check must conclude, and what modulePlays must agree with.
    Verdict verdict;
    const char* reason;  // a part of it; for a file that plays, "" when nothing is wrong with it
};

// The sample bytes' value plays no part in any verdict; only their count matters, as the data and
// file sizes in the messages come from it.
std::string samples(std::size_t n) { return std::string(n, '\x10'); }

// A WAV file of 64 sample bytes with the given "fmt " body.
std::string withFmt(const std::string& fmtBody) {
    // The "fmt " body goes in as given, so a case can hand over an extensible record or a non-PCM
    // body with its own extra bytes.
    return RiffBuilder().chunk("fmt ", fmtBody).data(samples(64)).build();
}

// The corpus falls into groups: files that play with nothing wrong, files that play but lose
// channels, samples or rate, refused files, and files whose size fields are wrong. In
// data_past_riff the RIFF size 4 + 24 covers only "WAVE" and the "fmt " chunk. In
// riff_size_counts_missing_pad, 4 + 24 + 8 + 66 counts the pad byte of a 65-byte data chunk that
// the file leaves out.
std::vector<Case> cases() {
    // mono16 is 16-bit mono PCM, the record most size-field cases build on. Offsets in their
    // messages follow from it: a 64-byte data chunk put first, at 12, leaves 88 bytes of the
    // 108-byte file after its header. A 4-byte LIST chunk first makes the file 120 bytes, 100
    // after its header, and one after the data chunk sits at 12 + 24 + 72 = 108 with 4 bytes after
    // its header.
    const WaveFormat mono16 = WaveFormat::pcm(1, 22050, 16);
    WaveFormat badAlign = mono16;
    // Mono 16-bit PCM needs a block align of 1 x 16 / 8 = 2; the block_align case shows the check
    // refusing 4.
    badAlign.blockAlign = 4;
    WaveFormat badRate = mono16;
    // A byte rate that disagrees with rate x block align draws no remark: the byte_rate case plays
    // with nothing said.
    badRate.avgBytesPerSec = 1000;
    // Worked sizes for a mono16 file with 64 sample bytes: 12 bytes of RIFF header and "WAVE", 24
    // for the "fmt " chunk and 72 for the data chunk make 108, so the right RIFF size is 100. The
    // reader adds the RIFF size to 8 in 32 bits, so 0xFFFFFFFF ends at 7 and 0xFFFFFFF8 at 0, both
    // before the first chunk at 12. 0xFFFFFFF7 ends at 0xFFFFFFFF and still plays, and a declared
    // 1000 claims 1008 bytes.
    return {
        {"mono16", std::nullopt, test::wavFile(mono16, samples(400)), Verdict::Plays, ""},
        {"stereo8", std::nullopt, test::wavFile(WaveFormat::pcm(2, 11025, 8), samples(400)), Verdict::Plays, ""},
        {"fmt_after_data", std::nullopt, RiffBuilder().data(samples(64)).fmt(mono16).build(), Verdict::Plays, ""},
        {"text", FindingCode::NotAWavFile, "just some text, not a RIFF file at all", Verdict::Refused,
         "not a WAV file"},
        {"short", FindingCode::NotAWavFile, "RIF", Verdict::Refused, "too short"},
        {"not_wave", FindingCode::NotAWavFile, RiffBuilder("AVI ").fmt(mono16).data(samples(64)).build(),
         Verdict::Refused, "not \"WAVE\""},
        {"no_fmt", FindingCode::ChunkMissing, RiffBuilder().data(samples(64)).build(), Verdict::Refused,
         "no \"fmt \" chunk"},
        {"fmt_15", FindingCode::ChunkMissing,
         RiffBuilder().chunk("fmt ", mono16.bytes().substr(0, 15)).data(samples(64)).build(), Verdict::Refused,
         "fewer than 16"},
        // The formats DirectSound takes beyond 8- and 16-bit PCM.
        {"pcm24", std::nullopt, test::wavFile(WaveFormat::pcm(1, 22050, 24), samples(60)), Verdict::Plays, ""},
        {"pcm32", std::nullopt, test::wavFile(WaveFormat::pcm(2, 48000, 32), samples(64)), Verdict::Plays, ""},
        {"float32", std::nullopt, withFmt(test::fmtBodyWithExtra(format(3, 1, 22050, 32), "")), Verdict::Plays, ""},
        {"float32_without_the_extra_count", FindingCode::FormatRecordCut,
         test::wavFile(format(3, 1, 22050, 32), samples(64)), Verdict::Refused,
         "32-bit float whose \"fmt \" chunk holds 16 bytes, without the count of extra bytes that must follow a "
         "format other than PCM: the module's reader takes the bytes after the chunk for it and fails; re-save as "
         "16-bit PCM"},
        {"extensible_pcm16", std::nullopt, withFmt(test::extensibleFmtBody(WaveFormat::pcm(2, 44100, 16), 16, 0x3, 1)),
         Verdict::Plays, ""},
        {"extensible_pcm24_in_20_bits", std::nullopt,
         withFmt(test::extensibleFmtBody(WaveFormat::pcm(1, 44100, 24), 20, 0x4, 1)), Verdict::Plays, ""},
        {"extensible_float", std::nullopt, withFmt(test::extensibleFmtBody(WaveFormat::pcm(2, 48000, 32), 32, 0x3, 3)),
         Verdict::Plays, ""},
        {"six_channels", std::nullopt, test::wavFile(WaveFormat::pcm(6, 44100, 16), samples(120)), Verdict::Plays, ""},
        {"byte_rate", std::nullopt, test::wavFile(badRate, samples(64)), Verdict::Plays, ""},
        {"rate_low", std::nullopt, test::wavFile(WaveFormat::pcm(1, 50, 16), samples(64)), Verdict::Plays, ""},
        {"rate_high", std::nullopt, test::wavFile(WaveFormat::pcm(1, 384000, 16), samples(64)), Verdict::Plays, ""},
        // Taken, but not all of it is heard.
        {"three_channels", FindingCode::ChannelsNotHeard, test::wavFile(WaveFormat::pcm(3, 22050, 16), samples(60)),
         Verdict::Plays, "3 channels: only the first two are heard"},
        {"pcm64", FindingCode::SamplesNotPlayed, test::wavFile(WaveFormat::pcm(1, 22050, 64), samples(64)),
         Verdict::Plays, "64-bit PCM: DirectSound takes the buffer, but does not play it as sound"},
        {"extensible_float64", FindingCode::SamplesNotPlayed,
         withFmt(test::extensibleFmtBody(WaveFormat::pcm(1, 22050, 64), 64, 0x4, 3)), Verdict::Plays,
         "64-bit float in an extensible record: DirectSound takes the buffer, but does not play it"},
        {"rate_beyond_the_mixer", FindingCode::RateAboveMixer,
         test::wavFile(WaveFormat::pcm(1, 1000000, 16), samples(64)), Verdict::Plays,
         "1000000 Hz: the bench plays it at 768000 Hz"},
        // Refused.
        {"adpcm", FindingCode::CompressedFormat,
         withFmt(test::fmtBodyWithExtra(format(2, 1, 22050, 4), std::string(2, '\0'))), Verdict::Refused,
         "MS ADPCM, not PCM or float samples: DirectSound refuses it; re-save as 16-bit PCM"},
        {"ima_adpcm", FindingCode::CompressedFormat,
         withFmt(test::fmtBodyWithExtra(format(0x11, 1, 22050, 4), std::string(2, '\0'))), Verdict::Refused,
         "IMA ADPCM, not PCM or float samples: DirectSound refuses it; re-save as 16-bit PCM"},
        {"mp3", FindingCode::CompressedFormat,
         withFmt(test::fmtBodyWithExtra(format(0x55, 2, 44100, 0), std::string(12, '\0'))), Verdict::Refused,
         "MP3 inside a WAV, not PCM or float samples: DirectSound refuses it"},
        {"a_law", FindingCode::CompressedFormat, withFmt(test::fmtBodyWithExtra(format(6, 1, 8000, 8), "")),
         Verdict::Refused, "A-law, not PCM"},
        {"mu_law", FindingCode::CompressedFormat, withFmt(test::fmtBodyWithExtra(format(7, 1, 8000, 8), "")),
         Verdict::Refused, "mu-law, not PCM"},
        {"gsm", FindingCode::CompressedFormat,
         withFmt(test::fmtBodyWithExtra(format(0x31, 1, 8000, 0), std::string(2, '\0'))), Verdict::Refused,
         "GSM 6.10, not PCM"},
        {"extensible_ima_adpcm", FindingCode::CompressedFormat,
         withFmt(test::extensibleFmtBody(WaveFormat::pcm(1, 22050, 8), 8, 0x4, 0x11)), Verdict::Refused,
         "IMA ADPCM in an extensible record, not PCM or float samples"},
        {"12_bits", FindingCode::SampleWidth, test::wavFile(WaveFormat::pcm(1, 22050, 12), samples(60)),
         Verdict::Refused,
         "12-bit PCM, samples not in whole bytes (8, 16, 24 or 32 bits): DirectSound refuses it; re-save as 16-bit "
         "PCM"},
        {"block_align", FindingCode::BlockAlign, test::wavFile(badAlign, samples(64)), Verdict::Refused,
         "16-bit PCM, 1 channel, with a block align of 4 where it should be 2 (channels x bits / 8): DirectSound "
         "refuses it; re-save as 16-bit PCM"},
        {"rate_zero", FindingCode::NoChannelsOrRate, test::wavFile(WaveFormat::pcm(1, 0, 16), samples(64)),
         Verdict::Refused, "16-bit PCM at 0 Hz: DirectSound refuses it"},
        {"extensible_adpcm", FindingCode::CompressedFormat,
         withFmt(test::extensibleFmtBody(WaveFormat::pcm(1, 22050, 16), 16, 0x4, 2)), Verdict::Refused,
         "MS ADPCM in an extensible record, not PCM or float samples: DirectSound refuses it; re-save as 16-bit PCM"},
        {"extensible_too_long", FindingCode::ExtensibleDamaged,
         withFmt(test::extensibleFmtBody(WaveFormat::pcm(1, 22050, 16), 16, 0x4, 1, 30)), Verdict::Refused,
         "16-bit PCM in an extensible record with 30 extra bytes, more than its 22"},
        {"extensible_too_short", FindingCode::ExtensibleDamaged,
         withFmt(test::extensibleFmtBody(WaveFormat::pcm(1, 22050, 16), 16, 0x4, 1, 10)), Verdict::Refused,
         "16-bit extensible record with 10 extra bytes where it needs 22"},
        {"extensible_valid_bits_too_many", FindingCode::ExtensibleDamaged,
         withFmt(test::extensibleFmtBody(WaveFormat::pcm(1, 22050, 16), 24, 0x4, 1)), Verdict::Refused,
         "16-bit PCM in an extensible record that claims more valid bits than its samples hold"},
        {"no_data", FindingCode::ChunkMissing, RiffBuilder().fmt(mono16).build(), Verdict::Refused,
         "no \"data\" chunk"},
        {"data_2_bytes", FindingCode::DataSizeOutOfRange, test::wavFile(mono16, samples(2)), Verdict::Refused,
         "the data chunk holds 2 bytes of sound: DirectSound refuses fewer than 4"},
        {"data_past_end", FindingCode::DataPastEnd,
         RiffBuilder().fmt(mono16).data(samples(100), {.declaredSize = 1000}).build(), Verdict::Refused,
         "declares 1000 bytes but the file ends after 100"},
        // A RIFF size too small to hold the data chunk: the chunk search goes
        // on past the form's end, as on Windows, so the sound still plays.
        {"data_past_riff", std::nullopt, RiffBuilder().declaredSize(4 + 24).fmt(mono16).data(samples(64)).build(),
         Verdict::Plays, ""},
        // The reader adds the RIFF size to the form's offset (8) in 32 bits:
        // from 0xFFFFFFF8 on the end wraps round to before the first chunk.
        {"riff_size_FFFFFFFF", FindingCode::SizeFieldHidesChunks,
         RiffBuilder().declaredSize(0xFFFFFFFFu).fmt(mono16).data(samples(64)).build(), Verdict::Refused,
         "RIFF size 0xFFFFFFFF: the simulator's reader computes the file's end past 4 GB and wraps round to 7, "
         "before the first chunk; this file will not load (a writer that streams leaves this size when it is not "
         "finished); rewrite its header with the RIFF size 100 (the file's size less 8)"},
        {"riff_size_FFFFFFF8", FindingCode::SizeFieldHidesChunks,
         RiffBuilder().declaredSize(0xFFFFFFF8u).fmt(mono16).data(samples(64)).build(), Verdict::Refused,
         "RIFF size 0xFFFFFFF8: the simulator's reader computes the file's end past 4 GB and wraps "
         "round to 0, before the first chunk; this file will not load; rewrite its header"},
        {"riff_size_FFFFFFF7", FindingCode::SizeFieldWrongButPlays,
         RiffBuilder().declaredSize(0xFFFFFFF7u).fmt(mono16).data(samples(64)).build(), Verdict::Plays,
         "RIFF size 0xFFFFFFF7 says the file has 4294967295 bytes but it has 108: it plays, but from 0xFFFFFFF8 on "
         "the simulator's reader computes the file's end past 4 GB, wraps and does not load it; rewrite its header "
         "with the RIFF size 100 (the file's size less 8)"},
        {"riff_size_larger", FindingCode::SizeFieldWrongButPlays,
         RiffBuilder().declaredSize(1000).fmt(mono16).data(samples(64)).build(), Verdict::Plays,
         "RIFF size 0x000003E8 says the file has 1008 bytes but it has 108: it plays; rewrite its header with the "
         "RIFF size 100"},
        {"riff_size_zero", FindingCode::SizeFieldHidesChunks,
         RiffBuilder().declaredSize(0).fmt(mono16).data(samples(64)).build(), Verdict::Refused,
         "RIFF size 0 ends the RIFF chunk before its first chunk, so the reader finds no \"fmt \" chunk; rewrite its "
         "header with the RIFF size 100"},
        {"streaming_sizes_unset", FindingCode::SizeFieldHidesChunks,
         RiffBuilder().declaredSize(0xFFFFFFFFu).fmt(mono16).data(samples(64), {.declaredSize = 0xFFFFFFFFu}).build(),
         Verdict::Refused,
         "rewrite its header with the RIFF size 100 (the file's size less 8) and the data chunk's size 64 (the bytes "
         "after its header"},
        {"data_size_FFFFFFFF", FindingCode::DataPastEnd,
         RiffBuilder().fmt(mono16).data(samples(64), {.declaredSize = 0xFFFFFFFFu}).build(), Verdict::Refused,
         "the data chunk declares 4294967295 bytes but the file ends after 64: DirectSound refuses a buffer that "
         "large; rewrite its header with the data chunk's size 64 (the bytes after its header"},
        {"data_FFFFFFF0_before_fmt", FindingCode::SizeFieldHidesChunks,
         RiffBuilder().data(samples(64), {.declaredSize = 0xFFFFFFF0u}).fmt(mono16).build(), Verdict::Refused,
         "the \"data\" chunk at offset 12 declares 0xFFFFFFF0 bytes but the file holds 88: the reader steps over it, "
         "off the end of the file, and finds no \"fmt \" chunk; rewrite its header with the data chunk's size 88"},
        {"data_one_byte_short", FindingCode::DataPastEnd,
         RiffBuilder().fmt(mono16).data(samples(64), {.declaredSize = 65}).build(), Verdict::Refused,
         "declares 65 bytes but the file ends after 64: the module's fill fails at the end of the file"},
        {"list_FFFFFFF0_before_fmt", FindingCode::SizeFieldHidesChunks,
         RiffBuilder().chunk("LIST", "INFO", {.declaredSize = 0xFFFFFFF0u}).fmt(mono16).data(samples(64)).build(),
         Verdict::Refused,
         "the \"LIST\" chunk at offset 12 declares 0xFFFFFFF0 bytes but the file holds 100: the reader steps over it, "
         "off the end of the file, and finds no \"fmt \" chunk; give the \"LIST\" chunk at offset 12 its true size or "
         "leave it out"},
        {"list_FFFFFFFF_after_data", FindingCode::SizeFieldWrongButPlays,
         RiffBuilder().fmt(mono16).data(samples(64)).chunk("LIST", "INFO", {.declaredSize = 0xFFFFFFFFu}).build(),
         Verdict::Plays,
         "the \"LIST\" chunk at offset 108 declares 0xFFFFFFFF bytes but the file holds 4: it plays, as the reader "
         "finds what it needs before it; give the \"LIST\" chunk at offset 108 its true size or leave it out"},
        // An odd chunk last without its pad byte, counted by the RIFF size or not: nothing to fix.
        {"odd_data_last_unpadded", std::nullopt, RiffBuilder().fmt(mono16).data(samples(65), {.padded = false}).build(),
         Verdict::Plays, ""},
        {"riff_size_counts_missing_pad", std::nullopt,
         RiffBuilder().declaredSize(4 + 24 + 8 + 66).fmt(mono16).data(samples(65), {.padded = false}).build(),
         Verdict::Plays, ""},
        {"odd_list_last_unpadded", std::nullopt,
         RiffBuilder().fmt(mono16).data(samples(64)).chunk("LIST", "INFOx", {.padded = false}).build(), Verdict::Plays,
         ""},
    };
}

// What the module and the portable DirectSound do with the file: it plays if
// the reader opens it, CreateSoundBuffer takes its format and size, and the
// whole data chunk can be read.
bool modulePlays(const std::string& path) {
    // The module's own reader: a file it cannot open never gets as far as DirectSound.
    WaveFile wave;
    if (FAILED(wave.open(path.c_str()))) return false;
    LPDIRECTSOUND device = nullptr;
    // A null device GUID asks the portable DirectSound for its default device.
    if (FAILED(DirectSoundCreate(nullptr, &device, nullptr))) return false;
    DSBUFFERDESC description = {};
    description.dwSize = sizeof description;
    description.dwFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_STATIC;
    // The buffer is asked for as the module would ask for it: the data chunk's declared size, not
    // the bytes present, and the format record exactly as the reader read it. A size of 0xFFFFFFFF
    // or a format DirectSound refuses fails here.
    description.dwBufferBytes = wave.dataChunk.cksize;
    description.lpwfxFormat = wave.format;
    LPDIRECTSOUNDBUFFER buffer = nullptr;
    const bool created = SUCCEEDED(device->CreateSoundBuffer(&description, &buffer, nullptr));
    // The buffer and the device are released before the result is looked at, so both are let go
    // whether or not the buffer was made.
    if (buffer) buffer->Release();
    device->Release();
    if (!created) return false;
    // Reading the whole declared data chunk is the last step: a size that runs past the file's
    // end, as in data_one_byte_short, fails here though the buffer was made.
    std::vector<BYTE> data(wave.dataChunk.cksize);
    DWORD read = 0;
    return SUCCEEDED(wave.read(static_cast<DWORD>(data.size()), data.data(), &read));
}

// Each corpus case runs in its own fixture, with a fresh temporary folder to write the file into.
class WaveCheckTest : public testing::TestWithParam<Case> {
protected:
    // Resets the portable platform after each case so that nothing one case leaves there reaches
    // the next.
    void TearDown() override { platform::reset(); }
    test::TempDir dir;
};

TEST_P(WaveCheckTest, GivesTheReasonAndAgreesWithTheModule) {
    const Case& c = GetParam();
    // Written to disk under its case's name, since checkWave and the module's reader both work
    // from a path.
    const std::string path = dir.write(std::string(c.name) + ".wav", c.bytes).string();
    const WaveCheck check = checkWave(path);
    EXPECT_EQ(check.verdict, c.verdict) << check.reason();
    // An empty reason is found in any string, so this line tests nothing for clean files; the else
    // branch below asks for an empty reason there.
    EXPECT_NE(check.reason().find(c.reason), std::string::npos) << check.reason();
    if (c.code) {
        // A case with a code gives exactly one remark, and reason() must be that remark's text
        // word for word.
        ASSERT_EQ(check.remarks.size(), 1u) << check.reason();
        EXPECT_EQ(codeId(check.remarks[0].code), codeId(*c.code)) << check.reason();
        EXPECT_EQ(check.remarks[0].text, check.reason());
    } else {
        EXPECT_EQ(check.reason(), "") << "nothing is wrong with it";
        EXPECT_TRUE(check.remarks.empty());
    }
    // The check's verdict is held to what really happens. Plays must mean the module's reader and
    // DirectSound take the file and its data reads whole, and any other verdict must mean one of
    // those steps fails.
    EXPECT_EQ(check.verdict == Verdict::Plays, modulePlays(path));
}

// Each case becomes its own test named after the case, so a failure names the file that caused it.
INSTANTIATE_TEST_SUITE_P(Corpus, WaveCheckTest, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// A file that is not there gets Missing, a verdict apart from Refused.
TEST(WaveCheck, AMissingFileIsWhatGetsTheErrorFlagValue) {
    test::TempDir dir;
    EXPECT_EQ(checkWave((dir.path() / "nothing.wav").string()).verdict, Verdict::Missing);
}

TEST(WaveCheck, PathsResolveAsWindowsPathsFromTheWorkingFolder) {
    test::TempDir dir;
    dir.write("Sound/Kob/Engine.wav", test::wavFile(WaveFormat::pcm(1, 22050, 16), samples(64)));
    // The relative paths below start from the temporary folder while here is in scope.
    const test::WorkingDirectory here(dir.path());
    EXPECT_EQ(checkWave(".\\sound\\kob\\engine.WAV").verdict, Verdict::Plays);
    EXPECT_EQ(checkWave("sound/kob/other.wav").verdict, Verdict::Missing);
}

}  // namespace
}  // namespace kob::host
