// Asks DirectSound to create secondary buffers from a corpus of descriptions
// and writes down each answer: the result code and, for a buffer made, the
// size a whole-buffer Lock gives. Built for Windows (the system's DirectSound)
// and natively (the portable one), so the two can be compared.
//
// buffer_probe OUTPUT
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstddef>
#include <initializer_list>
#include <utility>
#include <string>
#include <vector>

#include "kob_platform/win32.h"
#include "probe_output.h"

namespace {

using kob::probe::hex32;

using Words = std::initializer_list<std::uint16_t>;

constexpr std::uint16_t tagPcm = 1;
constexpr std::uint16_t tagAdpcm = 2;
constexpr std::uint16_t tagFloat = 3;
constexpr std::uint16_t tagExtensible = 0xFFFE;

// The sub-format GUIDs' first field; the rest is the same for all of them.
constexpr std::uint32_t subPcm = 1;
constexpr std::uint32_t subFloat = 3;
constexpr std::uint32_t subAdpcm = 2;

// Used as the default flags of every case, so any case that does not set its own flags is created
// with them.
constexpr DWORD moduleFlags = 0xC2;  // what the module asks for a slot's sound
// Used only by the module-probe case.
constexpr DWORD probeFlags = 0x80 | 0x40 | 0x08;

// A format as bytes: the 18-byte header, then the extensible part when asked.
struct Format {
    // Each field defaults to a 16-bit stereo PCM format at 44100, which the corpus then varies one
    // field at a time.
    std::uint16_t tag = tagPcm;
    std::uint16_t channels = 2;
    std::uint32_t rate = 44100;
    std::uint32_t byteRate = 0;  // 0: rate times block align
    std::uint16_t blockAlign = 0;  // 0: channels times bits / 8
    std::uint16_t bits = 16;
    std::uint16_t extraSize = 0;
    bool extensible = false;  // the 22 extensible bytes follow
    std::uint16_t validBits = 0;
    std::uint32_t channelMask = 0;
    std::uint32_t subFormat = subPcm;
    bool oddSubFormat = false;  // a GUID that names no known format

    // Always returns 40 bytes: the 18-byte header, then 22 bytes that stay zero unless extensible
    // is set. The extra bytes are written whatever extraSize declares, so a case can declare fewer
    // or more than are present.
    std::vector<std::uint8_t> bytes() const {
        // The arithmetic is integer and rounds down. 2 channels of 16 bits give 4, 2 channels of
        // 12 bits give 3, and 1 channel of 4 bits gives 0.
        const std::uint16_t align = blockAlign ? blockAlign : static_cast<std::uint16_t>(channels * bits / 8);
        // This is unsigned 32-bit arithmetic, so it wraps. The default gives 44100 * 4 = 176400,
        // while rate 0xFFFFFFFF with align 4 gives 0xFFFFFFFC.
        const std::uint32_t perSecond = byteRate ? byteRate : rate * align;
        std::vector<std::uint8_t> out(18 + 22, 0);
        auto put = [&](std::size_t at, auto value) { std::memcpy(out.data() + at, &value, sizeof value); };
        put(0, tag);
        put(2, channels);
        put(4, rate);
        put(8, perSecond);
        put(12, align);
        put(14, bits);
        put(16, extraSize);
        if (extensible) {
            put(18, validBits);
            put(20, channelMask);
            put(24, subFormat);
            // These are the fixed trailing 12 bytes of the sub-format GUID, placed after its first
            // field at offsets 28 to 39.
            const std::uint8_t rest[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
            std::memcpy(out.data() + 28, rest, sizeof rest);
            // Offset 35 lies inside those trailing bytes, so flipping it keeps the first field but
            // changes the GUID.
            if (oddSubFormat) out[35] ^= 0x5A;
        }
        return out;
    }
};

// One probe: a name that starts the output line, the format bytes, and the description fields
// passed to CreateSoundBuffer.
struct Case {
    std::string name;
    Format format;
    DWORD bufferBytes = 48000;
    DWORD flags = moduleFlags;
    DWORD descriptionSize = 0;  // 0: the whole description
    // When set, the description carries a null format pointer instead of the bytes.
    bool noFormat = false;
};

// Block align and byte rate stay 0, so bytes() derives them. For example, 2 channels of 24 bits
// give align 6 and 264600 bytes a second.
Format extensible(std::uint16_t channels, std::uint16_t bits, std::uint32_t subFormat, std::uint16_t validBits,
                  std::uint32_t mask) {
    Format f;
    f.tag = tagExtensible;
    f.channels = channels;
    f.bits = bits;
    f.extraSize = 22;
    f.extensible = true;
    f.validBits = validBits;
    f.channelMask = mask;
    f.subFormat = subFormat;
    return f;
}

std::vector<Case> corpus() {
    std::vector<Case> cases;
    // The case keeps the Case defaults: 48000 bytes, the module's flags and a whole-size
    // description.
    auto add = [&](std::string name, Format format) { cases.push_back({std::move(name), format}); };
    // Plain PCM: every width and channel count.
    for (std::uint16_t bits : Words{0, 4, 8, 12, 16, 20, 24, 32, 48, 64})
        for (std::uint16_t channels = 0; channels <= 9; ++channels) {
            Format f;
            f.channels = channels;
            f.bits = bits;
            add("pcm" + std::to_string(bits) + "x" + std::to_string(channels), f);
        }
    // At 16 bits these give block aligns of 32 and 510.
    for (std::uint16_t channels : Words{16, 255}) {
        Format f;
        f.channels = channels;
        add("pcm16x" + std::to_string(channels), f);
    }
    // Widths that are not whole bytes, with the block rounded up.
    for (std::uint16_t bits : Words{12, 20}) {
        Format f;
        f.bits = bits;
        // The rounded block holds whole bytes per sample: 12 bits give (12 + 7) / 8 = 2 bytes, so
        // align 4, and 20 bits give align 6.
        f.blockAlign = static_cast<std::uint16_t>(2 * ((bits + 7) / 8));
        add("pcm" + std::to_string(bits) + "x2-rounded", f);
    }
    // Float and other tags.
    for (std::uint16_t bits : Words{8, 16, 24, 32, 64})
        for (std::uint16_t channels : Words{1, 2, 6}) {
            Format f;
            f.tag = tagFloat;
            f.channels = channels;
            f.bits = bits;
            add("float" + std::to_string(bits) + "x" + std::to_string(channels), f);
        }
    for (std::uint16_t tag : Words{0, 2, 6, 7, 0x11, 0x55, 0xFFFF}) {
        Format f;
        f.tag = tag;
        add("tag" + std::to_string(tag), f);
        // The same f is reused, so the second case keeps the tag. Its two declared extra bytes are
        // the zeros that bytes() leaves after the header.
        f.bits = 4;
        f.blockAlign = tag == tagAdpcm ? 2048 : 1;
        f.extraSize = 2;
        add("tag" + std::to_string(tag) + "-4bit", f);
    }
    // Extensible: every sub-format and width.
    for (std::uint32_t sub : {subPcm, subFloat, subAdpcm})
        for (std::uint16_t bits : Words{8, 16, 24, 32, 64})
            add("ext-sub" + std::to_string(sub) + "-" + std::to_string(bits),
                extensible(2, bits, sub, bits, 0x3));
    {
        Format f = extensible(2, 16, subPcm, 16, 0x3);
        f.oddSubFormat = true;
        add("ext-oddsub", f);
    }
    // Valid bits below, at and above the container.
    for (std::uint16_t valid : Words{0, 1, 8, 12, 16, 20, 24, 25, 32}) {
        add("ext24-valid" + std::to_string(valid), extensible(2, 24, subPcm, valid, 0x3));
        add("ext32-valid" + std::to_string(valid), extensible(2, 32, subPcm, valid, 0x3));
        add("extf32-valid" + std::to_string(valid), extensible(2, 32, subFloat, valid, 0x3));
    }
    // Channel masks that fit, name too few or too many, or nothing.
    for (std::uint32_t mask : {0u, 0x1u, 0x2u, 0x3u, 0x4u, 0x7u, 0x33u, 0x3Fu, 0x80000000u, 0xFFFFFFFFu}) {
        add("ext2-mask" + std::to_string(mask), extensible(2, 16, subPcm, 16, mask));
        add("ext6-mask" + std::to_string(mask), extensible(6, 16, subPcm, 16, mask));
    }
    for (std::uint16_t channels = 0; channels <= 9; ++channels) {
        // The mask names exactly as many low channels as the format has, for example 6 channels
        // give 0x3F and 0 channels give 0.
        const std::uint32_t mask = channels >= 32 ? 0xFFFFFFFFu : (1u << channels) - 1;
        add("ext16x" + std::to_string(channels), extensible(channels, 16, subPcm, 16, mask));
        add("extf32x" + std::to_string(channels), extensible(channels, 32, subFloat, 32, mask));
    }
    // The extensible part's declared size, short and long.
    for (std::uint16_t size : Words{0, 21, 22, 23, 30}) {
        Format f = extensible(2, 16, subPcm, 16, 0x3);
        f.extraSize = size;
        add("ext-cb" + std::to_string(size), f);
    }
    {
        Format f;
        // This declares 22 extra bytes on a non-extensible tag, so the bytes that follow the
        // header are all zero.
        f.extraSize = 22;
        add("pcm-cb22", f);
        f.tag = tagFloat;
        f.bits = 32;
        add("float-cb22", f);
    }
    // Rates.
    for (std::uint32_t rate : {0u, 1u, 2u, 99u, 100u, 8000u, 44100u, 192000u, 200000u, 200001u, 384000u, 384001u,
                               1000000u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        Format f;
        f.rate = rate;
        add("pcm16x2-rate" + std::to_string(rate), f);
        f.tag = tagFloat;
        f.bits = 32;
        add("float32x2-rate" + std::to_string(rate), f);
        Format e = extensible(2, 24, subPcm, 24, 0x3);
        e.rate = rate;
        add("ext24x2-rate" + std::to_string(rate), e);
    }
    // Byte rates and block aligns that do not match.
    for (std::uint32_t byteRate : {1u, 88200u, 176399u, 176401u, 352800u, 0xFFFFFFFFu}) {
        Format f;
        f.byteRate = byteRate;
        add("pcm16x2-byterate" + std::to_string(byteRate), f);
        Format e = extensible(2, 32, subFloat, 32, 0x3);
        e.byteRate = byteRate;
        add("extf32x2-byterate" + std::to_string(byteRate), e);
    }
    // 0xFFFF is the largest a 16-bit block align holds.
    for (std::uint16_t align : Words{1, 2, 3, 5, 6, 8, 0xFFFF}) {
        Format f;
        f.blockAlign = align;
        add("pcm16x2-align" + std::to_string(align), f);
        Format e = extensible(2, 24, subPcm, 24, 0x3);
        e.blockAlign = align;
        add("ext24x2-align" + std::to_string(align), e);
        Format m;
        m.channels = 1;
        m.bits = 8;
        m.blockAlign = align;
        add("pcm8x1-align" + std::to_string(align), m);
    }
    // Sizes around the smallest and the largest.
    for (DWORD size : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 48001u, 0x0FFFFFFCu, 0x0FFFFFFEu, 0x0FFFFFFFu,
                       0x10000000u, 0x10000001u, 0xFFFFFFFFu}) {
        for (std::uint16_t channels : Words{1, 2}) {
            // This is aggregate order: name, format, then bufferBytes, with flags left at the
            // module's.
            Case c{"size" + std::to_string(size) + "-pcm16x" + std::to_string(channels), Format{}, size};
            c.format.channels = channels;
            cases.push_back(c);
        }
        Case c{"size" + std::to_string(size) + "-ext24x2", extensible(2, 24, subPcm, 24, 0x3), size};
        cases.push_back(c);
    }
    // Descriptions: the module's probe, flags, record sizes, no format.
    {
        Format probe;
        probe.rate = 22050;
        // The size is above the Lock limit in probeCase, so only the creation code is recorded.
        Case c{"module-probe", probe, 0x0FFFFFFF, probeFlags};
        cases.push_back(c);
    }
    for (DWORD flags : {0x0u, 0x2u, 0x20u, 0x80u, 0xC2u, 0xC6u, 0xCAu, 0xCEu, 0xD2u, 0x1u, 0x4000u, 0x8000u,
                        0x100C2u, 0x800C2u}) {
        for (std::uint16_t channels : Words{1, 2}) {
            Case c{"flags" + std::to_string(flags) + "-pcm16x" + std::to_string(channels), Format{}};
            c.format.channels = channels;
            c.flags = flags;
            cases.push_back(c);
        }
    }
    // Record sizes: the whole description, the one without the 3D algorithm
    // (as older callers pass it), and others.
    const DWORD wholeSize = sizeof(DSBUFFERDESC);
    // This is the byte offset of the 3D-algorithm GUID, so the size covers only the fields before
    // it.
    const DWORD shortSize = offsetof(DSBUFFERDESC, guid3DAlgorithm);
    for (const auto& [name, size] : std::initializer_list<std::pair<const char*, DWORD>>{
             {"zero", 0}, {"short", shortSize}, {"short+4", shortSize + 4}, {"whole-1", wholeSize - 1},
             {"whole", wholeSize}, {"whole+1", wholeSize + 1}, {"whole+4", wholeSize + 4}}) {
        Case c{std::string("descsize-") + name, Format{}};
        c.descriptionSize = size;
        cases.push_back(c);
    }
    // Which refusal wins when a description has several faults.
    {
        Format adpcm;
        adpcm.tag = tagAdpcm;
        Format noChannels;
        noChannels.channels = 0;
        // The format has zero channels, valid bits above the container, and declares 30 extra
        // bytes where 22 are written.
        Format longExtensible = extensible(0, 16, subAdpcm, 20, 0x3);
        longExtensible.extraSize = 30;
        Format shortExtensible = extensible(0, 12, subAdpcm, 20, 0x3);
        shortExtensible.extraSize = 0;
        Format badExtensible = extensible(2, 12, subAdpcm, 20, 0x3);
        badExtensible.blockAlign = 3;
        Format badPcm;
        badPcm.bits = 12;
        badPcm.channels = 0;
        badPcm.rate = 0;
        badPcm.blockAlign = 7;
        Format badFloat = badPcm;
        badFloat.tag = tagFloat;
        Format wideValid = extensible(2, 24, subAdpcm, 32, 0x3);
        for (const auto& [name, format] : std::initializer_list<std::pair<const char*, Format>>{
                 {"adpcm", adpcm}, {"channels0", noChannels}, {"extlong", longExtensible},
                 {"extshort", shortExtensible}, {"extbad", badExtensible}, {"pcmbad", badPcm},
                 {"floatbad", badFloat}, {"widevalid", wideValid}}) {
            for (DWORD flags : std::initializer_list<DWORD>{moduleFlags, moduleFlags | 0x4u, 0x1u})
                for (DWORD size : {48000u, 0u}) {
                    Case c{std::string("order-") + name + "-flags" + std::to_string(flags) + "-size" +
                               std::to_string(size),
                           format, size, flags};
                    cases.push_back(c);
                }
        }
        Format floatLong;
        floatLong.tag = tagFloat;
        floatLong.bits = 32;
        floatLong.extraSize = 30;
        add("float-cb30", floatLong);
        Format extLong = extensible(2, 16, subPcm, 16, 0x3);
        extLong.extraSize = 30;
        cases.push_back({"order-extcb30-size0", extLong, 0});
        cases.push_back({"order-extcb30-size0x10000000", extLong, 0x10000000});
        Format pcmLong;
        pcmLong.extraSize = 0xFFFF;
        add("pcm-cb65535", pcmLong);
        // These widths are not whole bytes or are zero. For float at 12 bits and 2 channels, the
        // derived align is 3.
        for (std::uint16_t bits : Words{0, 4, 12, 40}) {
            Format f;
            f.tag = tagFloat;
            f.bits = bits;
            add("float" + std::to_string(bits) + "x2", f);
            add("ext" + std::to_string(bits) + "x2", extensible(2, bits, subPcm, bits, 0x3));
        }
    }
    {
        // The format is never read, since probeCase passes null for it, but the buffer size and
        // flags keep their defaults.
        Case c{"no-format", Format{}};
        c.noFormat = true;
        cases.push_back(c);
    }
    return cases;
}

// The result is one output line: the case name and creation code, and for a created buffer, the
// Lock code and the two part sizes as first+second.
std::string probeCase(IDirectSound* device, const Case& c) {
    // Aligned storage for the format, with room past its declared end.
    alignas(8) std::uint8_t storage[64] = {};
    const std::vector<std::uint8_t> bytes = c.format.bytes();
    std::memcpy(storage, bytes.data(), bytes.size());

    DSBUFFERDESC description = {};
    // A zero descriptionSize selects the full structure size, so only the descsize cases send
    // other sizes.
    description.dwSize = c.descriptionSize ? c.descriptionSize : sizeof description;
    description.dwFlags = c.flags;
    description.dwBufferBytes = c.bufferBytes;
    description.lpwfxFormat = c.noFormat ? nullptr : reinterpret_cast<WAVEFORMATEX*>(storage);

    IDirectSoundBuffer* buffer = nullptr;
    const HRESULT created = device->CreateSoundBuffer(&description, &buffer, nullptr);
    std::string line = c.name + " " + hex32(static_cast<std::uint32_t>(created));
    // Both a success code and a non-null buffer are required before the buffer is locked and
    // released.
    if (SUCCEEDED(created) && buffer) {
        // The usable size: a whole-buffer lock of a small buffer. The largest
        // buffers are not touched, only released.
        if (c.bufferBytes <= 1000000) {
            void* part1 = nullptr;
            void* part2 = nullptr;
            DWORD bytes1 = 0;
            DWORD bytes2 = 0;
            // With DSBLOCK_ENTIREBUFFER the offset and size are ignored. The first part reports
            // the buffer's whole usable size, and the second part normally reports 0.
            const HRESULT locked = buffer->Lock(0, 0, &part1, &bytes1, &part2, &bytes2, DSBLOCK_ENTIREBUFFER);
            line += " lock " + hex32(static_cast<std::uint32_t>(locked)) + " " + std::to_string(bytes1) + "+" +
                    std::to_string(bytes2);
            // Unlock is given back the exact pointers and sizes that Lock returned.
            if (SUCCEEDED(locked)) buffer->Unlock(part1, bytes1, part2, bytes2);
        }
        buffer->Release();
    } else if (buffer) {
        // A buffer returned alongside a failure code is only noted on the line.
        line += " buffer-despite-failure";
    }
    return line;
}

}  // namespace

// The exit code is 2 for a usage error or an unwritable output, 1 when the device cannot be
// created, and 0 once every case has been written.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: buffer_probe OUTPUT\n");
        return 2;
    }
    kob::probe::Output out(argv[1]);
    if (!out.isOpen()) {
        std::fprintf(stderr, "buffer_probe: cannot write %s\n", argv[1]);
        return 2;
    }
    IDirectSound* device = nullptr;
    // The creation code is written before the check, so a failed device still leaves one line to
    // compare.
    const HRESULT created = DirectSoundCreate(nullptr, &device, nullptr);
    out.line("DirectSoundCreate " + hex32(static_cast<std::uint32_t>(created)));
    if (FAILED(created)) return 1;
#if defined(KOB_PLATFORM_SYSTEM)
    HWND window = GetDesktopWindow();
#else
    HWND window = nullptr;  // any window will do for the portable device
#endif
    // The result is recorded but not checked, and the cases run whatever it returns.
    out.line("SetCooperativeLevel " + hex32(static_cast<std::uint32_t>(device->SetCooperativeLevel(window, 1))));
    // The corpus is rebuilt in a fixed order, so both builds write their cases in the same
    // sequence and the outputs line up line by line.
    for (const Case& c : corpus()) out.line(probeCase(device, c));
    device->Release();
    return 0;
}
