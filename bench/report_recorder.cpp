/*
 * Observes each frame, appending its audio as 16-bit PCM to one growing buffer and keeping a trace
 * row for each update that changed named variables.
 */
#include "report_recorder.h"

#include <limits>
#include <stdexcept>

#include "host/backend/wave_render_file.h"

namespace kob::bench {

ReportRecorder::ReportRecorder(std::uint32_t sampleRate) : sampleRate_(sampleRate) {}

void ReportRecorder::afterFrame(const host::FrameReport& report) {
    host::appendPcm16(samples_, report.audio);
    auto changes = changes_.since(report.host);
    if (!changes.empty()) trace_.push_back({report.update, report.time, std::move(changes)});
}

std::vector<std::uint8_t> ReportRecorder::waveFile() const {
    // WAV sizes are 32-bit, so the samples plus the 44-byte header must fit in uint32.
    if (samples_.size() > std::numeric_limits<std::uint32_t>::max() - 44u)
        throw std::runtime_error("the run is too long for the report's sound (more than 4 GB)");
    std::vector<std::uint8_t> file = host::waveFileHeader(sampleRate_, static_cast<std::uint32_t>(samples_.size()));
    file.insert(file.end(), samples_.begin(), samples_.end());
    return file;
}

}  // namespace kob::bench
