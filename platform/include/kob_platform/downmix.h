// How a frame of any number of channels is heard on the two of the output.
//
// The coefficients are the reference system's, measured by playing one
// channel at a time through it and recording both outputs (tests/wine
// compares the result): the channel count alone decides, the channel mask
// is not looked at. Mono goes to both sides at full level and stereo stays as
// it is; four channels are front and back pairs, the back at a tenth; six and
// eight are 5.1 and 7.1, the centre at 0.7 on both sides, the surrounds at
// 0.24 on their side and the low-frequency channel left out. Of any other
// count only the first two channels are heard, as left and right. Part of the
// buffer rules' library, so that `check` says the same of a file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kob::platform {

struct Downmix {
    static constexpr std::size_t maxChannels = 8;
    std::array<float, maxChannels> left{};
    std::array<float, maxChannels> right{};
    std::uint16_t channelsHeard = 0;  // channels past these are not read
};

Downmix downmixFor(std::uint16_t channels) noexcept;

}  // namespace kob::platform
