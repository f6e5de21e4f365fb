// Loading a 64 MiB PCM WAV file into a slot (loadSlot: open, buffer, fill),
// against its floor: the same file, already in the page cache, read into new
// memory with one read() call.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "kob_platform/win32.h"
#include "module_on_panel.h"
#include "wav_builder.h"

namespace kob::bench {
namespace {

// 64 shifted left by 20 bytes, i.e. 64 MiB of sample data.
constexpr std::uint32_t dataByteCount = 64u << 20;

// One file for the whole run, read once so that it sits in the page cache.
const std::filesystem::path& bigWav() {
    static const test::TempDir dir;
    static const std::filesystem::path path = [] {
        const auto format = test::WaveFormat::pcm(2, 44100, 16);
        std::string samples(dataByteCount, '\0');
        // A linear congruential generator supplies each byte from its top 8 bits, so the data
        // varies; the fixed seed makes every run write the same file.
        std::uint32_t noise = 1;
        for (char& byte : samples) {
            noise = noise * 1664525u + 1013904223u;
            byte = static_cast<char>(noise >> 24);
        }
        const auto written = dir.write("big.wav", test::wavFile(format, samples));
        // Reading the whole file back once, before any timing, puts it in the page cache, so both
        // benchmarks read from memory rather than from disk.
        std::string back(std::filesystem::file_size(written), '\0');
        std::FILE* file = std::fopen(written.c_str(), "rb");
        if (file) {
            benchmark::DoNotOptimize(std::fread(back.data(), 1, back.size(), file));
            std::fclose(file);
        }
        return written;
    }();
    return path;
}

void BM_WavLoad(benchmark::State& state) {
    const std::string path = bigWav().string();
    ModuleOnPanel panel;
    const test::ModuleTestAccess& access = panel.access();
    // The device is created once, outside the loop, so only loadSlot falls inside the timed
    // region.
    if (FAILED(access.createAudioDevice())) {
        state.SkipWithError("no audio device");
        return;
    }
    for (auto _ : state) {
        const HRESULT result = access.loadSlot(0, path.c_str());
        // The result is checked and slot 0 released with timing paused, so each iteration measures
        // only the load and starts from an empty slot.
        state.PauseTiming();
        if (result != S_OK || access.slotBufferBytes[0] != dataByteCount) state.SkipWithError("loadSlot failed");
        access.releaseSlot(0);
        state.ResumeTiming();
    }
    access.releaseAudioDevice();
    // Counts only the data bytes, not the WAV header, so both benchmarks report the same bytes per
    // iteration.
    state.SetBytesProcessed(state.iterations() * std::int64_t{dataByteCount});
}

void BM_WavLoadFloor(benchmark::State& state) {
    const std::filesystem::path& path = bigWav();
    const auto size = static_cast<std::size_t>(std::filesystem::file_size(path));
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        auto* memory = static_cast<char*>(std::malloc(size));
        // A failed open or malloc gives got = -1, which the size check below reports as a skip.
        const ssize_t got = memory && fd >= 0 ? ::read(fd, memory, size) : -1;
        ::close(fd);
        state.PauseTiming();
        if (got != static_cast<ssize_t>(size)) state.SkipWithError("one read() did not deliver the whole file");
        std::free(memory);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t{dataByteCount});
}

BENCHMARK(BM_WavLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WavLoadFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kob::bench
