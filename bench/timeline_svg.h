// The timeline as an SVG picture, written by the bench itself so that every
// build draws it: the slot rows above (a box for each stretch a sound played
// once, looped or was muted; marks for the writes to its variable) and the
// mix's level below, over one time axis.
#pragma once

#include <string>

#include "timeline.h"

namespace kob::bench {

std::string timelineSvg(const Timeline& timeline);

}  // namespace kob::bench
