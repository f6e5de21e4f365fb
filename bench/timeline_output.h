// Writes a run's timeline to the file --timeline names: SVG on every build,
// PNG where gnuplot can be started (timeline_png.h).
#pragma once

#include <filesystem>

#include "timeline.h"

namespace kob::bench {

// Throws std::runtime_error when the picture cannot be written.
void writeTimeline(const Timeline& timeline, const std::filesystem::path& picture);

}  // namespace kob::bench
