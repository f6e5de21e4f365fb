// What the timeline shows of a run: one row per slot that the INI names,
// that got a buffer or whose variable was written, with when its sound
// played once, looped or was muted and a mark at each write to its variable
// (by the scenario, standing in for the XML gauges, or by the module); and
// the mix's level, the RMS of every frame in dBFS. Recorded frame by frame
// by TimelineRecorder; drawn by timeline_svg.h (every build) and
// timeline_png.h (where gnuplot can be started).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "module/panel_services.h"
#include "host/run/scenario_runner.h"

namespace kob::bench {

struct Timeline {
    struct Segment {
        std::size_t row;
        double from;
        double to;
        host::SlotPlayState state;
    };
    struct Mark {
        std::size_t row;
        double time;
        bool byModule;
    };
    // A slot that was asked to play but got no buffer: where the row says so.
    struct Failure {
        std::size_t row;
        double time;  // the first write to its variable
        std::string reason;
    };
    std::vector<std::string> rows;  // the variables shown, the lowest slot first
    std::vector<std::size_t> rowSlots;  // each row's place in the run's slot list
    std::vector<Segment> segments;
    std::vector<Mark> marks;
    std::vector<Failure> failures;
    std::vector<std::pair<double, double>> level;  // time, dBFS (not below levelFloor)
    double end = 0.0;                               // seconds

    static constexpr double levelFloor = -80.0;  // dBFS: the level's bottom, silence included
};

// Marks each row whose slot the scenario asked for but that got no buffer,
// with the reason (host::SlotSummary::silentReason); `slots` as the run
// gives them.
void markSilentSlots(Timeline& timeline, const std::vector<host::SlotSummary>& slots);

class TimelineRecorder final : public host::RunObserver {
public:
    explicit TimelineRecorder(double framesPerSecond);
    void afterFrame(const host::FrameReport& report) override;
    // The run so far; sounds still going run to its end.
    Timeline timeline() const;

private:
    struct Track {
        std::string variable;
        bool shown = false;  // named, got a buffer or was written
        LvarId id = -1;
        host::SlotPlayState state = host::SlotPlayState::Idle;
        double since = 0.0;
        std::uint64_t writes = 0;
        std::uint64_t moduleWrites = 0;
    };

    double frameSeconds_;
    double end_ = 0.0;
    std::vector<Track> tracks_;  // by slot
    // As they will be drawn, but numbered by slot until timeline() gives
    // each shown slot its row.
    std::vector<Timeline::Segment> segments_;
    std::vector<Timeline::Mark> marks_;
    std::vector<std::pair<double, double>> level_;
};

}  // namespace kob::bench
