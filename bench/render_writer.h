// The rendered mix as a 16-bit stereo WAV file, written frame by frame
// through the backend (where it renders: Capabilities::rendersAudio).
#pragma once

#include <filesystem>
#include <memory>

#include "host/backend/backend.h"
#include "host/run/scenario_runner.h"

namespace kob::bench {

class RenderWriter final : public host::RunObserver {
public:
    // Throws std::runtime_error when the file cannot be created.
    RenderWriter(host::Backend& backend, const std::filesystem::path& file, std::uint32_t sampleRate);
    void afterFrame(const host::FrameReport& report) override;
    // Closes the file; throws when a write failed.
    void finish();

private:
    std::unique_ptr<host::RenderFile> file_;
};

}  // namespace kob::bench
