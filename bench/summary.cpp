/*
 * Prints a fixed-width table of slots, in two passes. The first pass picks the slots to show and
 * widens the name columns. The second pass prints the header and one row per shown slot.
 */
#include "summary.h"

#include <algorithm>

namespace kob::bench {

void printSummary(std::FILE* out, const std::vector<host::SlotSummary>& slots) {
    // Widths start at the header words' lengths ("variable" is 8, "wav" is 3) and grow to the
    // longest shown name, so the headers and cells stay aligned.
    std::size_t variableWidth = 8;
    std::size_t wavWidth = 3;
    std::vector<const host::SlotSummary*> shown;
    for (const auto& slot : slots) {
        // What the INI names, what played, and what the scenario touched,
        // failed or not.
        if (!slot.config.named && !slot.buffer && !slot.asked) continue;
        shown.push_back(&slot);
        variableWidth = std::max(variableWidth, slot.config.variable.size());
        wavWidth = std::max(wavWidth, slot.config.wav.size());
    }
    const int vw = static_cast<int>(variableWidth);
    const int ww = static_cast<int>(wavWidth);
    std::fprintf(out, "slot  %-*s  %-*s  buffer  started  looped  ended  stopped  why no buffer\n", vw, "variable", ww,
                 "wav");
    for (const auto* slot : shown) {
        std::fprintf(out, "%4d  %-*s  %-*s  %-6s  %7u  %6u  %5u  %7u", slot->config.index, vw,
                     slot->config.variable.c_str(), ww, slot->config.wav.c_str(), slot->buffer ? "yes" : "no",
                     slot->started, slot->looped, slot->ended, slot->stopped);
        // The reason is written only when non-empty, under the header's last column.
        if (!slot->silentReason.empty()) std::fprintf(out, "  %s", slot->silentReason.c_str());
        std::fprintf(out, "\n");
    }
    if (shown.empty()) std::fprintf(out, "(no slot named in the INI file, none loaded)\n");
}

}  // namespace kob::bench
