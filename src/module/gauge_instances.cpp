#include "module/gauge_instances.h"

#include <cstddef>

namespace kob {
namespace {

// More instances than any panel set carries; beyond it an instance is not
// counted, which at worst releases the sounds at the last counted shutdown.
constexpr std::size_t instanceCapacity = 16;

constinit const GaugeHeader* liveInstances[instanceCapacity] = {};
constinit std::size_t liveCount = 0;

std::size_t indexOf(const GaugeHeader* header) {
    for (std::size_t i = 0; i < liveCount; ++i)
        if (liveInstances[i] == header) return i;
    return liveCount;
}

}  // namespace

void instanceStarts(const GaugeHeader* header) {
    if (indexOf(header) == liveCount && liveCount < instanceCapacity) liveInstances[liveCount++] = header;
}

bool instanceEnds(const GaugeHeader* header) {
    const std::size_t i = indexOf(header);
    if (i < liveCount) liveInstances[i] = liveInstances[--liveCount];
    return liveCount == 0;
}

}  // namespace kob
