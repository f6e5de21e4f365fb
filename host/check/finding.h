// One thing `check` found: where, its kind's code, and what is wrong.
#pragma once

#include <cstddef>
#include <string>

#include "host/check/finding_codes.h"

namespace kob::host {

// What is wrong, and its kind, wherever it is found.
struct Remark {
    FindingCode code;
    std::string text;
};

struct Finding {
    std::size_t line = 0;  // 0: the file as a whole
    FindingCode code;
    std::string message;
};

}  // namespace kob::host
