// What a run's report keeps of every frame: the mix, as the 16-bit WAV the
// page plays, and the named variables that changed, for its trace table.
#pragma once

#include <cstdint>
#include <vector>

#include "host/run/scenario_runner.h"
#include "variable_changes.h"

namespace kob::bench {

struct TraceRow {
    std::uint64_t update = 0;
    double time = 0.0;
    std::vector<VariableChange> changes;
};

class ReportRecorder final : public host::RunObserver {
public:
    explicit ReportRecorder(std::uint32_t sampleRate);
    void afterFrame(const host::FrameReport& report) override;

    // The whole WAV file of the mix so far.
    std::vector<std::uint8_t> waveFile() const;
    // The updates that changed something.
    const std::vector<TraceRow>& trace() const { return trace_; }

private:
    std::uint32_t sampleRate_;
    std::vector<std::uint8_t> samples_;
    VariableChanges changes_;
    std::vector<TraceRow> trace_;
};

}  // namespace kob::bench
