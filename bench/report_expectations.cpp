/*
 * Builds the report's list of expectations. fileLines reads the scenario file's lines;
 * expectationOutcomes walks the scenario's events in order, keeping each expect, expect-text and
 * expect audio with its time, its line as written and its outcome from the run's failures.
 */
#include "report_expectations.h"

#include <algorithm>
#include <fstream>
#include <type_traits>

namespace kob::bench {

std::vector<std::string> fileLines(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    // Read in binary, so a CRLF file's lines keep their carriage return, which expectationOutcomes
    // strips.
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<ExpectationOutcome> expectationOutcomes(const host::Scenario& scenario, const host::RunResult& result,
                                                    const std::vector<std::string>& lines) {
    std::vector<ExpectationOutcome> outcomes;
    for (const auto& e : scenario.events) {
        const bool audio = std::holds_alternative<host::event::ExpectAudio>(e.action);
        if (!audio && !std::holds_alternative<host::event::Expect>(e.action) &&
            !std::holds_alternative<host::event::ExpectText>(e.action))
            continue;
        ExpectationOutcome outcome;
        outcome.time = e.time;
        outcome.where = e.where;
        // A line number outside the file, such as 0 or past the end, leaves the line text empty.
        if (e.where.line >= 1 && static_cast<std::size_t>(e.where.line) <= lines.size()) {
            std::string text = lines[static_cast<std::size_t>(e.where.line) - 1];
            while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
            outcome.line = text;
        }
        // A failure belongs to an expectation when both file and line match.
        const auto failure = std::find_if(result.failures.begin(), result.failures.end(), [&e](const auto& f) {
            return f.where.line == e.where.line && f.where.file == e.where.file;
        });
        if (failure != result.failures.end()) {
            outcome.state = ExpectationOutcome::State::Failed;
            outcome.found = failure->found;
        } else if (audio && result.uncheckedAudio > 0) {
            outcome.state = ExpectationOutcome::State::NotChecked;
        }
        outcomes.push_back(std::move(outcome));
    }
    return outcomes;
}

}  // namespace kob::bench
