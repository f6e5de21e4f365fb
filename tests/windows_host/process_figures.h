// What this process holds: open handles and private memory, to see that
// something done again and again leaves nothing behind.
#pragma once

#include <cstddef>
#include <string>

namespace kob::windows_host {

struct ProcessFigures {
    unsigned long handles = 0;
    std::size_t privateBytes = 0;

    static ProcessFigures now();
    std::string describe() const;
};

// Checks that `after` holds no more than `before` plus a stated grace: a few
// handles and a little memory that the system's libraries may keep on their
// first uses, far below what one leak per repetition adds up to.
void checkNoGrowth(const std::string& what, const ProcessFigures& before, const ProcessFigures& after,
                   unsigned long handleGrace, std::size_t byteGrace);

}  // namespace kob::windows_host
