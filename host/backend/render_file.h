// The rendered mix written to a file as it is rendered, frame by frame.
#pragma once

#include <span>

namespace kob::host {

class RenderFile {
public:
    virtual ~RenderFile() = default;
    // Interleaved stereo float; a failure is remembered for close().
    virtual void write(std::span<const float> interleavedStereo) = 0;
    // Closes the file; throws std::runtime_error when any write failed.
    virtual void close() = 0;
};

}  // namespace kob::host
