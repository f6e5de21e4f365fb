// The run as one self-contained HTML page (--report): the timeline with a
// playhead that follows the embedded sound (a click on it seeks), the
// expectations (a click seeks to one), the slots with why each silent one is
// silent, warnings, and the trace, filtered by slot. Nothing is fetched: the
// sound, the picture, the style and the script are all in the page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/run/scenario_runner.h"
#include "report_expectations.h"
#include "report_recorder.h"

namespace kob::bench {

struct ReportContent {
    std::string scenarioName;
    std::string resultLine;  // "325 updates; 38 expectations, all held"
    bool allHeld = true;
    std::string timelineSvg;  // timeline_svg.h's picture
    std::vector<std::uint8_t> sound;  // a WAV file
    std::vector<ExpectationOutcome> expectations;
    std::vector<host::SlotSummary> slots;
    std::vector<host::ScenarioWarning> warnings;
    std::vector<TraceRow> trace;
};

std::string reportHtml(const ReportContent& content);

}  // namespace kob::bench
