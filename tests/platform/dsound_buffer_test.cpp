// The device and buffer calls: what they accept, refuse and report.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include "audio_test_support.h"

namespace kob::test {
namespace {

using platform::bufferContents;
using platform::liveBufferCount;

// Fixture for the device and buffer tests that need nothing beyond AudioTest.
class SoundBufferCalls : public AudioTest {};

// ---- Creation -----------------------------------------------------------------

struct RefusalCase {
    std::string name;
    // Spoils one field of a valid description, 4000 bytes of stereo 16-bit, or of its format
    // before the call.
    std::function<void(DSBUFFERDESC&, WAVEFORMATEX&)> change;
    HRESULT expected;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class BufferRefusal : public AudioTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(BufferRefusal, LeavesNoBufferAndTakesNoMemory) {
    WAVEFORMATEX format = pcmFormat(2, 22050, 16);
    DSBUFFERDESC d = bufferDescription(format, 4000);
    GetParam().change(d, format);
    // Starting the out pointer non-null shows that a refusal writes null into it.
    auto* buffer = reinterpret_cast<IDirectSoundBuffer*>(&format);  // anything not null
    EXPECT_EQ(device->CreateSoundBuffer(&d, &buffer, nullptr), GetParam().expected);
    EXPECT_EQ(buffer, nullptr);
    // No buffer is left counted after a refusal.
    EXPECT_EQ(liveBufferCount(), 0u);
}

// Some rows show which check comes first. Hardware placement with zero channels gives E_NOTIMPL,
// so placement is judged before the format. ADPCM with zero bytes gives E_NOTIMPL, so the tag is
// judged before the size. A dwSize between the short and the full description is refused, as is
// one larger than the full size. Three bytes fall below DSBSIZE_MIN of four. Twelve bits are
// refused even when nBlockAlign is set to whole bytes. Stereo 16-bit needs a block align of
// exactly 4, so 2 and 8 are both refused.
INSTANTIATE_TEST_SUITE_P(
    Table, BufferRefusal,
    ::testing::Values(
        RefusalCase{"NoFormat", [](auto& d, auto&) { d.lpwfxFormat = nullptr; }, DSERR_INVALIDPARAM},
        RefusalCase{"SizeFieldBetweenTheTwo",
                    [](auto& d, auto&) { d.dwSize = offsetof(DSBUFFERDESC, guid3DAlgorithm) + 4; },
                    DSERR_INVALIDPARAM},
        RefusalCase{"SizeFieldTooLarge", [](auto& d, auto&) { d.dwSize = sizeof(DSBUFFERDESC) + 4; },
                    DSERR_INVALIDPARAM},
        RefusalCase{"PrimaryBuffer", [](auto& d, auto&) { d.dwFlags |= DSBCAPS_PRIMARYBUFFER; }, DSERR_INVALIDPARAM},
        RefusalCase{"BothLocations",
                    [](auto& d, auto&) { d.dwFlags |= DSBCAPS_LOCHARDWARE | DSBCAPS_LOCSOFTWARE; }, E_NOTIMPL},
        RefusalCase{"HardwareVoiceBeforeAnyFormatFault",
                    [](auto& d, auto& f) {
                        d.dwFlags |= DSBCAPS_LOCHARDWARE;
                        f.nChannels = 0;
                    },
                    E_NOTIMPL},
        RefusalCase{"ZeroBytes", [](auto& d, auto&) { d.dwBufferBytes = 0; }, DSERR_INVALIDPARAM},
        RefusalCase{"ThreeBytes", [](auto& d, auto&) { d.dwBufferBytes = 3; }, DSERR_INVALIDPARAM},
        RefusalCase{"PastMaximum", [](auto& d, auto&) { d.dwBufferBytes = DSBSIZE_MAX + 1; }, DSERR_INVALIDPARAM},
        RefusalCase{"AdpcmBeforeTheSize",
                    [](auto& d, auto& f) {
                        f.wFormatTag = 2;
                        d.dwBufferBytes = 0;
                    },
                    E_NOTIMPL},
        RefusalCase{"UnknownTag", [](auto&, auto& f) { f.wFormatTag = 0; }, E_NOTIMPL},
        RefusalCase{"ExtensibleWithoutItsPart", [](auto&, auto& f) { f.wFormatTag = 0xFFFE; }, DSERR_INVALIDPARAM},
        RefusalCase{"NoChannels", [](auto&, auto& f) { f.nChannels = 0; }, DSERR_INVALIDPARAM},
        RefusalCase{"NoBits", [](auto&, auto& f) { f.wBitsPerSample = 0; }, DSERR_INVALIDPARAM},
        RefusalCase{"TwelveBits", [](auto&, auto& f) { f = pcmFormat(2, 22050, 12); }, DSERR_INVALIDPARAM},
        RefusalCase{"TwelveBitsInWholeBytes",
                    [](auto&, auto& f) {
                        f.wBitsPerSample = 12;
                        f.nBlockAlign = 4;
                    },
                    DSERR_INVALIDPARAM},
        RefusalCase{"FloatOfFourBits",
                    [](auto&, auto& f) {
                        f = pcmFormat(2, 22050, 4);
                        f.wFormatTag = 3;
                    },
                    DSERR_INVALIDPARAM},
        RefusalCase{"BlockAlignTooSmall", [](auto&, auto& f) { f.nBlockAlign = 2; }, DSERR_INVALIDPARAM},
        RefusalCase{"BlockAlignTooLarge", [](auto&, auto& f) { f.nBlockAlign = 8; }, DSERR_INVALIDPARAM},
        RefusalCase{"NoRate", [](auto&, auto& f) { f = pcmFormat(2, 0, 16); }, DSERR_INVALIDPARAM}),
    [](const auto& tested) { return tested.param.name; });

// An extensible format record: the 18-byte header and the 22-byte part.
struct ExtensibleRecord {
    // The eight-byte alignment lets format() hand the bytes out as a WAVEFORMATEX.
    alignas(8) std::array<std::uint8_t, 40> bytes{};

    // The header's cbSize is set to extraBytes, so the short and long cases claim 21 or 23 bytes
    // while the record always holds 22. validBits goes at offset 18, a two-speaker mask at 20, and
    // the subformat at 24. The first four bytes of the subformat are then overwritten with
    // subFormatTag, so the tag chooses the subformat.
    ExtensibleRecord(WORD channels, WORD bits, std::uint32_t subFormatTag, WORD validBits, WORD extraBytes = 22) {
        WAVEFORMATEX header = pcmFormat(channels, 44100, bits);
        header.wFormatTag = 0xFFFE;
        header.cbSize = extraBytes;
        std::memcpy(bytes.data(), &header, 18);
        std::memcpy(bytes.data() + 18, &validBits, 2);
        const std::uint32_t mask = 0x3;
        std::memcpy(bytes.data() + 20, &mask, 4);
        const std::uint8_t guid[16] = {0, 0, 0, 0, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        std::memcpy(bytes.data() + 24, guid, 16);
        std::memcpy(bytes.data() + 24, &subFormatTag, 4);
    }
    WAVEFORMATEX* format() { return reinterpret_cast<WAVEFORMATEX*>(bytes.data()); }
};

TEST_F(SoundBufferCalls, JudgesTheExtensiblePart) {
    struct Case {
        const char* what;
        ExtensibleRecord record;
        HRESULT expected;
    };
    // Each Case is copied out of the list, and the description points into that copy's bytes, so
    // all 40 bytes are there to be read. The expected codes are: PCM or float inside, and zero
    // valid bits, are accepted. ADPCM inside, more valid bits than the container, and a part that
    // is too short give DSERR_INVALIDPARAM. A part that is too long gives DSERR_CONTROLUNAVAIL.
    for (Case c : {Case{"PCM", ExtensibleRecord(2, 24, 1, 20), DS_OK},
                   Case{"float", ExtensibleRecord(6, 32, 3, 32), DS_OK},
                   Case{"no valid bits named", ExtensibleRecord(2, 16, 1, 0), DS_OK},
                   Case{"ADPCM inside", ExtensibleRecord(2, 16, 2, 16), DSERR_INVALIDPARAM},
                   Case{"more valid bits than the container", ExtensibleRecord(2, 24, 1, 25), DSERR_INVALIDPARAM},
                   Case{"a part too short", ExtensibleRecord(2, 16, 1, 16, 21), DSERR_INVALIDPARAM},
                   Case{"a part too long", ExtensibleRecord(2, 16, 1, 16, 23), DSERR_CONTROLUNAVAIL}}) {
        DSBUFFERDESC d = bufferDescription(*c.record.format(), 4000);
        d.lpwfxFormat = c.record.format();
        IDirectSoundBuffer* buffer = nullptr;
        EXPECT_EQ(device->CreateSoundBuffer(&d, &buffer, nullptr), c.expected) << c.what;
        // Buffers that were made go to held, so TearDown releases them.
        if (buffer) held.push_back(buffer);
    }
}

TEST_F(SoundBufferCalls, RefusesMissingPointersAndAnOuterObject) {
    WAVEFORMATEX format = pcmFormat(1, 22050, 16);
    DSBUFFERDESC d = bufferDescription(format, 100);
    // Any non-null value works here; the test only checks that the refusal sets it to null.
    IDirectSoundBuffer* buffer = reinterpret_cast<IDirectSoundBuffer*>(&d);
    EXPECT_EQ(device->CreateSoundBuffer(nullptr, &buffer, nullptr), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(device->CreateSoundBuffer(&d, nullptr, nullptr), DSERR_INVALIDPARAM);
    buffer = reinterpret_cast<IDirectSoundBuffer*>(&d);
    // An outer object is refused with DSERR_NOAGGREGATION, and the out pointer is still cleared.
    EXPECT_EQ(device->CreateSoundBuffer(&d, &buffer, reinterpret_cast<LPUNKNOWN>(&d)), DSERR_NOAGGREGATION);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(liveBufferCount(), 0u);
}

TEST_F(SoundBufferCalls, AcceptsEveryRateWidthAndCountAndRoundsTheSizeToWholeBlocks) {
    struct Accepted {
        WAVEFORMATEX format;
        DWORD bytes;
        DWORD madeBytes;
        DWORD flags = slotBufferFlags;
    };
    WAVEFORMATEX floats = pcmFormat(2, 48000, 32);
    floats.wFormatTag = 3;
    WAVEFORMATEX wrongByteRate = pcmFormat(2, 22050, 16);
    wrongByteRate.nAvgBytesPerSec = 1;
    // The size is rounded up to whole blocks. Mono 16-bit has a block of 2: 4001 becomes 4002.
    // Stereo 24-bit has 6: 4 becomes 6. Three-channel 16-bit, 4000/6 = 666.7, becomes 667 blocks
    // of 6 = 4002. Six channels use 12: 13 becomes 24. 255 channels use 510: 95 blocks make 48450.
    // Stereo float uses 8: 48001 becomes 48008. Rates of 1 and 0xFFFFFFFF are accepted,
    // nAvgBytesPerSec is not checked, and DSBCAPS_CTRL3D is taken on stereo.
    for (const Accepted& a : {Accepted{pcmFormat(1, 1, 8), 4, 4}, Accepted{pcmFormat(2, 0xFFFFFFFF, 16), 4, 4},
                              Accepted{pcmFormat(1, 11025, 16), 4001, 4002}, Accepted{pcmFormat(2, 8000, 24), 4, 6},
                              Accepted{pcmFormat(3, 44100, 16), 4000, 4002}, Accepted{pcmFormat(6, 44100, 16), 13, 24},
                              Accepted{pcmFormat(255, 44100, 16), 48000, 48450}, Accepted{floats, 48001, 48008},
                              Accepted{pcmFormat(1, 22050, 64), 9, 16}, Accepted{wrongByteRate, 8, 8},
                              Accepted{pcmFormat(2, 22050, 16), 8, 8, slotBufferFlags | DSBCAPS_CTRL3D}}) {
        WAVEFORMATEX format = a.format;
        DSBUFFERDESC d = bufferDescription(format, a.bytes, a.flags);
        IDirectSoundBuffer* buffer = nullptr;
        EXPECT_EQ(device->CreateSoundBuffer(&d, &buffer, nullptr), DS_OK)
            << format.nChannels << " x " << format.wBitsPerSample << " bits at " << format.nSamplesPerSec;
        if (!buffer) continue;
        EXPECT_EQ(info(buffer).sizeBytes, a.madeBytes);
        void* p1 = nullptr;
        void* p2 = nullptr;
        DWORD n1 = 0;
        DWORD n2 = 0;
        // Locking with DSBLOCK_ENTIREBUFFER from offset 0 hands out the whole rounded size as one
        // region.
        EXPECT_EQ(buffer->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
        EXPECT_EQ(n1, a.madeBytes);
        EXPECT_EQ(buffer->Unlock(p1, n1, p2, n2), DS_OK);
        // Each buffer is released here and not added to held, so the count checked after the loop
        // is 0.
        EXPECT_EQ(buffer->Release(), 0u);
    }
    EXPECT_EQ(liveBufferCount(), 0u);
}

TEST_F(SoundBufferCalls, AcceptsAShortDescriptionAndA16BytePcmRecord) {
    // Older callers pass the description without its 3D field and a bare
    // PCMWAVEFORMAT; nothing past the PCM fields may be read.
    PCMWAVEFORMAT pcm{{WAVE_FORMAT_PCM, 1, 22050, 44100, 2}, 16};
    DSBUFFERDESC d{};
    // The short size stops right before the 3D algorithm GUID.
    d.dwSize = offsetof(DSBUFFERDESC, guid3DAlgorithm);
    d.dwFlags = slotBufferFlags;
    d.dwBufferBytes = 64;
    d.lpwfxFormat = reinterpret_cast<WAVEFORMATEX*>(&pcm);
    IDirectSoundBuffer* buffer = nullptr;
    ASSERT_EQ(device->CreateSoundBuffer(&d, &buffer, nullptr), DS_OK);
    held.push_back(buffer);
    const WAVEFORMATEX f = info(buffer).format;
    EXPECT_EQ(f.nChannels, 1);
    EXPECT_EQ(f.nSamplesPerSec, 22050u);
    EXPECT_EQ(f.wBitsPerSample, 16);
    // The cbSize kept for the buffer is 0, not anything read from past the 16-byte record.
    EXPECT_EQ(f.cbSize, 0);
}

TEST_F(SoundBufferCalls, TheProbeBufferTakesNoMemory) {
    WAVEFORMATEX format = pcmFormat(2, 22050, 16);
    DSBUFFERDESC d = bufferDescription(format, DSBSIZE_MAX, probeBufferFlags);
    IDirectSoundBuffer* probe = nullptr;
    ASSERT_EQ(device->CreateSoundBuffer(&d, &probe, nullptr), DS_OK);
    const auto i = info(probe);
    EXPECT_TRUE(i.probe);
    EXPECT_FALSE(i.allocated);
    // DSBSIZE_MAX is one less than a multiple of four, so rounding up to stereo 16-bit frames adds
    // exactly one byte.
    EXPECT_EQ(i.sizeBytes, DSBSIZE_MAX + 1);  // whole blocks of four bytes
    // The probe reports its size but has no memory, so its contents are empty.
    EXPECT_TRUE(bufferContents(i.id).empty());
    EXPECT_EQ(probe->Release(), 0u);
    EXPECT_EQ(liveBufferCount(), 0u);
}

TEST_F(SoundBufferCalls, ANewBufferIsStoppedAtFullLevelCentredAndSilent) {
    // Volume 0 is full level on the hundredths-of-a-decibel scale that runs down to -10000.
    IDirectSoundBuffer* b = makeBuffer(pcmFormat(1, 22050, 8), std::vector<std::uint8_t>(10, 0x80));
    LONG volume = -1;
    EXPECT_EQ(b->GetVolume(&volume), DS_OK);
    EXPECT_EQ(volume, 0);
    EXPECT_EQ(status(b), 0u);
    const auto i = info(b);
    EXPECT_EQ(i.pan, 0);
    EXPECT_EQ(i.positionBytes, 0u);
    EXPECT_EQ(i.references, 1u);

    // Memory taken on the first Lock starts as the format's silence.
    IDirectSoundBuffer* fresh8 = nullptr;
    WAVEFORMATEX f8 = pcmFormat(1, 22050, 8);
    // This buffer is created but never written before its first Lock.
    DSBUFFERDESC d = bufferDescription(f8, 6);
    ASSERT_EQ(device->CreateSoundBuffer(&d, &fresh8, nullptr), DS_OK);
    held.push_back(fresh8);
    void* p = nullptr;
    DWORD n = 0;
    ASSERT_EQ(fresh8->Lock(0, 6, &p, &n, nullptr, nullptr, 0), DS_OK);
    EXPECT_EQ(fresh8->Unlock(p, n, nullptr, 0), DS_OK);
    EXPECT_EQ(bufferContents(info(fresh8).id), std::vector<std::uint8_t>(6, 0x80));
}

// ---- Lock and Unlock ----------------------------------------------------------

TEST_F(SoundBufferCalls, LockHandsOutTheRequestedRangeAndWhatIsWrittenStays) {
    IDirectSoundBuffer* b = makeBuffer(pcmFormat(1, 22050, 16), std::vector<std::uint8_t>(100, 0));
    void* p1 = nullptr;
    void* p2 = reinterpret_cast<void*>(1);
    DWORD n1 = 0;
    DWORD n2 = 7;
    // p2 and n2 start as sentinels, so the checks show that a lock that does not wrap clears the
    // second region.
    ASSERT_EQ(b->Lock(10, 20, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, 20u);
    EXPECT_EQ(p2, nullptr);
    EXPECT_EQ(n2, 0u);
    std::fill_n(static_cast<std::uint8_t*>(p1), n1, 0xAB);
    ASSERT_EQ(b->Unlock(p1, n1, nullptr, 0), DS_OK);
    const auto bytes = bufferContents(info(b).id);
    // Only bytes 10 through 29 changed, and the bytes on each side are untouched.
    EXPECT_EQ(bytes[9], 0);
    EXPECT_EQ(bytes[10], 0xAB);
    EXPECT_EQ(bytes[29], 0xAB);
    EXPECT_EQ(bytes[30], 0);
}

TEST_F(SoundBufferCalls, ALockPastTheEndWrapsToTheStart) {
    IDirectSoundBuffer* b = makeBuffer(pcmFormat(1, 22050, 16), std::vector<std::uint8_t>(100, 0));
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0;
    DWORD n2 = 0;
    // 90 + 30 passes the 100-byte end: 10 bytes are handed out at offset 90, then 20 from offset
    // 0.
    ASSERT_EQ(b->Lock(90, 30, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, 10u);
    EXPECT_EQ(n2, 20u);
    // The first region is 90 bytes past the second, so the second one starts at the buffer's
    // start.
    EXPECT_EQ(static_cast<std::uint8_t*>(p1) - static_cast<std::uint8_t*>(p2), 90);
    EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);

    // Without a second pair only the first region is handed out.
    p2 = nullptr;
    ASSERT_EQ(b->Lock(90, 30, &p1, &n1, nullptr, nullptr, 0), DS_OK);
    EXPECT_EQ(n1, 10u);
    EXPECT_EQ(b->Unlock(p1, n1, nullptr, 0), DS_OK);

    // The whole buffer from an offset wraps too; the length asked for is ignored.
    ASSERT_EQ(b->Lock(40, 1, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
    EXPECT_EQ(n1, 60u);
    EXPECT_EQ(n2, 40u);
    EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
}

TEST_F(SoundBufferCalls, LockRefusesRangesOutsideTheBufferAndMissingPointers) {
    IDirectSoundBuffer* b = makeBuffer(pcmFormat(1, 22050, 16), std::vector<std::uint8_t>(100, 0));
    void* p1 = reinterpret_cast<void*>(1);
    DWORD n1 = 5;
    struct Range {
        DWORD offset, bytes;
    };
    // The refused ranges are: an offset equal to the size, zero bytes without
    // DSBLOCK_ENTIREBUFFER, one byte more than the buffer, and an offset well past it.
    for (const Range r : {Range{100, 1}, Range{0, 0}, Range{0, 101}, Range{200, 10}}) {
        EXPECT_EQ(b->Lock(r.offset, r.bytes, &p1, &n1, nullptr, nullptr, 0), DSERR_INVALIDPARAM) << r.offset << "+" << r.bytes;
        // Refused calls still clear the outputs that were passed.
        EXPECT_EQ(p1, nullptr);
        EXPECT_EQ(n1, 0u);
    }
    EXPECT_EQ(b->Lock(0, 10, nullptr, &n1, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->Lock(0, 10, &p1, nullptr, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
}

TEST_F(SoundBufferCalls, UnlockTakesBackOnlyWhatLockHandedOut) {
    IDirectSoundBuffer* b = makeBuffer(pcmFormat(1, 22050, 16), std::vector<std::uint8_t>(100, 0));
    void* p1 = nullptr;
    DWORD n1 = 0;
    ASSERT_EQ(b->Lock(0, 50, &p1, &n1, nullptr, nullptr, 0), DS_OK);
    std::uint8_t elsewhere[4];
    EXPECT_EQ(b->Unlock(elsewhere, 4, nullptr, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->Unlock(nullptr, 0, nullptr, 0), DSERR_INVALIDPARAM);
    // Giving back more bytes than were handed out is refused.
    EXPECT_EQ(b->Unlock(p1, 51, nullptr, 0), DSERR_INVALIDPARAM);
    // The second region must also be one that Lock handed out.
    EXPECT_EQ(b->Unlock(p1, 50, elsewhere, 1), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->Unlock(p1, 50, nullptr, 0), DS_OK);
    // The lock has ended, so the same region cannot be given back twice.
    EXPECT_EQ(b->Unlock(p1, 50, nullptr, 0), DSERR_INVALIDPARAM);  // already given back
}

// ---- Volume, pan, position ------------------------------------------------------

TEST_F(SoundBufferCalls, VolumeAndPanOutsideTheirRangesAreRefusedAndChangeNothing) {
    IDirectSoundBuffer* b = makeBuffer(pcmFormat(1, 22050, 16), std::vector<std::uint8_t>(8, 0));
    // These values stay in place through the refused calls below.
    ASSERT_EQ(b->SetVolume(-2500), DS_OK);
    ASSERT_EQ(b->SetPan(300), DS_OK);
    // Volume is accepted from -10000 to 0 and pan from -10000 to 10000. Values just outside either
    // range are refused.
    for (LONG v : {1, 100, -10001, -20000}) EXPECT_EQ(b->SetVolume(v), DSERR_INVALIDPARAM) << v;
    for (LONG p : {10001, -10001}) EXPECT_EQ(b->SetPan(p), DSERR_INVALIDPARAM) << p;
    LONG volume = 0;
    EXPECT_EQ(b->GetVolume(&volume), DS_OK);
    EXPECT_EQ(volume, -2500);
    EXPECT_EQ(info(b).pan, 300);
    for (LONG v : {0, -10000}) EXPECT_EQ(b->SetVolume(v), DS_OK);
    for (LONG p : {10000, -10000, 0}) EXPECT_EQ(b->SetPan(p), DS_OK);
    EXPECT_EQ(b->GetVolume(nullptr), DSERR_INVALIDPARAM);
}

TEST_F(SoundBufferCalls, VolumeAndPanNeedTheirControls) {
    // Made with only DSBCAPS_STATIC, so without the volume and pan controls.
    IDirectSoundBuffer* b = makeBuffer(pcmFormat(1, 22050, 16), std::vector<std::uint8_t>(8, 0), DSBCAPS_STATIC);
    LONG volume = 0;
    EXPECT_EQ(b->SetVolume(-100), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(b->GetVolume(&volume), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(b->SetPan(100), DSERR_CONTROLUNAVAIL);
}

TEST_F(SoundBufferCalls, PositionsFallOnWholeFramesInsideTheBuffer) {
    // 402 bytes asked for make 404: whole frames of four bytes.
    IDirectSoundBuffer* b = makeBuffer(pcmFormat(2, 22050, 16), std::vector<std::uint8_t>(402, 0));
    // Positions are rounded down to a frame start: 7 becomes 4, 399 becomes 396, 403 becomes 400.
    // 404 equals the size and is refused.
    EXPECT_EQ(b->SetCurrentPosition(7), DS_OK);
    EXPECT_EQ(info(b).positionBytes, 4u);
    EXPECT_EQ(b->SetCurrentPosition(399), DS_OK);
    EXPECT_EQ(info(b).positionBytes, 396u);
    EXPECT_EQ(b->SetCurrentPosition(403), DS_OK);
    EXPECT_EQ(info(b).positionBytes, 400u);
    EXPECT_EQ(b->SetCurrentPosition(404), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetCurrentPosition(0xFFFFFFFF), DSERR_INVALIDPARAM);
}

// ---- Play and Stop ------------------------------------------------------------

TEST_F(SoundBufferCalls, PlayOnAPlayingBufferOnlyChangesLooping) {
    // 2000 bytes of mono 16-bit are 1000 frames.
    IDirectSoundBuffer* b = makeBuffer(pcmFormat(1, 44100, 16), std::vector<std::uint8_t>(2000, 0));
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(status(b), DSBSTATUS_PLAYING);
    // 300 rendered frames move it 300 frames, which is 600 bytes.
    platform::render(300);
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(status(b), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    EXPECT_EQ(info(b).positionBytes, 600u);  // not restarted
    // 600 + 2000 bytes lands back at 600 after one wrap.
    platform::render(1000);                   // past the end: wraps
    EXPECT_EQ(status(b), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    EXPECT_EQ(info(b).positionBytes, 600u);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    // From 600 bytes, 999 frames need 2598 bytes, more than the 2000 the buffer has, so playback
    // without looping stops.
    platform::render(999);
    EXPECT_EQ(status(b), 0u);  // ran out this time
}

TEST_F(SoundBufferCalls, PlayRefusesReservedAndPriorityValues) {
    IDirectSoundBuffer* b = makeBuffer(pcmFormat(1, 44100, 16), std::vector<std::uint8_t>(200, 0));
    // A non-zero reserved value or priority is refused, and the buffer stays stopped.
    EXPECT_EQ(b->Play(1, 0, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->Play(0, 5, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(status(b), 0u);
}

TEST_F(SoundBufferCalls, StopKeepsThePositionAndPlayGoesOnFromIt) {
    std::vector<float> ramp;
    // Each i/1024 becomes exactly 32·i in 16-bit, so the mixed samples can be compared with
    // EXPECT_FLOAT_EQ.
    for (int i = 0; i < 1000; ++i) ramp.push_back(static_cast<float>(i) / 1024.0f);
    IDirectSoundBuffer* b = makeSound(ramp, 1, 44100);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    platform::render(250);
    ASSERT_EQ(b->Stop(), DS_OK);
    EXPECT_EQ(status(b), 0u);
    // 250 frames at 2 bytes each.
    EXPECT_EQ(info(b).positionBytes, 500u);
    // The mix is stereo, so 10 frames give 20 samples.
    EXPECT_EQ(platform::render(10), std::vector<float>(20, 0.0f));  // stopped: silence, no movement
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    const auto out = platform::render(1);
    // Output sample 0 is the left of the first frame, which resumes at ramp frame 250.
    EXPECT_FLOAT_EQ(out[0], ramp[250]);
    ASSERT_EQ(b->Stop(), DS_OK);
    ASSERT_EQ(b->SetCurrentPosition(0), DS_OK);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    // Index 2 is the left of the second output frame, which is ramp frame 1 after the rewind.
    EXPECT_FLOAT_EQ(platform::render(2)[2], ramp[1]);
}

// ---- Lifetime -------------------------------------------------------------------

TEST_F(SoundBufferCalls, ReferencesCountUpAndTheLastReleaseGivesTheBufferUp) {
    WAVEFORMATEX format = pcmFormat(1, 22050, 16);
    DSBUFFERDESC d = bufferDescription(format, 100);
    // This buffer is released by hand, not through held.
    IDirectSoundBuffer* b = nullptr;
    ASSERT_EQ(device->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
    EXPECT_EQ(b->AddRef(), 2u);
    EXPECT_EQ(b->Release(), 1u);
    EXPECT_EQ(liveBufferCount(), 1u);
    EXPECT_EQ(b->Release(), 0u);
    EXPECT_EQ(liveBufferCount(), 0u);
    // Once released, the pointer no longer maps to any buffer.
    EXPECT_FALSE(platform::bufferIdOf(b).has_value());
}

// The newest id stays when its buffer is given up and when a creation fails;
// a reset starts the numbering again.
TEST_F(SoundBufferCalls, TheNewestIdIsTheLastOneCreated) {
    // Right after the reset in SetUp no buffer has been made, so the newest id is 0.
    EXPECT_EQ(platform::newestBufferId(), 0u);
    WAVEFORMATEX format = pcmFormat(1, 22050, 16);
    DSBUFFERDESC d = bufferDescription(format, 100);
    IDirectSoundBuffer* first = nullptr;
    IDirectSoundBuffer* second = nullptr;
    ASSERT_EQ(device->CreateSoundBuffer(&d, &first, nullptr), DS_OK);
    ASSERT_EQ(device->CreateSoundBuffer(&d, &second, nullptr), DS_OK);
    EXPECT_EQ(platform::newestBufferId(), *platform::bufferIdOf(second));
    second->Release();
    d.dwBufferBytes = 0;  // refused
    IDirectSoundBuffer* refused = nullptr;
    EXPECT_NE(device->CreateSoundBuffer(&d, &refused, nullptr), DS_OK);
    // Ids count from 1, so the second buffer was 2. The id stays after that buffer's release and
    // after the refused creation.
    EXPECT_EQ(platform::newestBufferId(), 2u);
    first->Release();
    restart();
    EXPECT_EQ(platform::newestBufferId(), 0u);
}

TEST_F(SoundBufferCalls, BuffersHeldPastTheirDeviceFailSafelyAndStillRelease) {
    std::vector<float> tone = sine(1000, 44100, 4410, 0.5);
    IDirectSoundBuffer* b = makeSound(tone, 1, 44100);
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // The device goes while the buffer still holds a reference. Nulling the field keeps TearDown
    // from releasing the device again.
    EXPECT_EQ(device->Release(), 0u);
    device = nullptr;
    EXPECT_EQ(platform::liveDeviceCount(), 0u);
    EXPECT_TRUE(info(b).detached);
    DWORD s = 0x55;
    // A buffer cut off from its device refuses its calls with DSERR_INVALIDCALL.
    EXPECT_EQ(b->GetStatus(&s), DSERR_INVALIDCALL);
    EXPECT_EQ(b->Play(0, 0, 0), DSERR_INVALIDCALL);
    EXPECT_EQ(b->SetVolume(-100), DSERR_INVALIDCALL);
    void* p = nullptr;
    DWORD n = 0;
    EXPECT_EQ(b->Lock(0, 10, &p, &n, nullptr, nullptr, 0), DSERR_INVALIDCALL);
    // It was looping when the device went, yet nothing is rendered.
    EXPECT_EQ(peak(platform::render(512)), 0.0f);  // no longer mixed
    // Release is still accepted, and the buffer is then gone from the count.
    release(b);
    EXPECT_EQ(liveBufferCount(), 0u);
}

TEST_F(SoundBufferCalls, AResetLeavesHeldObjectsSafeToCallAndRelease) {
    IDirectSoundBuffer* b = makeSound(sine(1000, 44100, 441, 0.5), 1, 44100);
    // The extra reference means b is still held after the test's own Release.
    b->AddRef();
    // The reset drops the platform's records but leaves the held objects callable, and each of
    // their calls then returns DSERR_INVALIDCALL.
    platform::reset();
    EXPECT_EQ(liveBufferCount(), 0u);
    EXPECT_EQ(platform::liveDeviceCount(), 0u);
    EXPECT_EQ(b->Play(0, 0, 0), DSERR_INVALIDCALL);
    EXPECT_EQ(device->SetCooperativeLevel(nullptr, DSSCL_NORMAL), DSERR_INVALIDCALL);
    IDirectSoundBuffer* another = reinterpret_cast<IDirectSoundBuffer*>(b);
    WAVEFORMATEX format = pcmFormat(1, 22050, 16);
    DSBUFFERDESC d = bufferDescription(format, 100);
    // The device from before the reset refuses to create, and it still clears the out pointer.
    EXPECT_EQ(device->CreateSoundBuffer(&d, &another, nullptr), DSERR_INVALIDCALL);
    EXPECT_EQ(another, nullptr);
    // Its count drops from 2 to 1. b is in held, so TearDown gives up the last reference.
    EXPECT_EQ(b->Release(), 1u);  // the fixture releases the last reference
}

// ---- The device ---------------------------------------------------------------------

TEST_F(SoundBufferCalls, DirectSoundCreateOffersOnlyTheDefaultDevice) {
    IDirectSound* other = device;
    EXPECT_EQ(DirectSoundCreate(nullptr, nullptr, nullptr), DSERR_INVALIDPARAM);
    // An outer object is refused, and the out pointer, though it started as the device, is
    // cleared.
    EXPECT_EQ(DirectSoundCreate(nullptr, &other, reinterpret_cast<LPUNKNOWN>(device)), DSERR_NOAGGREGATION);
    EXPECT_EQ(other, nullptr);
    const GUID someDevice{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    // A non-default device GUID gets DSERR_NODRIVER.
    EXPECT_EQ(DirectSoundCreate(&someDevice, &other, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(other, nullptr);
    const GUID none{};
    ASSERT_EQ(DirectSoundCreate(&none, &other, nullptr), DS_OK);
    // The new device counts alongside the fixture's own. Releasing it leaves only the fixture's.
    EXPECT_EQ(platform::liveDeviceCount(), 2u);
    EXPECT_EQ(other->Release(), 0u);
    EXPECT_EQ(platform::liveDeviceCount(), 1u);
}

TEST_F(SoundBufferCalls, CooperativeLevelTakesAnyWindowAndTheKnownLevels) {
    EXPECT_EQ(device->SetCooperativeLevel(nullptr, DSSCL_NORMAL), DS_OK);
    // Any window is accepted, both null and a handle from registerWindow.
    EXPECT_EQ(device->SetCooperativeLevel(platform::registerWindow("FS98MAIN"), DSSCL_NORMAL), DS_OK);
    // Levels 1 through 4 are accepted; 0 and 5 fall outside and are refused.
    EXPECT_EQ(device->SetCooperativeLevel(nullptr, 4), DS_OK);
    EXPECT_EQ(device->SetCooperativeLevel(nullptr, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(device->SetCooperativeLevel(nullptr, 5), DSERR_INVALIDPARAM);
}

}  // namespace
}  // namespace kob::test
