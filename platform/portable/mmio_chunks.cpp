#include "mmio_chunks.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <unordered_set>

namespace kob::platform {
namespace {

constexpr std::int64_t headerSize = 8;
constexpr std::int64_t formTypeSize = 4;
constexpr std::int64_t largestPosition = std::numeric_limits<LONG>::max();

DWORD littleEndian32(const char* bytes) {
    DWORD value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<BYTE>(bytes[i]);
    return value;
}

bool hasFormType(FOURCC ckid) { return ckid == FOURCC_RIFF || ckid == FOURCC_LIST; }

// Where a chunk ends, past its pad byte when its size is odd (RIFF keeps every
// chunk at an even offset). Windows adds offset, size and pad byte in 32 bits:
// a size near 2^32 wraps round to an end before the chunk, even before its
// header, and an end of 2^31 or more is no position at all.
DWORD chunkEnd(const MMCKINFO& chunk) { return chunk.dwDataOffset + chunk.cksize + (chunk.cksize & 1u); }
bool isPosition(DWORD offset) { return offset <= static_cast<DWORD>(largestPosition); }

enum class HeaderRead { Ok, EndOfFile, ReadError };

// A chunk header as found in the file: id and size, and the four bytes after
// them (a RIFF or LIST chunk's form type; missing bytes read as 0). At the end
// of the file, the bytes of a header cut short.
struct RawHeader {
    MMCKINFO chunk{};
    FOURCC nextFour = 0;
    std::array<char, headerSize + formTypeSize> bytes{};
    std::size_t count = 0;
};

// Reads the header at the position. Needs the 8 bytes of id and size; the
// form type may be cut off by the end of the file.
HeaderRead readHeader(MmioFile& file, RawHeader& header) {
    const std::int64_t start = file.position();
    if (start + headerSize > largestPosition) return HeaderRead::EndOfFile;
    std::array<char, headerSize + formTypeSize>& bytes = header.bytes;
    const auto got = file.read(bytes);
    if (!got) return HeaderRead::ReadError;
    header.count = *got;
    if (*got < static_cast<std::size_t>(headerSize)) return HeaderRead::EndOfFile;
    header.chunk = {};
    header.chunk.ckid = littleEndian32(bytes.data());
    header.chunk.cksize = littleEndian32(bytes.data() + 4);
    header.chunk.dwDataOffset = static_cast<DWORD>(start + headerSize);
    header.nextFour = littleEndian32(bytes.data() + headerSize);
    if (hasFormType(header.chunk.ckid)) header.chunk.fccType = header.nextFour;
    return HeaderRead::Ok;
}

// Windows reads a header straight into the caller's record: the bytes of a
// header cut short by the end of the file overwrite the start of ckid and
// cksize, and the rest of the record stays as it was.
void overlayCutHeader(MMCKINFO& chunk, const RawHeader& cut) {
    for (std::size_t i = 0; i < cut.count && i < static_cast<std::size_t>(headerSize); ++i) {
        DWORD& field = i < 4 ? chunk.ckid : chunk.cksize;
        const unsigned shift = 8u * static_cast<unsigned>(i % 4);
        field = (field & ~(DWORD{0xFF} << shift)) | (DWORD{static_cast<BYTE>(cut.bytes[i])} << shift);
    }
}

bool matches(const MMCKINFO& found, const MMCKINFO& wanted, UINT flags) {
    if (flags & MMIO_FINDRIFF) return found.ckid == FOURCC_RIFF && found.fccType == wanted.fccType;
    if (flags & MMIO_FINDLIST) return found.ckid == FOURCC_LIST && found.fccType == wanted.fccType;
    if (flags & MMIO_FINDCHUNK) return found.ckid == wanted.ckid;
    return true;
}

}  // namespace

MMRESULT descendInto(MmioFile& file, MMCKINFO& chunk, const MMCKINFO* parent, UINT flags) {
    // Like Windows, the parent only refuses a start before its data or at or
    // past its end; the search itself runs to the end of the file, so a RIFF
    // size that is too small does not hide the chunks after it. That end is
    // the parent's offset plus its size in 32 bits, as Windows adds them: a
    // RIFF size of 0xFFFFFFF8 or more wraps round to an end before the form's
    // first chunk, and nothing in it is found.
    const std::int64_t start = file.position();
    if (parent && (start < parent->dwDataOffset || start >= static_cast<DWORD>(parent->dwDataOffset + parent->cksize)))
        return MMIOERR_CHUNKNOTFOUND;
    std::optional<RawHeader> stepped;
    std::optional<RawHeader> cutShort;
    std::int64_t candidate = start;
    // A wrapped end may step back onto a header already read: that search
    // would never end, so it fails there.
    std::unordered_set<std::int64_t> visited;
    for (;;) {
        if (!visited.insert(candidate).second) break;
        file.seek(candidate);
        RawHeader header;
        const HeaderRead read = readHeader(file, header);
        if (read == HeaderRead::ReadError) {
            file.seek(start);
            return MMIOERR_CANNOTREAD;
        }
        if (read == HeaderRead::EndOfFile) {
            cutShort = header;
            break;
        }
        const MMCKINFO& found = header.chunk;
        if (matches(found, chunk, flags)) {
            chunk = found;
            file.seek(found.dwDataOffset + (hasFormType(found.ckid) ? formTypeSize : 0));
            return MMSYSERR_NOERROR;
        }
        stepped = header;
        const DWORD next = chunkEnd(found);
        if (!isPosition(next)) {
            candidate = largestPosition;
            break;
        }
        candidate = next;
    }
    // As on Windows, a failed search leaves the last header it stepped over in
    // `chunk` (with the four bytes after it as the form type) and the position
    // where the next header would have been.
    if (stepped) {
        chunk = stepped->chunk;
        chunk.fccType = stepped->nextFour;
    }
    if (cutShort) overlayCutHeader(chunk, *cutShort);
    file.seek(std::min(candidate, largestPosition));
    return MMIOERR_CHUNKNOTFOUND;
}

MMRESULT ascendOutOf(MmioFile& file, const MMCKINFO& chunk) {
    // As on Windows, an end that is no position leaves the position where it
    // is, and the ascent still succeeds.
    const DWORD end = chunkEnd(chunk);
    if (isPosition(end)) file.seek(end);
    return MMSYSERR_NOERROR;
}

}  // namespace kob::platform
