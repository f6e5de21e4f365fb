// The portable backend's rendered mix as a 16-bit stereo WAV file, written
// through libsndfile.
#pragma once

#include <cstdint>
#include <filesystem>

#include "host/backend/render_file.h"

struct sf_private_tag;

namespace kob::host {

class PortableRenderFile final : public RenderFile {
public:
    // Throws std::runtime_error when the file cannot be created.
    PortableRenderFile(const std::filesystem::path& file, std::uint32_t sampleRate);
    ~PortableRenderFile() override;
    PortableRenderFile(const PortableRenderFile&) = delete;
    PortableRenderFile& operator=(const PortableRenderFile&) = delete;
    void write(std::span<const float> interleavedStereo) override;
    void close() override;

private:
    std::filesystem::path path_;
    sf_private_tag* file_ = nullptr;
    bool failed_ = false;
};

}  // namespace kob::host
