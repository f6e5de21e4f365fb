// Which file a caller is reading through mmio, for the sound buffers it
// creates meanwhile (BufferInfo::sourcePath): a WAV reader opens its file,
// reads the format, creates the buffer, then reads the data.
#pragma once

#include <string>

namespace kob::platform {

// The path, as given to mmioOpenA, of the most recently opened file that is
// still open: a reader that keeps earlier files open (one per loaded sound)
// is at work on its newest. Empty when no file is open.
std::string newestOpenMmioPath();

}  // namespace kob::platform
