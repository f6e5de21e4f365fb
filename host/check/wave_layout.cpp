/*
 * Walks a WAV file's chunk headers through an open MMIO handle with plain seeks and reads, and
 * turns size fields and four-character codes into text for reasons. readWaveLayout takes the RIFF
 * size from offset 4, then steps from offset 12, chunk by chunk, over each 8-byte header, its body
 * and a pad byte after an odd size, recording each declared size beside the bytes the file really
 * holds. firstChunkPastEnd then picks the first chunk that was cut short.
 */
#include "host/check/wave_layout.h"

#include <cstdio>

namespace kob::host {
namespace {

constexpr LONG riffHeaderBytes = 12;  // "RIFF", size, form type
constexpr LONG chunkHeaderBytes = 8;  // id, size

DWORD littleEndian32(const unsigned char* bytes) {
    // Bytes are joined low first, so the result does not depend on the host's byte order: 01 00 00
    // 00 gives 1.
    return DWORD{bytes[0]} | DWORD{bytes[1]} << 8 | DWORD{bytes[2]} << 16 | DWORD{bytes[3]} << 24;
}

bool readAt(HMMIO handle, std::uint32_t offset, unsigned char (&bytes)[chunkHeaderBytes]) {
    // A seek that lands anywhere but the asked offset counts as a failed read.
    if (mmioSeek(handle, static_cast<LONG>(offset), SEEK_SET) != static_cast<LONG>(offset)) return false;
    return mmioRead(handle, reinterpret_cast<HPSTR>(bytes), chunkHeaderBytes) == chunkHeaderBytes;
}

}  // namespace

std::optional<ChunkInFile> WaveLayout::firstChunkPastEnd() const {
    for (const ChunkInFile& chunk : chunks)
        if (chunk.bytesInFile < chunk.declaredSize) return chunk;
    return std::nullopt;
}

std::optional<WaveLayout> readWaveLayout(HMMIO handle) {
    const LONG end = mmioSeek(handle, 0, SEEK_END);
    if (end < riffHeaderBytes) return std::nullopt;
    WaveLayout layout;
    layout.fileSize = static_cast<std::uint32_t>(end);
    unsigned char bytes[chunkHeaderBytes];
    if (!readAt(handle, 0, bytes)) return std::nullopt;
    layout.riffSize = littleEndian32(bytes + 4);
    // 64-bit offsets: a size near 2^32 must not step the walk backwards.
    for (std::uint64_t at = riffHeaderBytes; at + chunkHeaderBytes <= layout.fileSize;) {
        if (!readAt(handle, static_cast<std::uint32_t>(at), bytes)) return std::nullopt;
        ChunkInFile chunk;
        chunk.id = littleEndian32(bytes);
        chunk.headerOffset = static_cast<std::uint32_t>(at);
        chunk.declaredSize = littleEndian32(bytes + 4);
        const std::uint64_t body = at + chunkHeaderBytes;
        // held cannot go below zero because the loop only runs while body fits within the file.
        // With fileSize 100 and a chunk at 88, body is 96 and held is 4; a declared size of 16
        // gives bytesInFile 4, and the walk stops.
        const std::uint64_t held = layout.fileSize - body;
        chunk.bytesInFile = static_cast<std::uint32_t>(chunk.declaredSize < held ? chunk.declaredSize : held);
        layout.chunks.push_back(chunk);
        if (chunk.bytesInFile < chunk.declaredSize) break;
        // Odd sizes are padded to even: a chunk at 12 of size 5 puts the next header at 12 + 8 + 5
        // + 1 = 26.
        at = body + chunk.declaredSize + (chunk.declaredSize & 1u);
    }
    return layout;
}

std::string hexSize(DWORD size) {
    char text[11];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(size));
    return text;
}

std::string quotedFourcc(FOURCC code) {
    std::string text;
    for (int i = 0; i < 4; ++i) {
        const auto c = static_cast<char>((code >> (8 * i)) & 0xFF);
        text += c >= 0x20 && c < 0x7F ? c : '?';
    }
    return "\"" + text + "\"";
}

}  // namespace kob::host
