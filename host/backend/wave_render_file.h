// The rendered mix as a 16-bit stereo PCM WAV file, written by the bench
// itself so that every build writes the same bytes for the same mix.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "host/backend/render_file.h"

namespace kob::host {

class WaveRenderFile final : public RenderFile {
public:
    // Throws std::runtime_error when the file cannot be created.
    WaveRenderFile(const std::filesystem::path& file, std::uint32_t sampleRate);
    void write(std::span<const float> interleavedStereo) override;
    // Fills in the sizes the header left open.
    void close() override;

private:
    std::filesystem::path path_;
    std::ofstream out_;
    std::uint32_t sampleRate_ = 0;
    std::uint64_t dataBytes_ = 0;
    std::vector<std::uint8_t> converted_;
    bool failed_ = false;
};

// The 44 bytes before the samples of a 16-bit stereo PCM WAV file holding
// `dataBytes` of them.
std::vector<std::uint8_t> waveFileHeader(std::uint32_t sampleRate, std::uint32_t dataBytes);
// Interleaved float samples appended as 16-bit PCM, little-endian.
void appendPcm16(std::vector<std::uint8_t>& out, std::span<const float> samples);

// A float sample as 16-bit PCM: full scale is 32768, louder is clipped rather
// than wrapped round, the rest rounded to the nearest step.
std::int16_t pcm16Of(float sample);

}  // namespace kob::host
