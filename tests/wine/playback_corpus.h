// What the buffer player (tools/probes/buffer_player.cpp) plays for the
// comparison with Wine: WAV files in every sample format and channel count
// DirectSound takes, and a script that plays each of them, then walks one
// sound through volumes, pans and the buffer states (a one-shot's end, Play
// without looping on a looping buffer, Stop then Play, a rewind).
#pragma once

#include <string>
#include <vector>

namespace kob::test::wine {

struct PlaybackFile {
    std::string name;
    std::string bytes;
};

struct PlaybackScript {
    std::vector<PlaybackFile> files;
    std::string text;  // the script, naming the files by name in its folder
};

PlaybackScript playbackScript();

}  // namespace kob::test::wine
