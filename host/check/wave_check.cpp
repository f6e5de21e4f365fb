#include "host/check/wave_check.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

#include "audio/wave_file.h"
#include "host/check/format_name.h"
#include "host/check/format_verdict.h"
#include "host/check/wave_layout.h"
#include "kob_platform/win32.h"

namespace kob::host {
namespace {

constexpr DWORD firstInnerChunk = 12;        // past "RIFF", its size and "WAVE"
// The way out of a file the reader cannot make sense of: a sound editor
// writes the plain layout.
constexpr const char* resaveAsWav = "; re-save it as a 16-bit PCM WAV file";

WaveCheck refused(FindingCode code, std::string reason) {
    return {WaveCheck::Verdict::Refused, {{code, std::move(reason)}}};
}

WaveCheck refused(Remark why) { return refused(why.code, std::move(why.text)); }

// The sizes that would make the header true, as far as the file shows them.
std::string headerFix(const std::optional<WaveLayout>& layout) {
    if (!layout) return "rewrite its header";
    std::string fix;
    const std::uint32_t riffSize = layout->riffSizeInFile();
    // One byte more is a final pad byte counted but not written: harmless.
    if (layout->riffSize != riffSize && layout->riffSize != riffSize + 1u)
        fix = "the RIFF size " + std::to_string(riffSize) + " (the file's size less 8)";
    const auto past = layout->firstChunkPastEnd();
    if (past && past->id == dataChunkId)
        fix += (fix.empty() ? "" : " and ") + std::string("the data chunk's size ") +
               std::to_string(past->bytesInFile) +
               " (the bytes after its header, if the sound runs to the end of the file)";
    if (!fix.empty()) fix = "rewrite its header with " + fix;
    if (past && past->id != dataChunkId)
        fix += (fix.empty() ? "" : ", and ") + std::string("give the ") + quotedFourcc(past->id) +
               " chunk at offset " + std::to_string(past->headerOffset) + " its true size or leave it out";
    return fix;
}

// Why the reader's search for a chunk inside the RIFF chunk found nothing.
Remark whyNotFound(const char* name, const MMCKINFO& riff, const std::optional<WaveLayout>& layout) {
    using enum FindingCode;
    // The reader adds the RIFF size to the form's offset in 32 bits and
    // searches nothing that starts at or past that end.
    const DWORD riffEnd = riff.dwDataOffset + riff.cksize;
    if (riffEnd <= firstInnerChunk) {
        if (riffEnd < riff.dwDataOffset)
            return {
                SizeFieldHidesChunks,
                "RIFF size " + hexSize(riff.cksize) +
                    ": the simulator's reader computes the file's end past 4 GB and wraps round to " +
                    std::to_string(riffEnd) + ", before the first chunk; this file will not load" +
                    (riff.cksize == 0xFFFFFFFFu ? " (a writer that streams leaves this size when it is not finished)"
                                                : "") +
                    "; " + headerFix(layout)};
        return {SizeFieldHidesChunks, "RIFF size " + std::to_string(riff.cksize) +
                                          " ends the RIFF chunk before its first chunk, so the reader finds no \"" +
                                          name + "\" chunk; " + headerFix(layout)};
    }
    if (layout) {
        if (const auto past = layout->firstChunkPastEnd())
            return {SizeFieldHidesChunks, "the " + quotedFourcc(past->id) + " chunk at offset " +
                                              std::to_string(past->headerOffset) + " declares " +
                                              hexSize(past->declaredSize) + " bytes but the file holds " +
                                              std::to_string(past->bytesInFile) +
                                              ": the reader steps over it, off the end of the file, and finds no \"" +
                                              name + "\" chunk; " + headerFix(layout)};
    }
    return {ChunkMissing, std::string("no \"") + name + "\" chunk" + resaveAsWav};
}

// What is wrong with the sizes of a file that plays all the same.
std::optional<Remark> flawOfAPlayingFile(const std::optional<WaveLayout>& layout) {
    if (!layout) return std::nullopt;
    // One byte more is a final pad byte counted but not written: harmless.
    if (layout->riffSize > layout->riffSizeInFile() + 1u) {
        std::string flaw = "RIFF size " + hexSize(layout->riffSize) + " says the file has " +
                           std::to_string(std::uint64_t{layout->riffSize} + 8) + " bytes but it has " +
                           std::to_string(layout->fileSize) + ": it plays";
        if (layout->riffSize >= 0x80000000u)
            flaw += ", but from 0xFFFFFFF8 on the simulator's reader computes the file's end past 4 GB, wraps and "
                    "does not load it";
        return Remark{FindingCode::SizeFieldWrongButPlays, flaw + "; " + headerFix(layout)};
    }
    if (const auto past = layout->firstChunkPastEnd())
        return Remark{FindingCode::SizeFieldWrongButPlays,
                      "the " + quotedFourcc(past->id) + " chunk at offset " + std::to_string(past->headerOffset) +
                          " declares " + hexSize(past->declaredSize) + " bytes but the file holds " +
                          std::to_string(past->bytesInFile) +
                          ": it plays, as the reader finds what it needs before it; " + headerFix(layout)};
    return std::nullopt;
}

// An mmio handle closed on every way out.
class MmioHandle {
public:
    explicit MmioHandle(const std::string& path)
        : handle_(mmioOpenA(const_cast<LPSTR>(path.c_str()), nullptr, MMIO_ALLOCBUF | MMIO_READ)) {}
    ~MmioHandle() {
        if (handle_) mmioClose(handle_, 0);
    }
    MmioHandle(const MmioHandle&) = delete;
    MmioHandle& operator=(const MmioHandle&) = delete;
    HMMIO get() const { return handle_; }

private:
    HMMIO handle_;
};

}  // namespace

WaveCheck checkWave(const std::string& path) {
    // The module's existence test, which decides between the ErrorFlag value and a load.
    if (std::FILE* file = fopenWindowsPath(path.c_str(), "r")) {
        std::fclose(file);
    } else {
        return {WaveCheck::Verdict::Missing, {{FindingCode::WavNotFound, "no such file"}}};
    }

    // The reader's steps, in its order, each with its reason.
    const MmioHandle file(path);
    const HMMIO h = file.get();
    using enum FindingCode;
    if (!h) return refused(NotAWavFile, "cannot be opened for reading");
    const std::optional<WaveLayout> layout = readWaveLayout(h);
    if (mmioSeek(h, 0, SEEK_SET) != 0) return refused(NotAWavFile, "cannot be read");
    MMCKINFO riff = {};
    if (mmioDescend(h, &riff, nullptr, 0) != 0)
        return refused(NotAWavFile, std::string("too short to be a WAV file") + resaveAsWav);
    if (riff.ckid != mmioFOURCC('R', 'I', 'F', 'F'))
        return refused(NotAWavFile,
                       "not a WAV file: it begins with " + quotedFourcc(riff.ckid) + ", not \"RIFF\"" + resaveAsWav);
    if (riff.fccType != mmioFOURCC('W', 'A', 'V', 'E'))
        return refused(NotAWavFile,
                       "a RIFF file of type " + quotedFourcc(riff.fccType) + ", not \"WAVE\"" + resaveAsWav);
    MMCKINFO fmt = {};
    fmt.ckid = mmioFOURCC('f', 'm', 't', ' ');
    if (mmioDescend(h, &fmt, &riff, MMIO_FINDCHUNK) != 0) return refused(whyNotFound("fmt ", riff, layout));
    if (fmt.cksize < 16)
        return refused(ChunkMissing, "the \"fmt \" chunk holds " + std::to_string(fmt.cksize) +
                                         " bytes, fewer than 16" + resaveAsWav);
    // Its first 16 bytes, to name the format when the reader fails on the rest.
    WAVEFORMATEX head = {};
    if (mmioRead(h, reinterpret_cast<HPSTR>(&head), sizeof(PCMWAVEFORMAT)) != sizeof(PCMWAVEFORMAT))
        return refused(ChunkMissing, std::string("the file ends inside its format") + resaveAsWav);

    if (mmioSeek(h, static_cast<LONG>(riff.dwDataOffset + 4), SEEK_SET) == -1)
        return refused(NotAWavFile, "cannot be read");
    MMCKINFO data = {};
    data.ckid = mmioFOURCC('d', 'a', 't', 'a');
    if (mmioDescend(h, &data, &riff, MMIO_FINDCHUNK) != 0) return refused(whyNotFound("data", riff, layout));
    // The module's own reader, then DirectSound with the format record the
    // reader hands over and the data chunk's size, then the fill.
    WaveFile wave;
    if (FAILED(wave.open(path.c_str()))) {
        // A format other than PCM is followed by a count of extra bytes, which
        // the reader takes from the next bytes of the file when the chunk lacks it.
        if (head.wFormatTag != WAVE_FORMAT_PCM && fmt.cksize < 18)
            return refused(FormatRecordCut,
                           formatName(head) + " whose \"fmt \" chunk holds " + std::to_string(fmt.cksize) +
                               " bytes, without the count of extra bytes that must follow a format other than PCM: the "
                               "module's reader takes the bytes after the chunk for it and fails; re-save as 16-bit "
                               "PCM");
        return refused(ReaderRefuses, std::string("the module's WAV reader refuses it") + resaveAsWav);
    }
    // More than the file holds: what a writer leaves that never came back to its header.
    const LONG fileSize = mmioSeek(h, 0, SEEK_END);
    const bool runsPastEnd =
        fileSize >= 0 && std::uint64_t{data.dwDataOffset} + data.cksize > static_cast<std::uint64_t>(fileSize);
    const std::string declared =
        runsPastEnd ? "the data chunk declares " + std::to_string(data.cksize) + " bytes but the file ends after " +
                          std::to_string(static_cast<std::uint64_t>(fileSize) - data.dwDataOffset)
                    : std::string();
    if (auto refusal = formatRefusal(*wave.format, data.cksize)) {
        if (runsPastEnd && data.cksize > DSBSIZE_MAX)
            return refused(DataPastEnd, declared + ": DirectSound refuses a buffer that large; " + headerFix(layout));
        return refused(std::move(*refusal));
    }
    if (runsPastEnd)
        return refused(DataPastEnd,
                       declared + ": the module's fill fails at the end of the file; " + headerFix(layout));
    WaveCheck plays{WaveCheck::Verdict::Plays, formatNotes(*wave.format)};
    if (auto flaw = flawOfAPlayingFile(layout)) plays.remarks.push_back(std::move(*flaw));
    return plays;
}

std::string WaveCheck::reason() const {
    std::string text;
    for (const Remark& remark : remarks) text += (text.empty() ? "" : "; ") + remark.text;
    return text;
}

}  // namespace kob::host
