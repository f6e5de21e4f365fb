// One thing `check` found: where, and what is wrong.
#pragma once

#include <cstddef>
#include <string>

namespace kob::host {

struct Finding {
    std::size_t line = 0;  // 0: the file as a whole
    std::string message;
};

}  // namespace kob::host
