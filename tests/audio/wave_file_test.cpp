// The module's wave file reader on generated files: the header and format
// checks, the format record, the data chunk's bytes, rewinds, and failures of
// the mmio calls underneath.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kob_platform/mmio_control.h"
#include "kob_platform/win32.h"
#include "module_fixture.h"
#include "wav_builder.h"

namespace kob::test {
namespace {

using namespace std::string_view_literals;
using platform::MmioCall;

// Each test drives the module's wave reader through the fixture's access() entry points, at three
// levels: readWaveFormat on an mmio handle the test opens itself, openWaveFile, and a WaveFile
// handled with openWave, readWave and seekWaveToData (plus readWaveData with a data chunk record
// the test makes). Test files are built in memory by RiffBuilder, written to the fixture's
// directory, and opened afresh for every case. The platform's mmio control counts open mmio files
// and can make a chosen mmio call fail, so the tests can check that failed opens leave nothing
// open and that a rewind recovers after a failed read. Out-parameters and buffers are first filled
// with marker values (this byte, noFormatYet, noHandleYet, a nonzero countRead), so a test can
// tell whether the code under test wrote them.
constexpr char untouched = '\x5A';

// Built from an alignment so the address is non-null and aligned but points at no record; it only
// marks an out-parameter the reader has not yet written.
WAVEFORMATEX* const noFormatYet = reinterpret_cast<WAVEFORMATEX*>(alignof(WAVEFORMATEX) * 16);
// Same kind of marker for the handle out-parameter: a failed openWaveFile is expected to leave it
// unchanged rather than set it to null.
const HMMIO noHandleYet = reinterpret_cast<HMMIO>(alignof(std::max_align_t) * 16);

// Copies the fixed 18-byte WAVEFORMATEX plus the cbSize extra bytes that follow it in the same
// block, so comparisons cover the extras too; for 32 extras that is 18 + 32 = 50 bytes.
std::string recordBytes(const WAVEFORMATEX* format) {
    return std::string(reinterpret_cast<const char*>(format), sizeof(WAVEFORMATEX) + format->cbSize);
}

class WaveFileTest : public ModuleFixture {
protected:
    // A WaveFile made and destroyed by the module.
    struct WaveDeleter {
        // Held so the deleter can reach destroyWaveFile; the fixture must outlive every Wave built
        // with it.
        const ModuleTestAccess* access;
        // Destroying is also what closes the WaveFile's mmio file: the tests see openMmioFileCount
        // drop on reset.
        void operator()(WaveFile* wave) const { access->destroyWaveFile(wave); }
    };
    using Wave = std::unique_ptr<WaveFile, WaveDeleter>;

    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
    // returning void.
    Wave createWave() {
        Wave wave(access().createWaveFile(), WaveDeleter{&access()});
        EXPECT_NE(wave.get(), nullptr);
        return wave;
    }

    // Returns the written path as a string so callers can pass c_str() to the char-based open
    // calls.
    std::string write(const std::string& bytes, const std::string& name = "sound.wav") {
        return dir.write(name, bytes).string();
    }

    // A WaveFile opened on the bytes; the result of open is checked by the caller.
    Wave openWave(const std::string& bytes, HRESULT* result) {
        // The Wave is returned even when the open fails, so a test can still inspect or destroy
        // it.
        Wave wave = createWave();
        *result = access().openWave(wave.get(), write(bytes).c_str());
        return wave;
    }

    // Reads lower the data chunk record's cksize, so it doubles as the count of data bytes still
    // to deliver; rewinds restore it.
    DWORD remaining(WaveFile* wave) const { return access().waveDataChunk(wave)->cksize; }

    // Reads `count` bytes into a buffer of `count` bytes first filled with `untouched`.
    struct ReadOutcome {
        HRESULT result;
        DWORD countRead;
        std::string destination;
    };
    ReadOutcome read(WaveFile* wave, DWORD count) const {
        // E_FAIL and the nonzero countRead are starting values, so a read that leaves either
        // unwritten is noticed.
        ReadOutcome outcome{E_FAIL, 0xDEADu, std::string(count, untouched)};
        // Writes into the string's own storage: the string keeps length count, and every byte
        // still equal to `untouched` was never written.
        outcome.result = access().readWave(wave, count, reinterpret_cast<BYTE*>(outcome.destination.data()),
                                           &outcome.countRead);
        return outcome;
    }

    // Bytes handed out by the read buffer before the next refill.
    static std::size_t bufferedBytes(HMMIO handle) {
        MMIOINFO info{};
        EXPECT_EQ(mmioGetInfo(handle, &info, 0), MMSYSERR_NOERROR);
        // pchEndRead - pchNext is what mmio has read into its buffer but not yet handed out.
        return static_cast<std::size_t>(info.pchEndRead - info.pchNext);
    }
    static std::size_t bufferCapacity(HMMIO handle) {
        MMIOINFO info{};
        EXPECT_EQ(mmioGetInfo(handle, &info, 0), MMSYSERR_NOERROR);
        // cchBuffer is the size of the buffer mmio allocated.
        return static_cast<std::size_t>(info.cchBuffer);
    }
};

// --- the format --------------------------------------------------------------

struct FormatCase {
    const char* name;
    std::string file;
    // Whether readWaveFormat and openWaveFile are expected to succeed; the record and position are
    // checked only then.
    bool accepted;
    std::string record;            // the whole record, when accepted
    // Left at 0 for rejected files, where the position is not checked.
    LONG positionAfter = 0;        // just past the "fmt " chunk, when accepted
};

// 2 channels, 22050 Hz, 16 bits: 4 bytes per frame.
const WaveFormat pcm = WaveFormat::pcm(2, 22050, 16);
// A non-PCM format, whose record carries a count of extra bytes after the 16-byte fields.
const WaveFormat adpcm{2, 1, 22050, 11155, 512, 4};
// Every accepted PCM record ends in a cbSize of 0, whatever the file held after the 16 bytes.
const std::string pcmRecord = pcm.bytes() + le16(0);

// Bytes 0xA0, 0xA1, ... in order, so extras that are lost or shifted change the compared record.
std::string extras(std::size_t count) {
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) bytes += static_cast<char>(0xA0 + i);
    return bytes;
}

// Shared by the readWaveFormat and openWaveFile tests, so both are held to the same accept or
// reject verdict and record.
std::vector<FormatCase> formatCases() {
    std::vector<FormatCase> cases;
    const std::string samples = toneSamples(pcm, 10);
    const auto pcmIn = [&](const std::string& body) {
        return RiffBuilder().chunk("fmt ", body).data(samples).build();
    };

    // 36 = 12 bytes of RIFF header and form type + 8 of chunk header + the 16-byte body.
    cases.push_back({"PCM, 16-byte fmt", pcmIn(fmtBody(pcm)), true, pcmRecord, 36});
    // 12 + 8 + 18 = 38: the stored cbSize of 0 is consumed with the chunk.
    cases.push_back({"PCM, 18-byte fmt with its cbSize", pcmIn(fmtBodyWithExtra(pcm, "")), true, pcmRecord, 38});
    // The body is 18 + 6 = 24 bytes, so the position is 12 + 8 + 24 = 44, and the record still has
    // cbSize 0 and no extras.
    cases.push_back({"PCM, cbSize and extras in the file are skipped", pcmIn(fmtBodyWithExtra(pcm, "abcdef")), true,
                     pcmRecord, 44});
    // A 17-byte body is padded to 18 in the file, so the ascent ends at 12 + 8 + 18 = 38, past the
    // pad byte.
    cases.push_back({"PCM, odd-sized fmt and its pad byte", pcmIn(pcm.bytes() + "x"), true, pcmRecord, 38});
    // The 50-byte body (18 + 32 extras) ends at 12 + 8 + 50 = 70, and the record holds all 32
    // extras.
    cases.push_back({"non-PCM with extra bytes", pcmIn(fmtBodyWithExtra(adpcm, extras(32))), true,
                     fmtBodyWithExtra(adpcm, extras(32)), 12 + 8 + 50});
    // A count of 0 read from the file gives the 16 bytes plus a zero count and no extras.
    cases.push_back({"non-PCM with a stored count of 0", pcmIn(fmtBodyWithExtra(adpcm, "")), true,
                     adpcm.bytes() + le16(0), 38});
    {
        // Count and extras come from the next chunk's header; the ascent returns to the fmt chunk's end.
        const std::string file =
            RiffBuilder().chunk("fmt ", adpcm.bytes()).chunk("\x04\x00zz"sv, "12345678").data(samples).build();
        // file.substr(36, 6) is the count read from "\x04\x00" (4) followed by four extra bytes:
        // "zz" and the first two bytes of that chunk's size.
        cases.push_back({"non-PCM, 16-byte fmt", file, true, adpcm.bytes() + file.substr(36, 6), 36});
    }
    {
        // The count exceeds the chunk; the extras are read on regardless.
        const std::string file = pcmIn(adpcm.bytes() + le16(10) + "ab");
        // substr(36, 12) is the 2-byte count (10) and ten extras: "ab" plus the 8-byte data chunk
        // header after it; the fmt chunk itself ends at 12 + 8 + 20 = 40.
        cases.push_back({"non-PCM, count larger than the chunk", file, true, adpcm.bytes() + file.substr(36, 12),
                         40});
    }
    {
        RiffBuilder file;
        file.chunk("JUNK", "odd").chunk("LIST", "INFOISFT" + le32(1) + "x" + '\0').chunk("fmt ", fmtBody(pcm));
        file.data(samples);
        // bodyOffset(2) is where the fmt body starts, so + 16 is its end; the 3-byte JUNK chunk's
        // pad byte must be skipped to get there.
        cases.push_back({"fmt after other chunks, one of odd size", file.build(), true, pcmRecord,
                         static_cast<LONG>(file.bodyOffset(2) + 16)});
    }
    {
        RiffBuilder file;
        // Five 8-bit mono frames make a 5-byte, padded data chunk that the search has to step over
        // to reach fmt.
        file.data(toneSamples(WaveFormat::pcm(1, 8000, 8), 5)).chunk("fmt ", fmtBody(pcm));
        cases.push_back({"fmt after an odd-sized data chunk", file.build(), true, pcmRecord,
                         static_cast<LONG>(file.endOffset())});
    }

    // Shorter than the 16 bytes a PCM record needs.
    cases.push_back({"15-byte fmt", pcmIn(pcm.bytes().substr(0, 15)), false, ""});
    cases.push_back({"empty fmt", pcmIn(""), false, ""});
    cases.push_back({"no fmt", RiffBuilder().data(samples).build(), false, ""});
    {
        // A RIFF size that is too small hides nothing: the search runs to the end of the file.
        RiffBuilder file = RiffBuilder().declaredSize(4 + 8 + 4).chunk("JUNK", "abcd").fmt(pcm);
        // Taken before the data chunk is appended, so it is the end of the fmt chunk.
        const auto fmtEnd = static_cast<LONG>(file.endOffset());
        cases.push_back({"fmt outside the RIFF's declared size", file.data(samples).build(), true, pcmRecord, fmtEnd});
    }
    // The RIFF chunk's end is its offset (8) plus its size in 32 bits: up to
    // 0xFFFFFFF7 it lies past everything, from 0xFFFFFFF8 on it wraps round
    // to before "fmt ", which is then not searched for.
    cases.push_back({"RIFF size 0xFFFFFFF7", RiffBuilder().declaredSize(0xFFFFFFF7u).fmt(pcm).data(samples).build(),
                     true, pcmRecord, 36});
    // 8 + 0xFFFFFFF8 is 0x100000000, which wraps to 0 in 32 bits; 0xFFFFFFF7 gives 0xFFFFFFFF and
    // no wrap.
    cases.push_back({"RIFF size 0xFFFFFFF8", RiffBuilder().declaredSize(0xFFFFFFF8u).fmt(pcm).data(samples).build(),
                     false, ""});
    // 8 + 0xFFFFFFFF wraps to 7, also before "fmt ".
    cases.push_back({"RIFF size 0xFFFFFFFF, as a streaming writer leaves it",
                     RiffBuilder().declaredSize(0xFFFFFFFFu).fmt(pcm).data(samples).build(), false, ""});
    cases.push_back({"RIFF form not WAVE", RiffBuilder("AVI ").fmt(pcm).data(samples).build(), false, ""});
    cases.push_back({"RIFX instead of RIFF", RiffBuilder().riffId("RIFX").fmt(pcm).data(samples).build(), false,
                     ""});
    // The file must start with the RIFF chunk itself, not find one later.
    cases.push_back({"a plain chunk first", "JUNK" + le32(4) + "abcd" + wavFile(pcm, samples), false, ""});
    cases.push_back({"empty file", "", false, ""});
    // Ten bytes: the form type stops after "WA".
    cases.push_back({"header cut short", std::string("RIFF") + le32(100) + "WA", false, ""});
    // The chunk claims 16 bytes, but only 10 are in the file.
    cases.push_back({"format bytes cut short",
                     RiffBuilder().chunk("fmt ", pcm.bytes().substr(0, 10), {.declaredSize = 16}).build(), false,
                     ""});
    // A 16-byte non-PCM body at the very end leaves no bytes for the count.
    cases.push_back({"non-PCM count missing at the end of the file", RiffBuilder().chunk("fmt ", adpcm.bytes()).build(),
                     false, ""});
    // 118 = 16 + 2 + 100, the size the stated count implies, but only 10 extras are present.
    cases.push_back({"non-PCM extras cut short",
                     RiffBuilder().chunk("fmt ", adpcm.bytes() + le16(100) + extras(10), {.declaredSize = 118}).build(),
                     false, ""});
    return cases;
}

TEST_F(WaveFileTest, ReadWaveFormatChecksTheHeaderAndCopiesTheFormat) {
    for (const auto& c : formatCases()) {
        SCOPED_TRACE(c.name);
        std::string path = write(c.file);
        // The handle is opened with MMIO_ALLOCBUF, as readWaveFormat expects a buffered handle.
        HMMIO handle = mmioOpenA(path.data(), nullptr, MMIO_ALLOCBUF | MMIO_READ);
        ASSERT_NE(handle, nullptr);
        MMCKINFO riff{};
        // Primed with the marker so a rejection shows the reader set the format to nullptr.
        WAVEFORMATEX* format = noFormatYet;
        const HRESULT result = access().readWaveFormat(handle, &riff, &format);
        if (c.accepted) {
            ASSERT_EQ(result, S_OK);
            ASSERT_NE(format, nullptr);
            EXPECT_EQ(recordBytes(format), c.record);
            // The reader must leave the handle just past the fmt chunk, whatever it read beyond
            // it.
            EXPECT_EQ(mmioSeek(handle, 0, SEEK_CUR), c.positionAfter);
            EXPECT_EQ(riff.ckid, riffChunkId);
            EXPECT_EQ(riff.fccType, waveFormType);
            // The RIFF body starts after its 8-byte id and size.
            EXPECT_EQ(riff.dwDataOffset, 8u);
            // Released with std::free, so the reader must allocate the record with malloc or a
            // matching allocator.
            std::free(format);
        } else {
            EXPECT_EQ(result, E_FAIL);
            EXPECT_EQ(format, nullptr);
        }
        mmioClose(handle, 0);
    }
}

// Reuses every format case: a rejection must close the handle it opened, leave the handle output
// as it was, and null the format.
TEST_F(WaveFileTest, OpenWaveFileLeavesNothingOpenWhenItFails) {
    for (const auto& c : formatCases()) {
        SCOPED_TRACE(c.name);
        HMMIO handle = noHandleYet;
        WAVEFORMATEX* format = noFormatYet;
        MMCKINFO riff{};
        const HRESULT result = access().openWaveFile(write(c.file).c_str(), &handle, &format, &riff);
        if (c.accepted) {
            ASSERT_EQ(result, S_OK);
            EXPECT_NE(handle, noHandleYet);
            // The only open mmio file is the returned handle.
            EXPECT_EQ(platform::openMmioFileCount(), 1u);
            ASSERT_NE(format, nullptr);
            EXPECT_EQ(recordBytes(format), c.record);
            mmioClose(handle, 0);
            std::free(format);
        } else {
            EXPECT_EQ(result, E_FAIL);
            EXPECT_EQ(handle, noHandleYet);
            EXPECT_EQ(format, nullptr);
            EXPECT_EQ(platform::openMmioFileCount(), 0u);
        }
    }
}

// Unlike a rejected format, a missing file leaves even the format output unwritten.
TEST_F(WaveFileTest, OpenWaveFileOnAMissingFileTouchesNothing) {
    HMMIO handle = noHandleYet;
    WAVEFORMATEX* format = noFormatYet;
    MMCKINFO riff{};
    const std::string path = (dir.path() / "missing.wav").string();
    EXPECT_EQ(access().openWaveFile(path.c_str(), &handle, &format, &riff), E_FAIL);
    EXPECT_EQ(handle, noHandleYet);
    EXPECT_EQ(format, noFormatYet);
    EXPECT_EQ(platform::openMmioFileCount(), 0u);
}

// The ascent out of the fmt chunk failing turns a valid file into a failed open that closes the
// file.
TEST_F(WaveFileTest, FailedAscentOutOfFmtFailsTheOpen) {
    platform::failMmioCall(MmioCall::Ascend);
    HMMIO handle = noHandleYet;
    WAVEFORMATEX* format = noFormatYet;
    MMCKINFO riff{};
    const std::string path = write(wavFile(pcm, toneSamples(pcm, 10)));
    EXPECT_EQ(access().openWaveFile(path.c_str(), &handle, &format, &riff), E_FAIL);
    EXPECT_EQ(handle, noHandleYet);
    EXPECT_EQ(format, nullptr);
    EXPECT_EQ(platform::openMmioFileCount(), 0u);
}

// --- opening a WaveFile --------------------------------------------------------

TEST_F(WaveFileTest, OpenLeavesTheFileReadyAtItsData) {
    const std::string samples = toneSamples(pcm, 1000);
    RiffBuilder file;
    // Chunk 3 is the data chunk, after JUNK, fmt and LIST; the trailing cue chunk must not be
    // picked up.
    file.chunk("JUNK", "abc").fmt(pcm).chunk("LIST", "INFO").data(samples).chunk("cue ", "xyz");
    HRESULT result = E_FAIL;
    Wave wave = openWave(file.build(), &result);
    ASSERT_EQ(result, S_OK);
    EXPECT_NE(access().waveHandle(wave.get()), nullptr);
    ASSERT_NE(access().waveFormat(wave.get()), nullptr);
    EXPECT_EQ(recordBytes(access().waveFormat(wave.get())), pcmRecord);
    const MMCKINFO& data = *access().waveDataChunk(wave.get());
    EXPECT_EQ(data.ckid, dataChunkId);
    EXPECT_EQ(data.cksize, samples.size());
    EXPECT_EQ(data.dwDataOffset, file.bodyOffset(3));
    // The open leaves the file positioned at the first data byte.
    EXPECT_EQ(mmioSeek(access().waveHandle(wave.get()), 0, SEEK_CUR), static_cast<LONG>(file.bodyOffset(3)));
    EXPECT_EQ(access().waveRiffChunk(wave.get())->dwDataOffset, 8u);
    EXPECT_EQ(platform::openMmioFileCount(), 1u);
    // Destroying the WaveFile closes its file.
    wave.reset();
    EXPECT_EQ(platform::openMmioFileCount(), 0u);
}

TEST_F(WaveFileTest, NewWaveFileIsEmpty) {
    Wave wave = createWave();
    EXPECT_EQ(access().waveHandle(wave.get()), nullptr);
    EXPECT_EQ(access().waveFormat(wave.get()), nullptr);
}

// Failures before the format close everything; failures after it keep the handle and format, and
// destruction still closes them.
TEST_F(WaveFileTest, OpenFailingBeforeOrAfterTheFormatLeavesTheStatesListed) {
    const std::string samples = toneSamples(pcm, 10);
    struct Case {
        const char* name;
        std::optional<std::string> file;  // none: the file is missing
        bool staysOpen;
    };
    const std::vector<Case> cases = {
        {"missing file", std::nullopt, false},
        {"not a WAV file", std::string("plain text, no RIFF"), false},
        {"no data chunk", RiffBuilder().fmt(pcm).chunk("LIST", "INFO").build(), true},
        {"data header cut short", RiffBuilder().fmt(pcm).raw("da").build(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Another open file shows that destroying this one closes only its own.
        Wave other = createWave();
        // This second open file is counted in every check below, so each case expects one more
        // than it opens itself.
        ASSERT_EQ(access().openWave(other.get(), write(wavFile(pcm, samples), "other.wav").c_str()), S_OK);

        Wave wave = createWave();
        const std::string path = c.file ? write(*c.file) : (dir.path() / "missing.wav").string();
        EXPECT_EQ(access().openWave(wave.get(), path.c_str()), E_FAIL);
        if (c.staysOpen) {
            EXPECT_NE(access().waveHandle(wave.get()), nullptr);
            ASSERT_NE(access().waveFormat(wave.get()), nullptr);
            EXPECT_EQ(recordBytes(access().waveFormat(wave.get())), pcmRecord);
            EXPECT_EQ(platform::openMmioFileCount(), 2u);
            // The rewind finds no data chunk either, so a WaveFile left in this state cannot be
            // read.
            EXPECT_EQ(access().seekWaveToData(wave.get()), E_FAIL) << "a later rewind fails the same way";
        } else {
            EXPECT_EQ(access().waveHandle(wave.get()), nullptr);
            EXPECT_EQ(access().waveFormat(wave.get()), nullptr);
            EXPECT_EQ(platform::openMmioFileCount(), 1u);
        }
        wave.reset();
        EXPECT_EQ(platform::openMmioFileCount(), 1u);
        other.reset();
        EXPECT_EQ(platform::openMmioFileCount(), 0u);
    }
}

TEST_F(WaveFileTest, FailedSeekFailsTheRewindAndKeepsTheFileOpen) {
    const std::string samples = toneSamples(pcm, 100);
    HRESULT result = E_FAIL;
    Wave wave = openWave(wavFile(pcm, samples), &result);
    ASSERT_EQ(result, S_OK);
    // A partial read first, so the rewind has a position to undo.
    read(wave.get(), 50);
    platform::failMmioCall(MmioCall::Seek);
    EXPECT_EQ(access().seekWaveToData(wave.get()), E_FAIL);
    EXPECT_EQ(platform::openMmioFileCount(), 1u);
    // The failed seek applies to one call here: the second rewind succeeds and the whole data is
    // read again.
    ASSERT_EQ(access().seekWaveToData(wave.get()), S_OK);
    EXPECT_EQ(read(wave.get(), static_cast<DWORD>(samples.size())).destination, samples);
}

// --- reading the data ----------------------------------------------------------

struct DataLayout {
    const char* name;
    WaveFormat format;
    std::uint32_t frames;
    // Builds a file from the format and samples; the captureless lambdas below convert to this
    // pointer.
    std::string (*build)(const WaveFormat& format, const std::string& samples);
};

const std::vector<DataLayout> dataLayouts = {
    {"plain 16-bit stereo", WaveFormat::pcm(2, 22050, 16), 7000,
     [](const WaveFormat& f, const std::string& s) { return wavFile(f, s); }},
    {"odd-sized 8-bit data between other chunks", WaveFormat::pcm(1, 8000, 8), 20001,
     [](const WaveFormat& f, const std::string& s) {
         return RiffBuilder().chunk("JUNK", "odd").fmt(f).data(s).chunk("LIST", "INFO").build();
     }},
    {"data before fmt", WaveFormat::pcm(1, 11025, 16), 5000,
     [](const WaveFormat& f, const std::string& s) { return RiffBuilder().data(s).fmt(f).build(); }},
    {"tiny data", WaveFormat::pcm(1, 8000, 8), 3,
     [](const WaveFormat& f, const std::string& s) { return wavFile(f, s); }},
};

TEST_F(WaveFileTest, ReadsDeliverTheDataChunkInPiecesOfAnySize) {
    for (const auto& layout : dataLayouts) {
        const std::string samples = toneSamples(layout.format, layout.frames);
        const auto size = static_cast<DWORD>(samples.size());
        // Pieces of one byte, an odd size, sizes on each side of 8192, the whole size and one byte
        // more than the chunk holds.
        for (DWORD piece : {DWORD{1}, DWORD{7}, DWORD{8191}, DWORD{8192}, DWORD{8193}, size, size + 1}) {
            SCOPED_TRACE(std::string(layout.name) + ", pieces of " + std::to_string(piece));
            HRESULT result = E_FAIL;
            Wave wave = openWave(layout.build(layout.format, samples), &result);
            ASSERT_EQ(result, S_OK);
            ASSERT_EQ(remaining(wave.get()), size);
            std::string delivered;
            while (delivered.size() < samples.size()) {
                const ReadOutcome outcome = read(wave.get(), piece);
                ASSERT_EQ(outcome.result, S_OK);
                // The last piece gets what remains: 28000 bytes of 16-bit stereo in pieces of 8192
                // come as 8192, 8192, 8192, then 3424.
                const DWORD expected = std::min<DWORD>(piece, size - static_cast<DWORD>(delivered.size()));
                ASSERT_EQ(outcome.countRead, expected);
                delivered += outcome.destination.substr(0, outcome.countRead);
                // Bytes past countRead in the buffer must stay untouched.
                EXPECT_EQ(outcome.destination.substr(outcome.countRead), std::string(piece - expected, untouched));
                EXPECT_EQ(remaining(wave.get()), size - delivered.size());
            }
            EXPECT_EQ(delivered, samples);
            // Once the data is used up a read succeeds with 0 bytes and writes nothing.
            const ReadOutcome after = read(wave.get(), 10);
            EXPECT_EQ(after.result, S_OK);
            EXPECT_EQ(after.countRead, 0u);
            EXPECT_EQ(after.destination, std::string(10, untouched));
        }
    }
}

TEST_F(WaveFileTest, ReadOfMoreThanRemainsDeliversTheRest) {
    const std::string samples = toneSamples(pcm, 1000);  // 4000 bytes
    HRESULT result = E_FAIL;
    Wave wave = openWave(wavFile(pcm, samples), &result);
    ASSERT_EQ(result, S_OK);
    ASSERT_EQ(read(wave.get(), 2500).countRead, 2500u);
    // Asking for far more than remains delivers only the 1500 left, with no error.
    const ReadOutcome rest = read(wave.get(), 100000);
    EXPECT_EQ(rest.result, S_OK);
    EXPECT_EQ(rest.countRead, 1500u);
    EXPECT_EQ(rest.destination.substr(0, 1500), samples.substr(2500));
    // Nothing is written past the 1500 bytes delivered.
    EXPECT_EQ(rest.destination.find_first_not_of(untouched, 1500), std::string::npos);
    EXPECT_EQ(remaining(wave.get()), 0u);
}

TEST_F(WaveFileTest, ReadOfNothingSucceedsAndChangesNothing) {
    const std::string samples = toneSamples(pcm, 100);
    HRESULT result = E_FAIL;
    Wave wave = openWave(wavFile(pcm, samples), &result);
    ASSERT_EQ(result, S_OK);
    read(wave.get(), 10);
    // A zero-byte read must neither fail nor move the position or cksize.
    const ReadOutcome none = read(wave.get(), 0);
    EXPECT_EQ(none.result, S_OK);
    EXPECT_EQ(none.countRead, 0u);
    EXPECT_EQ(remaining(wave.get()), samples.size() - 10);
    EXPECT_EQ(read(wave.get(), 10).destination, samples.substr(10, 10));
}

// readWaveData takes its limit from the record's cksize, not from the data on disk.
TEST_F(WaveFileTest, ReadIsBoundedByTheRecordNotTheFile) {
    const std::string samples = toneSamples(pcm, 100);
    HMMIO handle = nullptr;
    WAVEFORMATEX* format = nullptr;
    MMCKINFO riff{};
    ASSERT_EQ(access().openWaveFile(write(wavFile(pcm, samples)).c_str(), &handle, &format, &riff), S_OK);
    MMCKINFO data{};
    data.ckid = dataChunkId;
    // MMIO_FINDCHUNK searches within the RIFF chunk for the data id and leaves the file at the
    // data body.
    ASSERT_EQ(mmioDescend(handle, &data, &riff, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
    // Lowered to 30 of the 400 bytes present, so only 30 may be read.
    data.cksize = 30;
    std::string destination(100, untouched);
    DWORD countRead = 0;
    EXPECT_EQ(access().readWaveData(handle, 100, reinterpret_cast<BYTE*>(destination.data()), &data, &countRead),
              S_OK);
    EXPECT_EQ(countRead, 30u);
    EXPECT_EQ(data.cksize, 0u);
    EXPECT_EQ(destination, samples.substr(0, 30) + std::string(70, untouched));
    mmioClose(handle, 0);
    std::free(format);
}

TEST_F(WaveFileTest, RewindStartsAgainAtTheFirstDataByte) {
    const std::string samples = toneSamples(WaveFormat::pcm(1, 8000, 8), 12345);
    const auto size = static_cast<DWORD>(samples.size());
    // From no read, through part reads, to reading all the data and asking for 50 more.
    for (DWORD readBefore : {DWORD{0}, DWORD{1}, DWORD{8192}, size - 1, size, size + 50}) {
        SCOPED_TRACE("read before: " + std::to_string(readBefore));
        HRESULT result = E_FAIL;
        Wave wave = openWave(RiffBuilder().fmt(WaveFormat::pcm(1, 8000, 8)).data(samples).chunk("JUNK", "x").build(),
                             &result);
        ASSERT_EQ(result, S_OK);
        read(wave.get(), readBefore);
        ASSERT_EQ(access().seekWaveToData(wave.get()), S_OK);
        // The rewind restores the full cksize as well as the position.
        EXPECT_EQ(remaining(wave.get()), size);
        const ReadOutcome whole = read(wave.get(), size);
        EXPECT_EQ(whole.result, S_OK);
        EXPECT_EQ(whole.destination, samples);
    }
}

TEST_F(WaveFileTest, DataRunningPastTheEndOfTheFile) {
    const WaveFormat mono8 = WaveFormat::pcm(1, 8000, 8);
    const std::string present = toneSamples(mono8, 600);
    // The data chunk claims 1000 bytes but only 600 follow.
    const std::string file = RiffBuilder().fmt(mono8).data(present, {.declaredSize = 1000}).build();
    struct Case {
        DWORD request;
        DWORD remainingAfter;
    };
    // A failed read still lowers cksize by the amount asked, capped at 1000, though only 600 bytes
    // existed: 800 leaves 200, 601 leaves 399.
    for (const Case c : {Case{1000, 0}, Case{5000, 0}, Case{800, 200}, Case{601, 399}}) {
        SCOPED_TRACE("request " + std::to_string(c.request));
        HRESULT result = E_FAIL;
        Wave wave = openWave(file, &result);
        ASSERT_EQ(result, S_OK);
        ASSERT_EQ(remaining(wave.get()), 1000u);

        const ReadOutcome failed = read(wave.get(), c.request);
        EXPECT_EQ(failed.result, E_FAIL);
        EXPECT_EQ(failed.countRead, 0u);
        // countRead is 0, yet the 600 bytes present have been copied into the buffer.
        EXPECT_EQ(failed.destination.substr(0, 600), present) << "the bytes before the end are copied";
        EXPECT_EQ(failed.destination.find_first_not_of(untouched, 600), std::string::npos);
        EXPECT_EQ(remaining(wave.get()), c.remainingAfter);

        const ReadOutcome next = read(wave.get(), 10);
        // With cksize at 0 the next read is the ordinary end of data; otherwise it hits the end of
        // the file again.
        if (c.remainingAfter == 0) {
            EXPECT_EQ(next.result, S_OK);
            EXPECT_EQ(next.countRead, 0u);
        } else {
            EXPECT_EQ(next.result, E_FAIL);
        }

        // The rewind recovers from every one of these states.
        ASSERT_EQ(access().seekWaveToData(wave.get()), S_OK);
        const ReadOutcome again = read(wave.get(), 600);
        EXPECT_EQ(again.result, S_OK);
        EXPECT_EQ(again.destination, present);
    }
}

// --- mmio failures during a read ----------------------------------------------

TEST_F(WaveFileTest, ReadFailuresOfTheBufferCalls) {
    // 2.4 MB: several refills even of the largest read buffer (1 MiB).
    const std::string samples = toneSamples(pcm, 600000);
    // 600000 frames of 4 bytes make 2400000 bytes.
    const auto size = static_cast<DWORD>(samples.size());
    struct Case {
        const char* name;
        MmioCall call;
        // How many calls of that kind succeed before the one that fails.
        int successesFirst;
        // Bytes copied before the failure, from what the buffer held at the start and its capacity.
        std::size_t (*copied)(std::size_t buffered, std::size_t capacity, std::size_t count);
        // Whether the failed read still leaves cksize at 0 rather than at the full size.
        bool cksizeLowered;
    };
    const std::vector<Case> cases = {
        {"mmioGetInfo fails", MmioCall::GetInfo, 0, [](std::size_t, std::size_t, std::size_t) -> std::size_t { return 0; },
         false},
        {"first mmioAdvance fails", MmioCall::Advance, 0,
         [](std::size_t buffered, std::size_t, std::size_t) { return buffered; }, true},
        {"second mmioAdvance fails", MmioCall::Advance, 1,
         [](std::size_t buffered, std::size_t capacity, std::size_t) { return buffered + capacity; }, true},
        {"mmioSetInfo fails", MmioCall::SetInfo, 0,
         [](std::size_t, std::size_t, std::size_t count) { return count; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HRESULT result = E_FAIL;
        Wave wave = openWave(wavFile(pcm, samples), &result);
        ASSERT_EQ(result, S_OK);
        const HMMIO handle = access().waveHandle(wave.get());
        // Measured after the open and before any fault is set, from the state the read will start
        // with.
        const std::size_t copied = c.copied(bufferedBytes(handle), bufferCapacity(handle), size);
        if (c.call == MmioCall::Advance) {
            // If the buffered bytes already covered the read, the failing mmioAdvance would never
            // be called.
            ASSERT_LT(copied, size) << "the failure must fall inside the read";
        }

        platform::failMmioCall(c.call, 1, c.successesFirst);
        const ReadOutcome failed = read(wave.get(), size);
        EXPECT_EQ(failed.result, E_FAIL);
        EXPECT_EQ(failed.countRead, 0u);
        EXPECT_EQ(failed.destination.substr(0, copied), samples.substr(0, copied));
        EXPECT_EQ(failed.destination.find_first_not_of(untouched, copied), std::string::npos);
        EXPECT_EQ(remaining(wave.get()), c.cksizeLowered ? 0u : size);

        // A rewind gives the whole sound again.
        platform::clearMmioFaults();
        ASSERT_EQ(access().seekWaveToData(wave.get()), S_OK);
        const ReadOutcome whole = read(wave.get(), size);
        EXPECT_EQ(whole.result, S_OK);
        EXPECT_EQ(whole.destination, samples);
    }
}

// A WaveFile that never opened a file must not close another WaveFile's file when destroyed.
TEST_F(WaveFileTest, DestroyingAWaveFileThatNeverOpenedClosesNothing) {
    HRESULT result = E_FAIL;
    Wave open = openWave(wavFile(pcm, toneSamples(pcm, 10)), &result);
    ASSERT_EQ(result, S_OK);
    Wave never = createWave();
    never.reset();
    EXPECT_EQ(platform::openMmioFileCount(), 1u);
    // The open WaveFile is still usable after the other's destruction.
    EXPECT_EQ(access().seekWaveToData(open.get()), S_OK);
}

}  // namespace
}  // namespace kob::test
