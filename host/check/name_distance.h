// How far apart two names are as a designer mistypes them, for telling a
// misspelt name from another one: the edits that turn one into the other
// (a character added, dropped, replaced, or two neighbours swapped), without
// regard to ASCII case.
#pragma once

#include <cstddef>
#include <string_view>

namespace kob::host {

std::size_t nameDistance(std::string_view a, std::string_view b);

}  // namespace kob::host
