// Every expectation of a scenario with its outcome, for the report: held,
// failed (with what was found) or not checked (audio heard on a device).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "host/run/scenario.h"
#include "host/run/scenario_runner.h"

namespace kob::bench {

struct ExpectationOutcome {
    enum class State { Held, Failed, NotChecked } state = State::Held;
    double time = 0.0;
    host::SourceLine where;
    std::string line;   // the scenario line as written, comment and all
    std::string found;  // for a failed one
};

// A file's lines, for the scenario's text; empty when it cannot be read.
std::vector<std::string> fileLines(const std::filesystem::path& file);

// `lines` are the scenario file's lines (line n at n - 1).
std::vector<ExpectationOutcome> expectationOutcomes(const host::Scenario& scenario, const host::RunResult& result,
                                                    const std::vector<std::string>& lines);

}  // namespace kob::bench
