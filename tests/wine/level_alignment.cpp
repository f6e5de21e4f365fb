/*
 * Finds, by dynamic programming over two level envelopes, the recording window where each
 * reference window begins: alignEnvelopes keeps one cost row per reference window, built from the
 * row before with mismatch pricing each pair, notes how each cell was reached, then walks back
 * from the cheapest cell of the last row.
 */
#include "level_alignment.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace kob::test::wine {
namespace {

// Match comes diagonally from the previous row (both advance); Hold comes from the left in the
// same row (only the recording advances, repeating reference window i).
enum class Step : std::uint8_t { Start, Match, Hold };

double mismatch(const LevelEnvelope& reference, const LevelEnvelope& recorded, std::size_t i, std::size_t j,
                const AlignmentCosts& costs) {
    // A dropout's content is unknown, so it matches any reference window for free.
    if (recorded.dropout[j]) return 0.0;
    double sum = 0.0;
    // Both channels below the threshold add nothing; otherwise the difference counts, capped: -9
    // against -120 with cap 20 adds 20, not 111.
    for (const auto& [r, x] : {std::pair{reference.left[i], recorded.left[j]}, std::pair{reference.right[i], recorded.right[j]}})
        if (r >= costs.silentBelowDbfs || x >= costs.silentBelowDbfs) sum += std::min(std::fabs(r - x), costs.capDb);
    return sum;
}

}  // namespace

std::vector<std::size_t> alignEnvelopes(const LevelEnvelope& reference, const LevelEnvelope& recorded,
                                        const AlignmentCosts& costs) {
    const std::size_t n = reference.size();
    const std::size_t m = recorded.size();
    constexpr double unreached = std::numeric_limits<double>::infinity();
    // Lowest cost of a path whose last step matches reference window i to
    // recording window j (dynamic programming, row by row).
    std::vector<double> previous(m, unreached);
    std::vector<double> current(m, unreached);
    std::vector<Step> steps(n * m, Step::Start);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < m; ++j) {
            const double here = mismatch(reference, recorded, i, j, costs);
            if (i == 0) {
                current[j] = here;  // the recording may begin with anything
                continue;
            }
            // Column 0 stays unreached after row 0, so row i is reached only from column i on; a
            // recording with fewer windows than the reference leaves the last row unreached.
            double best = j > 0 ? previous[j - 1] + here : unreached;
            Step step = Step::Match;
            if (j > 0) {
                const double hold = current[j - 1] + (recorded.digitalSilence[j] ? 0.0 : here + costs.holdDb);
                if (hold < best) {
                    best = hold;
                    step = Step::Hold;
                }
            }
            current[j] = best;
            steps[i * m + j] = step;
        }
        std::swap(previous, current);
    }
    // The recording may end with anything: the best last match, then back.
    const auto last = std::min_element(previous.begin(), previous.end());
    if (*last == unreached) return {};
    std::size_t j = static_cast<std::size_t>(last - previous.begin());
    std::vector<std::size_t> matched(n, 0);
    for (std::size_t i = n; i-- > 0;) {
        while (steps[i * m + j] == Step::Hold) --j;
        matched[i] = j;
        if (i > 0) --j;
    }
    return matched;
}

}  // namespace kob::test::wine
