#include "module/gauge_instances.h"

#include "module/gauge_state.h"

namespace kob {
namespace {

// Beyond gaugeState's capacity an instance is not counted, which at worst
// releases the sounds at the last counted shutdown.
std::size_t indexOf(const GaugeHeader* header) {
    for (std::size_t i = 0; i < gaugeState.liveInstanceCount; ++i)
        if (gaugeState.liveInstances[i] == header) return i;
    return gaugeState.liveInstanceCount;
}

}  // namespace

void instanceStarts(const GaugeHeader* header) {
    std::size_t& count = gaugeState.liveInstanceCount;
    if (indexOf(header) == count && count < instanceCapacity) gaugeState.liveInstances[count++] = header;
}

bool instanceEnds(const GaugeHeader* header) {
    std::size_t& count = gaugeState.liveInstanceCount;
    const std::size_t i = indexOf(header);
    if (i < count) gaugeState.liveInstances[i] = gaugeState.liveInstances[--count];
    return count == 0;
}

}  // namespace kob
