/*
 * Builds the bench's output as the portable mixer, rendering at the given update rate.
 */
#include "bench_output.h"

#include "host/backend/mixer_output.h"

namespace kob::bench {

std::unique_ptr<host::AudioOutput> makeOutput(double framesPerSecond) {
    return std::make_unique<host::MixerOutput>(framesPerSecond);
}

}  // namespace kob::bench
