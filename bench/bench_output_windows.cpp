/*
 * Builds the bench's output as a PacedOutput, the sound device paced at the given update rate.
 */
#include "bench_output.h"

#include "host/backend/paced_output.h"

namespace kob::bench {

std::unique_ptr<host::AudioOutput> makeOutput(double framesPerSecond) {
    return std::make_unique<host::PacedOutput>(framesPerSecond);
}

}  // namespace kob::bench
