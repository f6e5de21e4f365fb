/*
 * Writes 16-bit stereo PCM WAV files. The constructor writes a 44-byte header with the sizes left
 * at zero. Each write converts float samples to PCM and appends them, and close() writes the
 * header again with the real data size. A write that would take the data past what the 32-bit RIFF
 * size can count is refused and marks the file as failed; a failed or short stream is also marked,
 * and close() throws for either.
 */
#include "host/backend/wave_render_file.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <stdexcept>

namespace kob::host {
namespace {

constexpr std::uint32_t channels = 2;
constexpr std::uint32_t bytesPerFrame = channels * 2;
constexpr std::uint32_t headerBytes = 44;
// The RIFF size field counts everything after it in 32 bits.
constexpr std::uint64_t largestData = std::numeric_limits<std::uint32_t>::max() - (headerBytes - 8);

// Little-endian, low byte first, as RIFF wants.
void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}
void put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void putTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

std::vector<std::uint8_t> waveFileHeader(std::uint32_t sampleRate, std::uint32_t dataBytes) {
    std::vector<std::uint8_t> out;
    putTag(out, "RIFF");
    // The RIFF size counts what follows its own field: 1000 data bytes give 1036.
    put32(out, dataBytes + headerBytes - 8);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, channels);
    put32(out, sampleRate);
    // The byte rate: 44100 Hz × 4 bytes a frame = 176400.
    put32(out, sampleRate * bytesPerFrame);
    put16(out, bytesPerFrame);
    put16(out, 16);
    putTag(out, "data");
    put32(out, dataBytes);
    return out;
}

void appendPcm16(std::vector<std::uint8_t>& out, std::span<const float> samples) {
    for (const float sample : samples) put16(out, static_cast<std::uint16_t>(pcm16Of(sample)));
}

std::int16_t pcm16Of(float sample) {
    const float scaled = sample * 32768.0f;
    // Written as a negated comparison so that NaN falls in here too. NaN gives 0, and 1.0 (32768
    // scaled) clips to 32767.
    if (!(scaled < 32767.0f)) return std::isnan(scaled) ? 0 : 32767;
    if (scaled <= -32768.0f) return -32768;
    // lrint rounds by the current rounding mode, by default to the nearest step with halves to
    // even.
    return static_cast<std::int16_t>(std::lrint(scaled));
}

WaveRenderFile::WaveRenderFile(const std::filesystem::path& file, std::uint32_t sampleRate)
    : path_(file), out_(file, std::ios::binary | std::ios::trunc) {
    if (!out_) throw std::runtime_error("cannot write " + file.string());
    const auto start = waveFileHeader(sampleRate, 0);
    out_.write(reinterpret_cast<const char*>(start.data()), static_cast<std::streamsize>(start.size()));
    sampleRate_ = sampleRate;
}

void WaveRenderFile::write(std::span<const float> interleavedStereo) {
    // A trailing half frame is dropped: 5 floats make 2 frames, so 4 samples are written.
    const std::size_t frames = interleavedStereo.size() / channels;
    // A refused write writes nothing, so the file never grows past what its header can describe.
    if (dataBytes_ + frames * bytesPerFrame > largestData) {
        failed_ = true;
        return;
    }
    converted_.clear();
    appendPcm16(converted_, interleavedStereo.first(frames * channels));
    out_.write(reinterpret_cast<const char*>(converted_.data()), static_cast<std::streamsize>(converted_.size()));
    dataBytes_ += converted_.size();
    if (!out_) failed_ = true;
}

void WaveRenderFile::close() {
    // The cast keeps every value, since writes that would pass largestData are refused.
    const auto final = waveFileHeader(sampleRate_, static_cast<std::uint32_t>(dataBytes_));
    out_.seekp(0);
    out_.write(reinterpret_cast<const char*>(final.data()), static_cast<std::streamsize>(final.size()));
    out_.close();
    // The note about length is added when not even one more frame would fit.
    if (failed_ || out_.fail())
        throw std::runtime_error("could not write the whole of " + path_.string() +
                                 (dataBytes_ + bytesPerFrame > largestData ? " (longer than a WAV file can hold)" : ""));
}

}  // namespace kob::host
