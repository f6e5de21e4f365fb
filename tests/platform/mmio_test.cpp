// The portable mmio calls: buffered reading, seeking, chunk descent and
// ascent, the read buffer handed out and taken back, and injected failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kob_platform/control.h"
#include "kob_platform/mmio_control.h"
#include "kob_platform/win32.h"
#include "temp_dir.h"
#include "wav_builder.h"

namespace kob::test {
namespace {

using platform::MmioCall;

constexpr DWORD readFlags = MMIO_ALLOCBUF | MMIO_READ;

// Bytes whose pattern does not repeat at any power of two, so a byte read
// from the wrong place shows.
std::string patternBytes(std::size_t count) {
    std::string bytes(count, '\0');
    // Each byte is (i * 7 + i / 251) % 256, so byte 0 is 0 and byte 256 is (1792 + 1) % 256 = 1.
    // Offsets that lie a power of two apart therefore hold different values, and a read from a
    // shifted place fails the comparison.
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) % 256);
    return bytes;
}

class Mmio : public ::testing::Test {
protected:
    // Resetting before and after each test stops handles left open and failure plans armed in one
    // test from reaching the next. ResetClosesFilesLeftOpen shows that reset closes open handles,
    // which is why several tests end without mmioClose.
    void SetUp() override { platform::reset(); }
    void TearDown() override { platform::reset(); }

    // Every call writes to the same file.bin in the test's folder, replacing what an earlier call
    // wrote. mmioOpenA takes a writable char pointer, so the path is kept in a member and its
    // data() is passed. A failed open is only an EXPECT, so the test goes on with a null handle.
    HMMIO open(const std::string& bytes) {
        path_ = dir.write("file.bin", bytes).string();
        HMMIO handle = mmioOpenA(path_.data(), nullptr, readFlags);
        EXPECT_NE(handle, nullptr) << path_;
        return handle;
    }

    // A seek of 0 from the current position reports the position without moving it. In the failure
    // tests this counts as a seek call, which is why the seek case there reads the position
    // another way.
    static LONG position(HMMIO handle) { return mmioSeek(handle, 0, SEEK_CUR); }

    // The string is sized for the request and then cut to what mmioRead returned, with -1 cut to
    // empty. A loop that stops on an empty result therefore stops both at the end of the file and
    // on a refused read.
    static std::string read(HMMIO handle, LONG count) {
        std::string bytes(static_cast<std::size_t>(count), '\0');
        const LONG got = mmioRead(handle, bytes.data(), count);
        bytes.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
        return bytes;
    }

    TempDir dir;

private:
    std::string path_;
};

// --- opening and closing ---------------------------------------------------

TEST_F(Mmio, OpenRefusesWhatItCannotRead) {
    const std::string folder = dir.path().string();
    std::string missing = (dir.path() / "missing.wav").string();
    std::string existing = dir.write("present.wav", "RIFF").string();
    struct Case {
        const char* name;
        const char* path;
        DWORD flags;
    };
    const std::vector<Case> cases = {
        {"missing file", missing.c_str(), readFlags},
        {"folder", folder.c_str(), readFlags},
        {"no name", nullptr, readFlags},
        {"opened for writing", existing.c_str(), readFlags | 0x00000001u},
        {"created", existing.c_str(), readFlags | 0x00001000u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MMIOINFO info{};
        // The path is const_cast because mmioOpenA takes a non-const pointer. A record is passed
        // so that the failure code lands in wErrorRet, and every case must leave that code nonzero
        // and no file counted open.
        EXPECT_EQ(mmioOpenA(const_cast<LPSTR>(c.path), &info, c.flags), nullptr);
        EXPECT_NE(info.wErrorRet, 0u);
        EXPECT_EQ(platform::openMmioFileCount(), 0u);
    }
}

TEST_F(Mmio, OpenTakesWindowsSeparatorsAndStartsAtTheFirstByte) {
    // The file sits in a subfolder, so replacing each '/' with '\\' makes the open map Windows
    // separators to real folders.
    std::string path = dir.write("sub/file.bin", "abc").string();
    for (char& c : path)
        if (c == '/') c = '\\';
    HMMIO handle = mmioOpenA(path.data(), nullptr, readFlags);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(position(handle), 0);
    EXPECT_EQ(read(handle, 3), "abc");
}

TEST_F(Mmio, ClosedHandleIsRefusedEverywhere) {
    // The file is a 12-byte RIFF header with size 4 and form type WAVE. After mmioClose the handle
    // value is stale, and the calls below must recognise it as such.
    HMMIO handle = open(std::string("RIFF") + le32(4) + "WAVE");
    EXPECT_EQ(platform::openMmioFileCount(), 1u);
    EXPECT_EQ(mmioClose(handle, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(platform::openMmioFileCount(), 0u);

    char byte = 0;
    MMIOINFO info{};
    MMCKINFO chunk{};
    // Calls that return a count or position refuse with -1, and calls that return an MMRESULT
    // refuse with MMSYSERR_INVALHANDLE. A second close and a close of null are refused the same
    // way.
    EXPECT_EQ(mmioClose(handle, 0), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(mmioRead(handle, &byte, 1), -1);
    EXPECT_EQ(mmioSeek(handle, 0, SEEK_SET), -1);
    EXPECT_EQ(mmioDescend(handle, &chunk, nullptr, 0), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(mmioAscend(handle, &chunk, 0), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(mmioGetInfo(handle, &info, 0), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(mmioSetInfo(handle, &info, 0), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(mmioAdvance(handle, &info, MMIO_READ), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(mmioClose(nullptr, 0), MMSYSERR_INVALHANDLE);
}

TEST_F(Mmio, ResetClosesFilesLeftOpen) {
    // Both opens use the same path, and the first handle is never closed before the second open.
    open("one");
    open("two");
    EXPECT_EQ(platform::openMmioFileCount(), 2u);
    platform::reset();
    EXPECT_EQ(platform::openMmioFileCount(), 0u);
}

// --- reading and seeking ---------------------------------------------------

TEST_F(Mmio, ReadsDeliverTheFileInOrderAcrossBufferRefills) {
    struct Case {
        std::size_t fileSize;
        LONG piece;
    };
    // The pieces 8191, 8192 and 8193 sit either side of 8192 bytes. A piece of 65536 asks for more
    // than the whole file, and the empty file must deliver nothing at once.
    const std::vector<Case> cases = {{0, 16},     {100, 100},    {100, 1000},   {20000, 1},
                                     {20000, 7},  {20000, 8191}, {20000, 8192}, {20000, 8193},
                                     {20000, 20000}, {20000, 65536}};
    for (const auto& c : cases) {
        SCOPED_TRACE("file " + std::to_string(c.fileSize) + " in pieces of " + std::to_string(c.piece));
        const std::string bytes = patternBytes(c.fileSize);
        HMMIO handle = open(bytes);
        std::string delivered;
        // A piece is read again until one comes back empty, so the loop ends at the end of the
        // file. Each piece may be shorter than asked, but never longer.
        for (std::string piece = read(handle, c.piece); !piece.empty(); piece = read(handle, c.piece)) {
            ASSERT_LE(piece.size(), static_cast<std::size_t>(c.piece));
            delivered += piece;
        }
        EXPECT_EQ(delivered, bytes);
        // After the whole file has been read, the position is exactly the file size. A read of
        // zero bytes there returns 0 rather than -1.
        EXPECT_EQ(position(handle), static_cast<LONG>(c.fileSize));
        EXPECT_EQ(mmioRead(handle, delivered.data(), 0), 0);
        mmioClose(handle, 0);
    }
}

TEST_F(Mmio, ReadRefusesNegativeCountsAndMissingDestinations) {
    HMMIO handle = open("abcdef");
    char byte = 0;
    // Both refusals must return -1 without moving the position, which stays at 0 afterwards.
    EXPECT_EQ(mmioRead(handle, &byte, -1), -1);
    EXPECT_EQ(mmioRead(handle, nullptr, 3), -1);
    EXPECT_EQ(position(handle), 0);
}

TEST_F(Mmio, SeekMovesFromEachOriginInsideAndOutsideTheBuffer) {
    const std::string bytes = patternBytes(20000);
    struct Case {
        const char* name;
        LONG readFirst;
        LONG offset;
        int origin;
        LONG expected;  // -1: refused, position unchanged
    };
    // The cases cover the "set" origin both inside and past what the first read left buffered.
    // "current, back" moves from 9000 to 500, and "past the end" lands at 20005 in a 20000-byte
    // file and is allowed. The last three cases must be refused.
    const std::vector<Case> cases = {
        {"set, inside the buffer", 100, 50, SEEK_SET, 50},
        {"set, past the buffer", 100, 15000, SEEK_SET, 15000},
        {"set, to the start", 9000, 0, SEEK_SET, 0},
        {"current, forward", 100, 20, SEEK_CUR, 120},
        {"current, back", 9000, -8500, SEEK_CUR, 500},
        {"current, nowhere", 37, 0, SEEK_CUR, 37},
        {"end", 0, -10, SEEK_END, 19990},
        {"end exactly", 0, 0, SEEK_END, 20000},
        {"past the end", 0, 5, SEEK_END, 20005},
        {"before the start", 100, -101, SEEK_CUR, -1},
        {"negative absolute", 0, -1, SEEK_SET, -1},
        {"unknown origin", 10, 0, 7, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HMMIO handle = open(bytes);
        read(handle, c.readFirst);
        EXPECT_EQ(mmioSeek(handle, c.offset, c.origin), c.expected);
        // A refused seek leaves the position where the first read put it. Otherwise the position
        // is the expected one.
        const LONG now = c.expected == -1 ? c.readFirst : c.expected;
        EXPECT_EQ(position(handle), now);
        // The min keeps substr from throwing: for "past the end", now is 20005, the min gives
        // 20000 and substr gives "". The read there must therefore deliver nothing.
        EXPECT_EQ(read(handle, 5), bytes.substr(std::min<std::size_t>(now, bytes.size()), 5));
        mmioClose(handle, 0);
    }
}

// --- chunks ----------------------------------------------------------------

TEST_F(Mmio, DescendWithoutFlagsReadsTheHeaderHere) {
    struct Case {
        const char* name;
        std::string bytes;
        MMRESULT result;
        FOURCC ckid;
        DWORD cksize;
        FOURCC fccType;
        LONG positionAfter;
    };
    // For the RIFF form, the size is 14: 4 for WAVE, 8 for the abcd header and 2 for its body.
    // Position 12 is the 8-byte header plus the form type, while a plain chunk stops at 8 with
    // fccType 0. A header of only 6 bytes is not found, and the position goes back to 0.
    const std::vector<Case> cases = {
        {"RIFF form", RiffBuilder("WAVE").chunk("abcd", "xy").build(), MMSYSERR_NOERROR, FOURCC_RIFF, 14,
         mmioFOURCC('W', 'A', 'V', 'E'), 12},
        {"LIST form", std::string("LIST") + le32(4) + "INFO", MMSYSERR_NOERROR, FOURCC_LIST, 4,
         mmioFOURCC('I', 'N', 'F', 'O'), 12},
        {"plain chunk", std::string("abcd") + le32(5) + "hello", MMSYSERR_NOERROR, mmioFOURCC('a', 'b', 'c', 'd'),
         5, 0, 8},
        {"header cut short", std::string("abcd") + "\x05\0", MMIOERR_CHUNKNOTFOUND, 0, 0, 0, 0},
        // The missing bytes of a form type read as 0; the position is past where it would be.
        {"form type cut short", std::string("RIFF") + le32(4) + "WA", MMSYSERR_NOERROR, FOURCC_RIFF, 4,
         mmioFOURCC('W', 'A', '\0', '\0'), 12},
        {"empty file", "", MMIOERR_CHUNKNOTFOUND, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HMMIO handle = open(c.bytes);
        MMCKINFO chunk{};
        // ASSERT here stops a case whose result differs before its position and fields are
        // checked.
        ASSERT_EQ(mmioDescend(handle, &chunk, nullptr, 0), c.result);
        EXPECT_EQ(position(handle), c.positionAfter);
        if (c.result == MMSYSERR_NOERROR) {
            EXPECT_EQ(chunk.ckid, c.ckid);
            EXPECT_EQ(chunk.cksize, c.cksize);
            EXPECT_EQ(chunk.fccType, c.fccType);
            EXPECT_EQ(chunk.dwDataOffset, 8u);  // the form type, for RIFF and LIST
        }
        mmioClose(handle, 0);
    }
}

TEST_F(Mmio, FindChunkSearchesForwardToTheEndOfTheFile) {
    const std::string info = std::string("INFO") + "INAM" + le32(3) + "abc" + '\0';
    struct Case {
        const char* name;
        RiffBuilder file;
        const char* wanted;
        bool withParent;
        std::optional<std::size_t> foundChunk;  // index in the builder, or not found
        // When not found: the last chunk stepped over, and where the next header would be.
        const char* lastSeen = "";
        LONG failedAt = 0;
    };
    // In "missing", the fmt chunk ends at 12 + 8 + 16 = 36. The 16-byte LIST in "inside a LIST
    // only" is stepped over whole, so the search never looks inside it: data then ends at 36 + 8 +
    // 1 + pad 1 = 46. In the last case, the JUNK body at 20 claims 1000 bytes, so the search stops
    // at 1020, past the end of the file.
    const std::vector<Case> cases = {
        {"first chunk", RiffBuilder().chunk("fmt ", "0123456789abcdef").chunk("data", "xy"), "fmt ", true, 0},
        {"after an odd-sized chunk and its pad byte",
         RiffBuilder().chunk("JUNK", "odd").chunk("data", "samples"), "data", true, 1},
        {"after several chunks",
         RiffBuilder().chunk("JUNK", "").chunk("LIST", info).chunk("fact", "1234").chunk("data", "z"), "data", true,
         3},
        {"an odd-sized chunk itself", RiffBuilder().chunk("abcd", "12345").chunk("data", "z"), "abcd", true, 0},
        {"missing", RiffBuilder().chunk("fmt ", "0123456789abcdef"), "data", true, std::nullopt, "fmt ", 36},
        // The parent's size bounds nothing once the search has started inside it.
        {"past the parent's declared end",
         RiffBuilder().declaredSize(4 + 8 + 2).chunk("JUNK", "ab").chunk("data", "samples"), "data", true, 1},
        {"header straddling the parent's end",
         RiffBuilder().declaredSize(4 + 8 + 2 + 4).chunk("JUNK", "ab").chunk("data", "samples"), "data", true, 1},
        {"past the declared end without a parent",
         RiffBuilder().declaredSize(4 + 8 + 2).chunk("JUNK", "ab").chunk("data", "samples"), "data", false, 1},
        {"inside a LIST only", RiffBuilder().chunk("LIST", info).chunk("data", "z"), "INAM", true, std::nullopt,
         "data", 46},
        {"declared size running past the file",
         RiffBuilder().chunk("JUNK", "ab", {.declaredSize = 1000}).chunk("data", "z"), "data", true, std::nullopt,
         "JUNK", 20 + 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case first descends into the RIFF form, leaving the position at 12. The search
        // starts from there.
        HMMIO handle = open(c.file.build());
        MMCKINFO riff{};
        ASSERT_EQ(mmioDescend(handle, &riff, nullptr, 0), MMSYSERR_NOERROR);
        MMCKINFO chunk{};
        // Only the first four characters of wanted make up the FOURCC that the search compares
        // against ckid.
        chunk.ckid = mmioFOURCC(c.wanted[0], c.wanted[1], c.wanted[2], c.wanted[3]);
        const MMRESULT result = mmioDescend(handle, &chunk, c.withParent ? &riff : nullptr, MMIO_FINDCHUNK);
        if (c.foundChunk) {
            ASSERT_EQ(result, MMSYSERR_NOERROR);
            // The builder's body offset for the expected chunk must equal both dwDataOffset and
            // the position after the search.
            const auto body = static_cast<LONG>(c.file.bodyOffset(*c.foundChunk));
            EXPECT_EQ(chunk.ckid, mmioFOURCC(c.wanted[0], c.wanted[1], c.wanted[2], c.wanted[3]));
            EXPECT_EQ(chunk.dwDataOffset, static_cast<DWORD>(body));
            EXPECT_EQ(position(handle), body);
        } else {
            EXPECT_EQ(result, MMIOERR_CHUNKNOTFOUND);
            EXPECT_EQ(chunk.ckid, mmioFOURCC(c.lastSeen[0], c.lastSeen[1], c.lastSeen[2], c.lastSeen[3]))
                << "a failed search leaves the last header it read";
            EXPECT_EQ(position(handle), c.failedAt) << "and the position past that chunk";
        }
        mmioClose(handle, 0);
    }
}

TEST_F(Mmio, DescendRefusesAStartAtOrPastTheParentsEnd) {
    // RIFF size 4 + 24: the parent ends right after "fmt ", before "data".
    const std::string bytes = RiffBuilder().declaredSize(4 + 24).fmt(WaveFormat::pcm(1, 8000, 8)).data("xy").build();
    for (UINT flags : {0u, static_cast<UINT>(MMIO_FINDCHUNK)}) {
        SCOPED_TRACE(flags);
        HMMIO handle = open(bytes);
        MMCKINFO riff{};
        ASSERT_EQ(mmioDescend(handle, &riff, nullptr, 0), MMSYSERR_NOERROR);
        // The seek puts the position exactly on the parent's end, where a descent with the parent
        // given must read nothing.
        ASSERT_EQ(mmioSeek(handle, 36, SEEK_SET), 36);
        MMCKINFO chunk{};
        chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
        EXPECT_EQ(mmioDescend(handle, &chunk, &riff, flags), MMIOERR_CHUNKNOTFOUND);
        EXPECT_EQ(position(handle), 36);
        EXPECT_EQ(chunk.cksize, 0u) << "nothing was read";
        // With a null parent, the same position and flags succeed, which shows that only the
        // parent's end refused the first call.
        EXPECT_EQ(mmioDescend(handle, &chunk, nullptr, flags), MMSYSERR_NOERROR) << "without the parent it is found";
        mmioClose(handle, 0);
    }
}

TEST_F(Mmio, ParentsEndIsItsOffsetPlusItsSizeIn32Bits) {
    // The form's first chunk starts at 12; the parent's end, 8 + its size,
    // wraps round past 2^32 and then refuses a start that lies before it.
    struct Case {
        DWORD riffSize;
        MMRESULT result;
    };
    // The end is 8 + riffSize, taken mod 2^32. For 0xFFFFFFF8 it is 0, and the first chunk's start
    // of 12 is not below 0, so it is refused. For 0x80000000 the end is 0x80000008, above 12 only
    // when compared as unsigned.
    const std::vector<Case> cases = {
        {0xFFFFFFF0u, MMSYSERR_NOERROR},      // ends at 0xFFFFFFF8
        {0xFFFFFFF7u, MMSYSERR_NOERROR},      // ends at 0xFFFFFFFF
        {0xFFFFFFF8u, MMIOERR_CHUNKNOTFOUND}, // ends at 0
        {0xFFFFFFFCu, MMIOERR_CHUNKNOTFOUND}, // ends at 4
        {0xFFFFFFFFu, MMIOERR_CHUNKNOTFOUND}, // ends at 7, as a streaming writer leaves it
        {0x80000000u, MMSYSERR_NOERROR},      // no wrap: the comparison is unsigned
    };
    for (const auto& c : cases) {
        for (UINT flags : {0u, static_cast<UINT>(MMIO_FINDCHUNK)}) {
            SCOPED_TRACE(testing::Message() << std::hex << c.riffSize << " flags " << flags);
            HMMIO handle = open(RiffBuilder().declaredSize(c.riffSize).fmt(WaveFormat::pcm(1, 8000, 8)).build());
            MMCKINFO riff{};
            ASSERT_EQ(mmioDescend(handle, &riff, nullptr, 0), MMSYSERR_NOERROR);
            MMCKINFO chunk{};
            chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
            EXPECT_EQ(mmioDescend(handle, &chunk, &riff, flags), c.result);
            // Success leaves the position past the fmt header at 12 + 8 = 20. A refusal leaves it
            // where the form's descent put it, at 12.
            EXPECT_EQ(position(handle), c.result == MMSYSERR_NOERROR ? 20 : 12);
            mmioClose(handle, 0);
        }
    }
}

TEST_F(Mmio, AscentAddsOffsetSizeAndPadIn32Bits) {
    struct Case {
        DWORD dataOffset;
        DWORD size;
        LONG positionAfter;  // from 10
    };
    // The new position is dwDataOffset + cksize + (cksize & 1), mod 2^32. For example, 44 +
    // 0xFFFFFFFF wraps to 43, and the pad takes it to 44. When the sum goes past the largest LONG,
    // as in the last two cases, the position stays at 10 and the call still succeeds.
    const std::vector<Case> cases = {
        {44, 0xFFFFFFFFu, 44},         // 44 + 0xFFFFFFFF + pad wraps round to 44
        {44, 0xFFFFFFF0u, 28},
        {8, 0xFFFFFFF9u, 2},           // a RIFF size of 0xFFFFFFF9
        {8, 0xFFFFFFF7u, 0},           // 0xFFFFFFFF, and the pad byte wraps it to 0
        {8, 0x7FFFFFF6u, 0x7FFFFFFE},  // the last positions there are
        {44, 0x80000000u, 10},         // no position: it stays
        {44, 0x7FFFFFFFu, 10},
    };
    HMMIO handle = open(RiffBuilder().chunk("data", "xyz").build());
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dataOffset << " + " << std::hex << c.size);
        // One handle serves every case, so each case seeks back to 10 first. That way a case that
        // does not move shows 10.
        ASSERT_EQ(mmioSeek(handle, 10, SEEK_SET), 10);
        MMCKINFO chunk{};
        chunk.dwDataOffset = c.dataOffset;
        chunk.cksize = c.size;
        // mmioAscend returns MMSYSERR_NOERROR even in the cases where no position can be reached.
        EXPECT_EQ(mmioAscend(handle, &chunk, 0), MMSYSERR_NOERROR);
        EXPECT_EQ(position(handle), c.positionAfter);
    }
    mmioClose(handle, 0);
}

TEST_F(Mmio, SearchStepsWrapRoundAndEndWhereTheyCannotGoOn) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* lastSeen;  // ckid of the record after the failed search
        DWORD lastSize;
        LONG failedAt;
    };
    // The first 12 bytes of an empty form are the RIFF header and WAVE, with no chunks after them.
    const std::string wave = RiffBuilder().build().substr(0, 12);
    // In "to 2^31", 20 + 0x80000000 is past the largest LONG, so the search ends with the position
    // at 0x7FFFFFFF. In "header cut short", the data chunk ends at 22, and the 3 bytes of LIS
    // overwrite the first three bytes of the previous data ckid, while its cksize of 2 stays.
    const std::vector<Case> cases = {
        // 20 + 0xFFFFFFF0 steps back to 4: the RIFF size and "WAVE" read as a
        // header, whose odd size steps past a pad byte too.
        {"back to the RIFF size", RiffBuilder().chunk("LIST", "INFO", {.declaredSize = 0xFFFFFFF0u}).build(), "",
         mmioFOURCC('W', 'A', 'V', 'E'), static_cast<LONG>(12 + mmioFOURCC('W', 'A', 'V', 'E') + 1)},
        // 20 + 0xFFFFFFF8 steps back onto the same header: searched for ever on Windows.
        {"back onto itself", RiffBuilder().chunk("LIST", "INFO", {.declaredSize = 0xFFFFFFF8u}).build(), "LIST",
         0xFFFFFFF8u, 12},
        {"to 2^31", RiffBuilder().chunk("LIST", "INFO", {.declaredSize = 0x80000000u}).build(), "LIST", 0x80000000u,
         0x7FFFFFFF},
        // A header cut short overwrites the start of the last one stepped over.
        {"header cut short", RiffBuilder().chunk("data", "xy").raw("LIS").build(), "LISa", 2, 22},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HMMIO handle = open(c.bytes);
        // Each search starts at 12, on the first header after the form type, without descending
        // into the form first.
        ASSERT_EQ(mmioSeek(handle, 12, SEEK_SET), 12);
        MMCKINFO chunk{};
        chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
        EXPECT_EQ(mmioDescend(handle, &chunk, nullptr, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
        // An empty lastSeen marks the case whose last header was read at 4. Its ckid there is the
        // RIFF size bytes, so dwDataOffset 4 + 8 = 12 is checked instead.
        if (*c.lastSeen) {
            EXPECT_EQ(chunk.ckid, mmioFOURCC(c.lastSeen[0], c.lastSeen[1], c.lastSeen[2], c.lastSeen[3]));
        } else {
            EXPECT_EQ(chunk.dwDataOffset, 12u) << "the header read at 4";
        }
        EXPECT_EQ(chunk.cksize, c.lastSize);
        EXPECT_EQ(position(handle), c.failedAt);
        mmioClose(handle, 0);
    }
    // Without a search too: the caller's record keeps what the bytes do not reach.
    HMMIO handle = open(wave + "ab");
    ASSERT_EQ(mmioSeek(handle, 12, SEEK_SET), 12);
    MMCKINFO chunk{};
    chunk.ckid = mmioFOURCC('z', 'z', 'z', 'z');
    chunk.cksize = 77;
    // The two bytes "ab" replace only the first two bytes of the caller's ckid, and cksize keeps
    // 77. Unlike a failed search, the position goes back to where the descent started.
    EXPECT_EQ(mmioDescend(handle, &chunk, nullptr, 0), MMIOERR_CHUNKNOTFOUND);
    EXPECT_EQ(chunk.ckid, mmioFOURCC('a', 'b', 'z', 'z'));
    EXPECT_EQ(chunk.cksize, 77u);
    EXPECT_EQ(position(handle), 12);
    mmioClose(handle, 0);
}

TEST_F(Mmio, DescendRefusesAStartBeforeTheParentsData) {
    HMMIO handle = open(RiffBuilder().fmt(WaveFormat::pcm(1, 8000, 8)).build());
    MMCKINFO riff{};
    ASSERT_EQ(mmioDescend(handle, &riff, nullptr, 0), MMSYSERR_NOERROR);
    // The form's data starts at dwDataOffset 8. Positions 0, 4 and 7 lie before it, so the descent
    // is refused, and nothing is read into the zeroed record.
    for (LONG start : {0, 4, 7}) {
        SCOPED_TRACE(start);
        ASSERT_EQ(mmioSeek(handle, start, SEEK_SET), start);
        MMCKINFO chunk{};
        EXPECT_EQ(mmioDescend(handle, &chunk, &riff, 0), MMIOERR_CHUNKNOTFOUND);
        EXPECT_EQ(position(handle), start);
        EXPECT_EQ(chunk.cksize, 0u) << "nothing was read";
    }
    // From the form type on, whatever lies there is read as a header.
    ASSERT_EQ(mmioSeek(handle, 8, SEEK_SET), 8);
    MMCKINFO chunk{};
    EXPECT_EQ(mmioDescend(handle, &chunk, &riff, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(chunk.ckid, mmioFOURCC('W', 'A', 'V', 'E'));
    mmioClose(handle, 0);
}

TEST_F(Mmio, FindChunkInsideAListAndFindListByFormType) {
    const std::string info = std::string("INFO") + "INAM" + le32(3) + "abc" + '\0' + "ICMT" + le32(2) + "hi";
    // Chunk 0 is a LIST whose body is only the form type adtl. Chunk 1 is an INFO LIST holding
    // INAM (3 bytes plus pad) and ICMT (2 bytes).
    const RiffBuilder file = RiffBuilder().chunk("LIST", std::string("adtl")).chunk("LIST", info).chunk("data", "z");
    HMMIO handle = open(file.build());
    MMCKINFO riff{};
    ASSERT_EQ(mmioDescend(handle, &riff, nullptr, 0), MMSYSERR_NOERROR);

    MMCKINFO list{};
    list.fccType = mmioFOURCC('I', 'N', 'F', 'O');
    // MMIO_FINDLIST compares fccType, so the adtl LIST is stepped over. The descent stops past the
    // INFO form type, at the body offset plus 4.
    ASSERT_EQ(mmioDescend(handle, &list, &riff, MMIO_FINDLIST), MMSYSERR_NOERROR);
    EXPECT_EQ(list.dwDataOffset, file.bodyOffset(1));
    EXPECT_EQ(position(handle), static_cast<LONG>(file.bodyOffset(1) + 4));

    MMCKINFO comment{};
    comment.ckid = mmioFOURCC('I', 'C', 'M', 'T');
    // With the LIST as parent, the search steps over INAM and its pad byte to reach ICMT inside
    // the list.
    ASSERT_EQ(mmioDescend(handle, &comment, &list, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
    EXPECT_EQ(comment.cksize, 2u);
    EXPECT_EQ(read(handle, 2), "hi");

    // Back out of the LIST: the next chunk of the form follows.
    ASSERT_EQ(mmioAscend(handle, &list, 0), MMSYSERR_NOERROR);
    MMCKINFO next{};
    ASSERT_EQ(mmioDescend(handle, &next, &riff, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(next.ckid, mmioFOURCC('d', 'a', 't', 'a'));
}

TEST_F(Mmio, AscendMovesPastTheChunkAndItsPadByte) {
    struct Case {
        const char* name;
        std::string body;
        LONG readInside;
    };
    const std::vector<Case> cases = {
        {"even size, untouched", "abcd", 0},
        {"even size, partly read", "abcdef", 3},
        {"odd size", "abcde", 0},
        {"odd size, read to its end", "abcde", 5},
        {"empty", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The next chunk's header begins 8 bytes before its body offset, which is where every
        // ascent from the test chunk must land.
        const RiffBuilder file = RiffBuilder().chunk("test", c.body).chunk("next", "zz");
        HMMIO handle = open(file.build());
        MMCKINFO riff{};
        MMCKINFO chunk{};
        ASSERT_EQ(mmioDescend(handle, &riff, nullptr, 0), MMSYSERR_NOERROR);
        ASSERT_EQ(mmioDescend(handle, &chunk, &riff, 0), MMSYSERR_NOERROR);
        // However much of the chunk was read, including none or all of it, the ascent goes by
        // dwDataOffset and cksize, not by the current position.
        read(handle, c.readInside);
        ASSERT_EQ(mmioAscend(handle, &chunk, 0), MMSYSERR_NOERROR);
        EXPECT_EQ(position(handle), static_cast<LONG>(file.bodyOffset(1) - 8));
        MMCKINFO next{};
        ASSERT_EQ(mmioDescend(handle, &next, &riff, 0), MMSYSERR_NOERROR);
        EXPECT_EQ(next.ckid, mmioFOURCC('n', 'e', 'x', 't'));
        mmioClose(handle, 0);
    }
}

TEST_F(Mmio, AscendOutOfAnOddSizedRiffFormSkipsItsPadByte) {
    // Without padding, the abcd chunk holds a single byte, so the form's size is 4 + 8 + 1 = 13.
    // The byte the form needs for its own pad is appended after build().
    const RiffBuilder file = RiffBuilder().chunk("abcd", "x", {.padded = false});  // RIFF size 13
    HMMIO handle = open(file.build() + std::string(1, '\0') + "tail");
    MMCKINFO riff{};
    ASSERT_EQ(mmioDescend(handle, &riff, nullptr, 0), MMSYSERR_NOERROR);
    ASSERT_EQ(riff.cksize, 13u);
    ASSERT_EQ(mmioAscend(handle, &riff, 0), MMSYSERR_NOERROR);
    // The ascent lands at 8 + 13 + 1 = 22, past the form's pad byte, where tail begins.
    EXPECT_EQ(position(handle), 22);
    EXPECT_EQ(read(handle, 4), "tail");
}

// --- the read buffer handed out --------------------------------------------

TEST_F(Mmio, AdvanceWalksTheWholeFileAndEndsWithAnEmptyBuffer) {
    const std::string bytes = patternBytes(20000);
    HMMIO handle = open(bytes);
    MMIOINFO info{};
    // mmioGetInfo hands out the read buffer. Before any read, pchNext and pchEndRead are equal, so
    // the first mmioAdvance does the first fill.
    ASSERT_EQ(mmioGetInfo(handle, &info, 0), MMSYSERR_NOERROR);
    ASSERT_NE(info.pchBuffer, nullptr);
    ASSERT_GT(info.cchBuffer, 0);
    EXPECT_EQ(info.pchNext, info.pchEndRead) << "nothing is buffered before the first read";

    std::string delivered;
    for (;;) {
        // Each advance refills from the file at lBufOffset and resets pchNext to pchBuffer. An
        // empty fill, where pchNext equals pchEndRead, marks the end of the file.
        ASSERT_EQ(mmioAdvance(handle, &info, MMIO_READ), MMSYSERR_NOERROR);
        ASSERT_EQ(info.pchNext, info.pchBuffer);
        ASSERT_LE(info.pchEndRead - info.pchNext, info.cchBuffer);
        if (info.pchNext == info.pchEndRead) break;
        EXPECT_EQ(info.lBufOffset, static_cast<LONG>(delivered.size()));
        delivered.append(info.pchNext, info.pchEndRead);
        // Marking the whole buffer as taken means the next advance reads the bytes that follow it,
        // rather than repeating any of them.
        info.pchNext = info.pchEndRead;
    }
    EXPECT_EQ(delivered, bytes);
    // Further advances at the end stay empty.
    ASSERT_EQ(mmioAdvance(handle, &info, MMIO_READ), MMSYSERR_NOERROR);
    EXPECT_EQ(info.pchNext, info.pchEndRead);
    // mmioSetInfo hands the buffer back, and the position must then equal everything taken from
    // the buffer, here the whole file.
    ASSERT_EQ(mmioSetInfo(handle, &info, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(position(handle), 20000);
}

TEST_F(Mmio, DirectReadsAndTheHandedOutBufferShareOnePosition) {
    const std::string bytes = patternBytes(20000);
    HMMIO handle = open(bytes);
    ASSERT_EQ(read(handle, 10), bytes.substr(0, 10));

    MMIOINFO info{};
    ASSERT_EQ(mmioGetInfo(handle, &info, 0), MMSYSERR_NOERROR);
    ASSERT_LT(info.pchNext, info.pchEndRead);
    // After a direct read of 10 bytes, the handed-out buffer continues at byte 10. Both ways of
    // reading share one position.
    EXPECT_EQ(*info.pchNext, bytes[10]);
    info.pchNext += 5;  // five bytes taken straight from the buffer
    ASSERT_EQ(mmioSetInfo(handle, &info, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(position(handle), 15);
    EXPECT_EQ(read(handle, 3), bytes.substr(15, 3));

    // A refill with bytes still in the buffer starts at the first one not taken.
    ASSERT_EQ(mmioGetInfo(handle, &info, 0), MMSYSERR_NOERROR);
    // The buffer starts at 18 after the read of 3, and taking 2 more bytes leaves 20. The refill
    // must then start at 20, not at the end of the old buffer.
    info.pchNext += 2;
    ASSERT_EQ(mmioAdvance(handle, &info, MMIO_READ), MMSYSERR_NOERROR);
    EXPECT_EQ(info.lBufOffset, 20);
    EXPECT_EQ(std::string(info.pchNext, 4), bytes.substr(20, 4));
    info.pchNext += 4;
    ASSERT_EQ(mmioSetInfo(handle, &info, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(read(handle, 2), bytes.substr(24, 2));
}

TEST_F(Mmio, HandedOutBufferFollowsSeeksAndDescents) {
    const std::string samples = patternBytes(12000);
    const RiffBuilder file = RiffBuilder().chunk("fmt ", std::string(16, 'f')).chunk("data", samples);
    const std::string bytes = file.build();
    // The file is 12 + 24 + 8 + 12000 = 12044 bytes. Target 30 lies inside the fmt body, and the
    // last target is the end of the file.
    for (LONG target : {LONG{0}, LONG{30}, LONG{9000}, LONG{11999}, static_cast<LONG>(bytes.size())}) {
        SCOPED_TRACE("seek to " + std::to_string(target));
        HMMIO handle = open(bytes);
        read(handle, 40);
        ASSERT_EQ(mmioSeek(handle, target, SEEK_SET), target);
        MMIOINFO info{};
        ASSERT_EQ(mmioGetInfo(handle, &info, 0), MMSYSERR_NOERROR);
        // A seek may leave the handed-out buffer empty. One advance then fills it from the new
        // position before its first byte is checked.
        if (info.pchNext == info.pchEndRead) {
            ASSERT_EQ(mmioAdvance(handle, &info, MMIO_READ), MMSYSERR_NOERROR);
        }
        if (static_cast<std::size_t>(target) == bytes.size())
            EXPECT_EQ(info.pchNext, info.pchEndRead);
        else
            EXPECT_EQ(*info.pchNext, bytes[static_cast<std::size_t>(target)]);
        mmioClose(handle, 0);
    }

    HMMIO handle = open(bytes);
    MMCKINFO riff{};
    MMCKINFO data{};
    data.ckid = mmioFOURCC('d', 'a', 't', 'a');
    ASSERT_EQ(mmioDescend(handle, &riff, nullptr, 0), MMSYSERR_NOERROR);
    // After a find descent, the buffer's next byte must be the first sample of the data chunk, not
    // a stale byte from the headers.
    ASSERT_EQ(mmioDescend(handle, &data, &riff, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
    MMIOINFO info{};
    ASSERT_EQ(mmioGetInfo(handle, &info, 0), MMSYSERR_NOERROR);
    if (info.pchNext == info.pchEndRead) {
        ASSERT_EQ(mmioAdvance(handle, &info, MMIO_READ), MMSYSERR_NOERROR);
    }
    EXPECT_EQ(*info.pchNext, samples[0]);
}

TEST_F(Mmio, BufferCallsRefuseRecordsThatPointOutsideTheBuffer) {
    HMMIO handle = open(patternBytes(100));
    MMIOINFO info{};
    ASSERT_EQ(mmioGetInfo(handle, &info, 0), MMSYSERR_NOERROR);
    ASSERT_EQ(mmioAdvance(handle, &info, MMIO_READ), MMSYSERR_NOERROR);

    // pchNext one past pchEndRead and one before pchBuffer both lie outside the bytes read. Each
    // must be refused with MMSYSERR_INVALPARAM.
    MMIOINFO beyond = info;
    beyond.pchNext = info.pchEndRead + 1;
    EXPECT_EQ(mmioSetInfo(handle, &beyond, 0), MMSYSERR_INVALPARAM);
    EXPECT_EQ(mmioAdvance(handle, &beyond, MMIO_READ), MMSYSERR_INVALPARAM);
    MMIOINFO before = info;
    before.pchNext = info.pchBuffer - 1;
    EXPECT_EQ(mmioSetInfo(handle, &before, 0), MMSYSERR_INVALPARAM);
    // Advancing with flags other than MMIO_READ is refused, and so is a null record for either
    // call.
    EXPECT_EQ(mmioAdvance(handle, &info, 0x0001 /* for writing */), MMSYSERR_INVALPARAM);
    EXPECT_EQ(mmioGetInfo(handle, nullptr, 0), MMSYSERR_INVALPARAM);
    EXPECT_EQ(mmioAdvance(handle, nullptr, MMIO_READ), MMSYSERR_INVALPARAM);
    // None of the refused calls moved the file, so the position stays at 0.
    EXPECT_EQ(position(handle), 0);
}

// --- injected failures -----------------------------------------------------

struct FaultCase {
    const char* name;
    // This is the kind of call that failMmioCall arms a failure plan for.
    MmioCall call;
    // Makes one call; true when it succeeded. Checks that a failed call changed nothing.
    std::function<bool(HMMIO)> attempt;
};

// Each attempt makes exactly one call of its own kind, checks what a success or a failure left,
// and reports the success. Other kinds of call may be made freely inside, except in the seek
// attempt, where any mmioSeek would draw on the plan.
std::vector<FaultCase> faultCases() {
    const auto positionOf = [](HMMIO handle) { return mmioSeek(handle, 0, SEEK_CUR); };
    return {
        {"mmioGetInfo", MmioCall::GetInfo,
         [](HMMIO handle) {
             MMIOINFO info{};
             // cchBuffer is preset to 1234 as a marker, which a failed mmioGetInfo must not
             // overwrite.
             info.cchBuffer = 1234;
             const bool ok = mmioGetInfo(handle, &info, 0) == MMSYSERR_NOERROR;
             if (!ok) {
                 EXPECT_EQ(info.cchBuffer, 1234) << "a failed call leaves the record alone";
             }
             return ok;
         }},
        {"mmioAdvance", MmioCall::Advance,
         [](HMMIO handle) {
             MMIOINFO info{};
             EXPECT_EQ(mmioGetInfo(handle, &info, 0), MMSYSERR_NOERROR);
             const MMIOINFO before = info;
             const bool ok = mmioAdvance(handle, &info, MMIO_READ) == MMSYSERR_NOERROR;
             if (!ok) {
                 // The whole record is compared byte by byte, so a failed advance may change no
                 // pointer or offset.
                 EXPECT_EQ(std::memcmp(&before, &info, sizeof info), 0);
             }
             return ok;
         }},
        {"mmioSetInfo", MmioCall::SetInfo,
         [positionOf](HMMIO handle) {
             // The seek puts the position at 4. Taking one byte from the buffer moves it to 5 only
             // if mmioSetInfo succeeds.
             mmioSeek(handle, 4, SEEK_SET);
             MMIOINFO info{};
             EXPECT_EQ(mmioGetInfo(handle, &info, 0), MMSYSERR_NOERROR);
             if (info.pchNext == info.pchEndRead) {
                 EXPECT_EQ(mmioAdvance(handle, &info, MMIO_READ), 0u);
             }
             info.pchNext += 1;
             const bool ok = mmioSetInfo(handle, &info, 0) == MMSYSERR_NOERROR;
             EXPECT_EQ(positionOf(handle), ok ? 5 : 4);
             return ok;
         }},
        {"mmioAscend", MmioCall::Ascend,
         [positionOf](HMMIO handle) {
             mmioSeek(handle, 0, SEEK_SET);
             MMCKINFO riff{};
             EXPECT_EQ(mmioDescend(handle, &riff, nullptr, 0), MMSYSERR_NOERROR);
             const bool ok = mmioAscend(handle, &riff, 0) == MMSYSERR_NOERROR;
             // The file is a RIFF form with the 3-byte test chunk plus its pad, so cksize is 16
             // and a successful ascent lands at 24. A failed ascent stays at 12, where the descent
             // left it.
             EXPECT_EQ(positionOf(handle), ok ? static_cast<LONG>(8 + riff.cksize + (riff.cksize & 1)) : 12);
             return ok;
         }},
        {"mmioSeek", MmioCall::Seek,
         [](HMMIO handle) {
             // The position is told by the buffer here, as asking mmioSeek would count as a call.
             const auto bufferPosition = [handle] {
                 MMIOINFO info{};
                 EXPECT_EQ(mmioGetInfo(handle, &info, 0), MMSYSERR_NOERROR);
                 // The position is worked out as the buffer's file offset plus how far pchNext has
                 // moved into the buffer.
                 return info.lBufOffset + static_cast<LONG>(info.pchNext - info.pchBuffer);
             };
             const LONG before = bufferPosition();
             // The seek succeeded only if it returned the new position, one past where it started.
             const bool ok = mmioSeek(handle, before + 1, SEEK_SET) == before + 1;
             EXPECT_EQ(bufferPosition(), ok ? before + 1 : before);
             return ok;
         }},
    };
}

TEST_F(Mmio, InjectedFailuresFollowTheirPlan) {
    struct Plan {
        const char* name;
        int times;
        int successesFirst;
        std::vector<bool> outcomes;  // of consecutive calls
    };
    // times counts the failures, and successesFirst counts the calls that succeed before the
    // failures start. For "after two successes", 1 and 2 give true, true, false, then true.
    const std::vector<Plan> plans = {
        {"next call", 1, 0, {false, true, true}},
        {"next two calls", 2, 0, {false, false, true}},
        {"after two successes", 1, 2, {true, true, false, true}},
        {"forever", platform::mmioFailForever, 0, {false, false, false, false}},
        {"none", 0, 0, {true, true}},
    };
    const std::string bytes = RiffBuilder().chunk("test", "abc").build();
    for (const auto& fault : faultCases()) {
        for (const auto& plan : plans) {
            SCOPED_TRACE(std::string(fault.name) + ", " + plan.name);
            // The previous pair's plan and handle are cleared, so each pair starts on a freshly
            // opened file with no plan left over.
            platform::reset();
            HMMIO handle = open(bytes);
            // The plan is armed after the open, so only the attempts that follow draw on it.
            platform::failMmioCall(fault.call, plan.times, plan.successesFirst);
            for (std::size_t i = 0; i < plan.outcomes.size(); ++i) {
                EXPECT_EQ(fault.attempt(handle), plan.outcomes[i]) << "call " << i + 1;
            }
        }
    }
}

TEST_F(Mmio, ResetAndClearForgetInjectedFailures) {
    HMMIO handle = open("RIFF");
    // Arming with mmioFailForever is given no successes first here, so the very next seek fails.
    platform::failMmioCall(MmioCall::Seek, platform::mmioFailForever);
    EXPECT_EQ(mmioSeek(handle, 1, SEEK_SET), -1);
    // clearMmioFaults drops the plan while the handle stays open, so the same seek then succeeds.
    platform::clearMmioFaults();
    EXPECT_EQ(mmioSeek(handle, 1, SEEK_SET), 1);

    platform::failMmioCall(MmioCall::GetInfo, platform::mmioFailForever);
    // reset forgets the GetInfo plan as well. Because reset also closes the handle, a fresh open
    // is needed before the call.
    platform::reset();
    handle = open("RIFF");
    MMIOINFO info{};
    EXPECT_EQ(mmioGetInfo(handle, &info, 0), MMSYSERR_NOERROR);
}

}  // namespace
}  // namespace kob::test
