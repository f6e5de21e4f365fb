// The timeline as a PNG picture, drawn by gnuplot (started as a POSIX
// process, so only where the bench's toolchain is POSIX's). Beside the
// picture goes the gnuplot script that drew it, data included, to redraw or
// restyle it: its full name plus .gp (OUT.png.gp).
#pragma once

#include <filesystem>

#include "timeline.h"

namespace kob::bench {

// Throws std::runtime_error when gnuplot is missing or cannot draw.
void drawTimelinePng(const Timeline& timeline, const std::filesystem::path& picture);

}  // namespace kob::bench
