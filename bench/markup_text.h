// Text made safe to stand inside SVG or HTML markup, in an element or an
// attribute: the timeline's names and the report's cells.
#pragma once

#include <string>

namespace kob::bench {

std::string markupEscaped(const std::string& text);

}  // namespace kob::bench
