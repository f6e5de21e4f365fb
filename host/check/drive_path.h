// A WAV path with a drive letter ("C:\Sim\Sound\x.wav") names a file on the
// simulator's machine. On Windows check looks for it where it says. Elsewhere
// a drive means nothing and where the simulator's folder lies on that drive
// is unknown, so check looks for the file under the root (the simulator's
// folder on this machine), dropping leading folders one at a time:
// ROOT/Sim/Sound/x.wav, then ROOT/Sound/x.wav, then ROOT/x.wav.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kob::host {

// Whether a drive letter names a place on the machine check runs on.
#ifdef _WIN32
constexpr bool drivesAreLocal = true;
#else
constexpr bool drivesAreLocal = false;
#endif

// The paths, relative to the root and in the order to try them, that a path
// with a drive letter may be found at: without its drive, then without each
// leading folder in turn, down to the file's name alone. Empty for a path
// without a drive letter or without a name after it.
std::vector<std::string> underRootCandidates(std::string_view path);

}  // namespace kob::host
