// A WAV file's chunks as its bytes lie, each size taken at its word only as
// far as the file goes: what check points at when a size field misleads the
// reader, and the sizes it proposes instead.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kob_platform/win32.h"

namespace kob::host {

struct ChunkInFile {
    FOURCC id = 0;
    std::uint32_t headerOffset = 0;
    DWORD declaredSize = 0;
    // The bytes of it the file holds: declaredSize, or fewer when the file ends first.
    std::uint32_t bytesInFile = 0;
};

struct WaveLayout {
    std::uint32_t fileSize = 0;
    DWORD riffSize = 0;  // as declared
    // From offset 12 on, in order; the walk ends at the file's end or after
    // the first chunk that runs past it.
    std::vector<ChunkInFile> chunks;

    // The RIFF size the file should declare: the bytes after the size field.
    std::uint32_t riffSizeInFile() const { return fileSize - 8; }
    // The first chunk whose declared size runs past the end of the file.
    std::optional<ChunkInFile> firstChunkPastEnd() const;
};

// Reads the chunk headers with plain reads from the open handle, RIFF header
// first; nothing when the file is too short for one, or cannot be read.
std::optional<WaveLayout> readWaveLayout(HMMIO handle);

// "0xFFFFFFF0", as a size field is shown to designers.
std::string hexSize(DWORD size);
// A four-character code as text, non-printing bytes as '?': "\"LIST\"".
std::string quotedFourcc(FOURCC code);

}  // namespace kob::host
