// The report page's style and behaviour, as the page embeds them.
#pragma once

namespace kob::bench {

extern const char* const reportStyle;
// Expects: <audio id="mix">, the timeline's <svg> inside #timeline (with its
// data-left, data-plot-width, data-end, data-top and data-bottom), rows of
// #expectations with data-time, rows of #trace with data-slot, and the
// select #trace-filter.
extern const char* const reportScript;

}  // namespace kob::bench
