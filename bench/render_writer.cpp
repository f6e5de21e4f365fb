/*
 * Passes each frame's audio to a render file made by the backend and closes it when finish is
 * called.
 */
#include "render_writer.h"

namespace kob::bench {

RenderWriter::RenderWriter(host::Backend& backend, const std::filesystem::path& file, std::uint32_t sampleRate)
    : file_(backend.createRenderFile(file, sampleRate)) {}

void RenderWriter::afterFrame(const host::FrameReport& report) { file_->write(report.audio); }

void RenderWriter::finish() { file_->close(); }

}  // namespace kob::bench
