#include "wave_corpus.h"

#include <cstdint>
#include <cstdio>

#include "wav_builder.h"

namespace kob::test::wine {
namespace {

// Bytes that differ from position to position, so a hash notices any shift.
std::string pattern(std::size_t count, unsigned seed) {
    std::string out(count, '\0');
    std::uint32_t state = seed * 2654435761u + 1;
    for (char& c : out) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    return out;
}

WaveFormat format(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
    WaveFormat f = WaveFormat::pcm(channels, rate, bits);
    f.formatTag = tag;
    return f;
}

// A "fmt " chunk of exactly these bytes, whatever they say.
std::string fmtOf(const WaveFormat& f, std::size_t length) { return (f.bytes() + std::string(64, '\0')).substr(0, length); }

std::string hexName(const char* stem, std::uint32_t size) {
    char text[64];
    std::snprintf(text, sizeof text, "%s_%08X.wav", stem, static_cast<unsigned>(size));
    return text;
}

// Size fields near 2^32, where a reader that adds a chunk's size to its offset
// in 32 bits wraps: every RIFF size a streaming writer may leave behind
// (0xFFFFFFF0 is in the main list), the signed limit, and data and LIST
// chunks of such sizes before and after the format. No size here steps a
// search back onto a header it has read, which would search for ever.
void addSizesNearFourGigabytes(std::vector<WaveCorpusFile>& files, const WaveFormat& mono16,
                               const std::string& tone16, const std::string& info) {
    for (std::uint32_t size = 0xFFFFFFF1u; size != 0; ++size)
        files.push_back({hexName("riff_size", size), RiffBuilder().declaredSize(size).fmt(mono16).data(tone16).build()});
    for (std::uint32_t size : {0x7FFFFFF7u, 0x7FFFFFF8u, 0x7FFFFFFFu, 0x80000000u})
        files.push_back({hexName("riff_size", size), RiffBuilder().declaredSize(size).fmt(mono16).data(tone16).build()});
    files.push_back({"riff_size_zero.wav", RiffBuilder().declaredSize(0).fmt(mono16).data(tone16).build()});
    // What a streaming writer leaves when it never comes back to its header.
    files.push_back({"streaming_sizes_unset.wav", RiffBuilder()
                                                      .declaredSize(0xFFFFFFFFu)
                                                      .fmt(mono16)
                                                      .data(tone16, {.declaredSize = 0xFFFFFFFFu})
                                                      .build()});
    files.push_back({"streaming_sizes_zero.wav",
                     RiffBuilder().declaredSize(0).fmt(mono16).data(tone16, {.declaredSize = 0}).build()});
    for (std::uint32_t size : {0xFFFFFFFFu, 0xFFFFFFFEu, 0xFFFFFFF0u}) {
        files.push_back(
            {hexName("data_size", size), RiffBuilder().fmt(mono16).data(tone16, {.declaredSize = size}).build()});
    }
    // Searching past a data chunk of 0x7FFFFFFF or 0x80000000 bytes steps to a
    // position of 2^31 or more, after which Wine's search reads bytes that are
    // not where it says they are (docs/wine.md): not compared. The LIST
    // chunks of such sizes come after everything searched for.
    for (std::uint32_t size : {0xFFFFFFFFu, 0xFFFFFFFEu, 0xFFFFFFF0u, 0x80000000u, 0x7FFFFFFFu}) {
        files.push_back({hexName("list_size_after_data", size),
                         RiffBuilder().fmt(mono16).data(tone16).chunk("LIST", info, {.declaredSize = size}).build()});
    }
    // Stepped over on the way to "fmt ": the next header's offset wraps to 4
    // (the RIFF size field) or 18 (inside the chunk's own header and data).
    for (std::uint32_t size : {0xFFFFFFF0u, 0xFFFFFFFEu}) {
        files.push_back({hexName("data_before_fmt_size", size),
                         RiffBuilder().data(tone16, {.declaredSize = size}).fmt(mono16).build()});
        files.push_back({hexName("list_before_fmt_size", size),
                         RiffBuilder().chunk("LIST", info, {.declaredSize = size}).fmt(mono16).data(tone16).build()});
    }
}

// Odd sizes where the file ends: the pad byte missing after the last chunk,
// or counted by the RIFF size but not there.
void addOddSizesAtTheEnd(std::vector<WaveCorpusFile>& files, const WaveFormat& mono16, const std::string& tone16,
                         const std::string& info) {
    const std::string odd = pattern(1001, 16);
    files.push_back({"riff_size_counts_missing_pad.wav", RiffBuilder()
                                                             .declaredSize(4 + 24 + 8 + 1002)
                                                             .fmt(mono16)
                                                             .data(odd, {.padded = false})
                                                             .build()});
    files.push_back({"data_odd_one_past_end.wav",
                     RiffBuilder().fmt(mono16).data(odd, {.declaredSize = 1001}).build().substr(0, 44 + 1000)});
    files.push_back({"list_odd_last_unpadded.wav",
                     RiffBuilder().fmt(mono16).data(tone16).chunk("LIST", info, {.padded = false}).build()});
    files.push_back({"junk_odd_last_unpadded.wav",
                     RiffBuilder().fmt(mono16).data(tone16).chunk("junk", pattern(7, 17), {.padded = false}).build()});
    // A header cut short where a search or a descent ends.
    files.push_back({"header_cut_short_last.wav", RiffBuilder().fmt(mono16).data(tone16).raw("LIS").build()});
    files.push_back({"header_cut_short_after_odd.wav",
                     RiffBuilder().fmt(mono16).data(odd, {.padded = false}).raw("LIST\x05").build()});
    files.push_back({"fmt_odd_last_unpadded.wav",
                     RiffBuilder().data(tone16).chunk("fmt ", fmtOf(mono16, 17), {.padded = false}).build()});
}

}  // namespace

std::vector<WaveCorpusFile> waveCorpus() {
    const WaveFormat mono8 = WaveFormat::pcm(1, 11025, 8);
    const WaveFormat mono16 = WaveFormat::pcm(1, 22050, 16);
    const WaveFormat stereo16 = WaveFormat::pcm(2, 44100, 16);
    const WaveFormat mono24 = WaveFormat::pcm(1, 48000, 24);
    const WaveFormat stereo24 = WaveFormat::pcm(2, 48000, 24);
    const WaveFormat float32 = format(3, 2, 44100, 32);
    WaveFormat adpcm = format(2, 1, 22050, 4);
    adpcm.blockAlign = 256;
    adpcm.avgBytesPerSec = 11155;
    WaveFormat extensible = format(0xFFFE, 2, 48000, 24);

    const std::string tone8 = toneSamples(mono8, 1001);
    const std::string tone16 = toneSamples(mono16, 3000);
    const std::string toneStereo = toneSamples(stereo16, 17500);  // 70000 bytes: several read buffers
    const std::string info = "INFO" + std::string("INAM") + le32(5) + "name" + '\0';

    std::vector<WaveCorpusFile> files = {
        {"pcm8_mono_odd.wav", RiffBuilder().fmt(mono8).data(tone8).build()},
        {"pcm16_mono.wav", wavFile(mono16, tone16)},
        {"pcm16_stereo_long.wav", wavFile(stereo16, toneStereo)},
        {"pcm24_mono_odd.wav", RiffBuilder().fmt(mono24).data(pattern(333 * 3, 1)).build()},
        {"pcm24_stereo.wav", RiffBuilder().fmt(stereo24).data(pattern(6 * 2000, 2)).build()},
        {"pcm16_odd_unpadded_last.wav",
         RiffBuilder().fmt(mono16).data(pattern(1001, 3), {.padded = false}).build()},
        {"chunks_around_fmt.wav", RiffBuilder()
                                      .chunk("LIST", info)
                                      .chunk("junk", pattern(33, 4))
                                      .fmt(mono16)
                                      .chunk("fact", le32(3000))
                                      .chunk("LIST", info)
                                      .data(tone16)
                                      .chunk("LIST", info)
                                      .build()},
        {"unpadded_odd_chunk_before_fmt.wav",
         RiffBuilder().chunk("junk", pattern(33, 5), {.padded = false}).fmt(mono16).data(tone16).build()},
        {"data_before_fmt.wav", RiffBuilder().data(tone16).fmt(mono16).build()},
        {"two_data_chunks.wav", RiffBuilder().fmt(mono16).data(pattern(100, 6)).data(pattern(200, 7)).build()},
        {"empty_data.wav", RiffBuilder().fmt(mono16).data("").build()},
        {"pcm_fmt18.wav", RiffBuilder().chunk("fmt ", fmtBodyWithExtra(mono16, "")).data(tone16).build()},
        {"pcm_fmt20_extra.wav", RiffBuilder().chunk("fmt ", fmtBodyWithExtra(mono16, "XY")).data(tone16).build()},
        {"pcm_fmt17_odd.wav", RiffBuilder().chunk("fmt ", fmtOf(mono16, 17)).data(tone16).build()},
        {"float32_fact.wav", RiffBuilder()
                                 .chunk("fmt ", fmtBodyWithExtra(float32, ""))
                                 .chunk("fact", le32(500))
                                 .data(pattern(4000, 8))
                                 .build()},
        {"float32_fmt16.wav", RiffBuilder().fmt(float32).data(pattern(4000, 9)).build()},
        {"adpcm.wav", RiffBuilder()
                          .chunk("fmt ", fmtBodyWithExtra(adpcm, le16(500) + le16(7) + pattern(28, 10)))
                          .chunk("fact", le32(4000))
                          .data(pattern(2048, 11))
                          .build()},
        {"extensible.wav",
         RiffBuilder()
             .chunk("fmt ", fmtBodyWithExtra(extensible, le16(24) + le32(3) + pattern(16, 12)))
             .data(pattern(6 * 500, 13))
             .build()},
        {"extra_count_past_chunk.wav",
         RiffBuilder().chunk("fmt ", fmtBodyWithExtra(adpcm, "")).chunk("fact", le32(1)).data(pattern(512, 14)).build()},
        {"extra_count_past_file.wav", RiffBuilder().chunk("fmt ", fmtBodyWithExtra(adpcm, "")).build().substr(0, 36) +
                                          le16(60000)},
        {"truncated_data.wav", RiffBuilder().fmt(mono16).data(tone16, {.declaredSize = 20000}).build()},
        {"truncated_header.wav", wavFile(mono16, tone16).substr(0, 30)},
        {"no_data.wav", RiffBuilder().fmt(mono16).build()},
        {"no_fmt.wav", RiffBuilder().data(tone16).build()},
        {"riff_size_too_small.wav", RiffBuilder().declaredSize(30).fmt(mono16).data(tone16).build()},
        {"riff_size_cuts_fmt.wav", RiffBuilder().declaredSize(20).fmt(mono16).data(tone16).build()},
        {"riff_size_too_large.wav", RiffBuilder().declaredSize(0xFFFFFFF0u).fmt(mono16).data(tone16).build()},
        {"riff_size_odd.wav", RiffBuilder().declaredSize(4 + 24 + 8 + 1001).fmt(mono16).data(pattern(1001, 15)).build()},
        {"chunk_size_past_end.wav",
         RiffBuilder().fmt(mono16).chunk("junk", "abc", {.declaredSize = 1000000}).data(tone16).build()},
        {"rifx.wav", RiffBuilder().riffId("RIFX").fmt(mono16).data(tone16).build()},
        {"avi_form.wav", RiffBuilder("AVI ").fmt(mono16).data(tone16).build()},
        {"list_form.wav", RiffBuilder().riffId("LIST").fmt(mono16).data(tone16).build()},
        {"text.wav", "this is not a sound file\n"},
        {"fmt15.wav", RiffBuilder().chunk("fmt ", fmtOf(mono16, 15)).data(tone16).build()},
        {"fmt15_padded_to_16.wav",
         RiffBuilder().chunk("fmt ", fmtOf(mono16, 15), {.padded = true}).data(tone16).build()},
        {"empty.wav", ""},
        {"riff_only.wav", "RIFF" + le32(4) + "WAVE"},
        {"riff_short.wav", "RIFF" + le32(4)},
    };
    addSizesNearFourGigabytes(files, mono16, tone16, info);
    addOddSizesAtTheEnd(files, mono16, tone16, info);
    return files;
}

}  // namespace kob::test::wine
