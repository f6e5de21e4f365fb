/*
 * Gives, for a channel count, the weights that fold a voice's channels onto left and right. Mono
 * feeds both sides fully. Four, six and eight channels have fixed tables with the centre and rear
 * channels shared between the sides.
 */
#include "kob_platform/downmix.h"

namespace kob::platform {

Downmix downmixFor(std::uint16_t channels) noexcept {
    Downmix d;
    switch (channels) {
        case 1:
            d.left = {1.0f};
            d.right = {1.0f};
            d.channelsHeard = 1;
            break;
        case 4:
            d.left = {0.9f, 0.0f, 0.1f, 0.0f};
            d.right = {0.0f, 0.9f, 0.0f, 0.1f};
            d.channelsHeard = 4;
            break;
        case 6:
            d.left = {1.0f, 0.0f, 0.7f, 0.0f, 0.24f, 0.0f};
            d.right = {0.0f, 1.0f, 0.7f, 0.0f, 0.0f, 0.24f};
            d.channelsHeard = 6;
            break;
        case 8:
            d.left = {1.0f, 0.0f, 0.7f, 0.0f, 0.24f, 0.0f, 0.24f, 0.0f};
            d.right = {0.0f, 1.0f, 0.7f, 0.0f, 0.0f, 0.24f, 0.0f, 0.24f};
            d.channelsHeard = 8;
            break;
        // Every other count hears only its first two channels, as a plain stereo pair.
        default:
            d.left = {1.0f, 0.0f};
            d.right = {0.0f, 1.0f};
            d.channelsHeard = 2;
            break;
    }
    return d;
}

}  // namespace kob::platform
