#include "timeline_output.h"

#include <stdexcept>

#include "temporary_file.h"
#include "timeline_svg.h"
#if KOB_BENCH_DRAWS_PNG
#include "timeline_png.h"
#endif

namespace kob::bench {

void writeTimeline(const Timeline& timeline, const std::filesystem::path& picture) {
    if (picture.extension() == ".svg") {
        writeFileInPlace(picture, timelineSvg(timeline));
        return;
    }
    // The one choice by build: PNG is gnuplot's, started as a POSIX process.
#if KOB_BENCH_DRAWS_PNG
    drawTimelinePng(timeline, picture);
#else
    throw std::runtime_error("--timeline draws PNG with gnuplot, which this build of kob-bench cannot start; write " +
                             picture.stem().string() + ".svg instead");
#endif
}

}  // namespace kob::bench
