// A WAV format's name as check says it: the words a designer knows from a
// sound editor, an extensible record by its sub-format and bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "host/check/format_name.h"
#include "wav_builder.h"

namespace kob::host {
namespace {

using test::WaveFormat;

WaveFormat tagged(std::uint16_t tag, std::uint16_t bits) {
    WaveFormat f = WaveFormat::pcm(1, 22050, bits);
    f.formatTag = tag;
    return f;
}

// A "fmt " body as the module's reader hands it over: a record with room for
// its extra bytes.
std::string nameOf(const std::string& fmtBody) {
    alignas(WAVEFORMATEX) unsigned char record[64] = {};
    std::memcpy(record, fmtBody.data(), std::min(fmtBody.size(), sizeof record));
    return formatName(*reinterpret_cast<const WAVEFORMATEX*>(record));
}

TEST(FormatName, SaysWhatADesignerKnows) {
    const struct {
        std::string fmtBody;
        const char* name;
    } cases[] = {
        {test::fmtBody(WaveFormat::pcm(1, 22050, 8)), "8-bit PCM"},
        {test::fmtBody(WaveFormat::pcm(2, 44100, 24)), "24-bit PCM"},
        {test::fmtBodyWithExtra(tagged(3, 32), ""), "32-bit float"},
        {test::fmtBodyWithExtra(tagged(3, 64), ""), "64-bit float"},
        {test::fmtBodyWithExtra(tagged(2, 4), std::string(32, '\0')), "MS ADPCM"},
        {test::fmtBodyWithExtra(tagged(6, 8), ""), "A-law"},
        {test::fmtBodyWithExtra(tagged(7, 8), ""), "mu-law"},
        {test::fmtBodyWithExtra(tagged(0x11, 4), std::string(2, '\0')), "IMA ADPCM"},
        {test::fmtBodyWithExtra(tagged(0x31, 0), std::string(2, '\0')), "GSM 6.10"},
        {test::fmtBodyWithExtra(tagged(0x50, 0), std::string(22, '\0')), "MPEG audio (layer 1 or 2) inside a WAV"},
        {test::fmtBodyWithExtra(tagged(0x55, 0), std::string(12, '\0')), "MP3 inside a WAV"},
        {test::fmtBodyWithExtra(tagged(0x1234, 16), ""), "format tag 4660 (0x1234)"},
        {test::fmtBodyWithExtra(tagged(0, 16), ""), "format tag 0 (0x0000)"},
        // Extensible records: by what their sub-format names, whatever it is.
        {test::extensibleFmtBody(WaveFormat::pcm(2, 48000, 24), 24, 0x3, 1), "24-bit PCM in an extensible record"},
        {test::extensibleFmtBody(WaveFormat::pcm(2, 48000, 32), 32, 0x3, 3), "32-bit float in an extensible record"},
        {test::extensibleFmtBody(WaveFormat::pcm(1, 22050, 4), 4, 0x4, 0x11), "IMA ADPCM in an extensible record"},
        {test::extensibleFmtBody(WaveFormat::pcm(1, 22050, 16), 16, 0x4, 1, 10), "16-bit extensible record"},
    };
    for (const auto& c : cases) EXPECT_EQ(nameOf(c.fmtBody), c.name);
}

TEST(FormatName, AnExtensibleRecordWithAForeignGuidIsNotGivenATagsName) {
    std::string body = test::extensibleFmtBody(WaveFormat::pcm(1, 22050, 16), 16, 0x4, 1);
    body.back() = '\x72';  // the GUID's last byte: no longer the standard base
    EXPECT_EQ(nameOf(body), "16-bit extensible record of an unknown sub-format");
}

}  // namespace
}  // namespace kob::host
