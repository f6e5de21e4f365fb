/*
 * Writes interleaved float stereo to a 16-bit PCM WAV through libsndfile, remembering any short
 * write so that close() can report it once the file is shut.
 */
#include "host/backend/portable_render_file.h"

#include <sndfile.h>

#include <stdexcept>

namespace kob::host {

PortableRenderFile::PortableRenderFile(const std::filesystem::path& file, std::uint32_t sampleRate) : path_(file) {
    SF_INFO info{};
    info.samplerate = static_cast<int>(sampleRate);
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    file_ = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!file_) throw std::runtime_error("cannot write " + file.string() + ": " + sf_strerror(nullptr));
    // Loud mixes are clipped rather than wrapped round.
    sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

PortableRenderFile::~PortableRenderFile() {
    if (file_) sf_close(file_);
}

void PortableRenderFile::write(std::span<const float> interleavedStereo) {
    // Two floats make one stereo frame, so an odd trailing sample is dropped by the division.
    const auto frames = static_cast<sf_count_t>(interleavedStereo.size() / 2);
    if (frames > 0 && sf_writef_float(file_, interleavedStereo.data(), frames) != frames) failed_ = true;
}

void PortableRenderFile::close() {
    // file_ is cleared so the destructor does not close it a second time, even when the line below
    // throws.
    const int closed = sf_close(file_);
    file_ = nullptr;
    if (failed_ || closed != 0) throw std::runtime_error("could not write the whole of " + path_.string());
}

}  // namespace kob::host
