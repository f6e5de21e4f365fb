// The wave reader on arbitrary bytes: the input becomes a file, which the
// module's WaveFile opens, reads in pieces, rewinds and reads again, through
// the portable mmio calls. Whatever format it opens is then handed to the
// portable DirectSound, as the module hands it, and a buffer it accepts is
// filled, played and mixed: every sample width, channel count and rate.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "audio/wave_file.h"
#include "fuzz_files.h"
#include "kob_platform/audio_control.h"
#include "kob_platform/control.h"

namespace {

void playThroughDirectSound(const WAVEFORMATEX* format, const BYTE* bytes, DWORD count) {
    LPDIRECTSOUND device = nullptr;
    if (FAILED(DirectSoundCreate(nullptr, &device, nullptr))) return;
    DSBUFFERDESC description = {};
    description.dwSize = sizeof description;
    description.dwFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_STATIC;
    description.dwBufferBytes = std::max<DWORD>(count, DSBSIZE_MIN);
    description.lpwfxFormat = const_cast<WAVEFORMATEX*>(format);
    LPDIRECTSOUNDBUFFER buffer = nullptr;
    if (SUCCEEDED(device->CreateSoundBuffer(&description, &buffer, nullptr))) {
        void* part1 = nullptr;
        void* part2 = nullptr;
        DWORD bytes1 = 0;
        DWORD bytes2 = 0;
        if (SUCCEEDED(buffer->Lock(0, 0, &part1, &bytes1, &part2, &bytes2, DSBLOCK_ENTIREBUFFER))) {
            std::memcpy(part1, bytes, std::min(count, bytes1));
            buffer->Unlock(part1, bytes1, part2, bytes2);
        }
        buffer->SetPan(-3000);
        buffer->Play(0, 0, DSBPLAY_LOOPING);
        kob::platform::render(2048);
        buffer->Release();
    }
    device->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = kob::fuzz::writeScratchFile("input.wav", data, size);

    auto* wave = new kob::WaveFile();
    if (SUCCEEDED(wave->open(path.c_str()))) {
        // The format record holds 18 + cbSize bytes (18 for PCM): touch them all.
        const WAVEFORMATEX* format = wave->format;
        const std::size_t formatBytes = 18 + (format->wFormatTag == WAVE_FORMAT_PCM ? 0 : format->cbSize);
        volatile std::uint8_t sum = 0;
        for (std::size_t i = 0; i < formatBytes; ++i) sum = static_cast<std::uint8_t>(sum + reinterpret_cast<const std::uint8_t*>(format)[i]);

        // Reads of varying sizes until the chunk is exhausted or a read fails;
        // the declared size may run far past the file, so the rounds are bounded.
        static std::array<BYTE, 65536> destination;
        DWORD firstRead = 0;
        for (int pass = 0; pass < 2; ++pass) {
            DWORD request = 1;
            for (int round = 0; round < 64; ++round) {
                DWORD delivered = 0;
                const DWORD count = std::min<DWORD>(request, destination.size());
                if (FAILED(wave->read(count, destination.data(), &delivered)) || delivered == 0) break;
                if (delivered > count) __builtin_trap();  // never more than asked for
                request = request * 3 + 7;
            }
            wave->seekToData();
        }
        wave->read(static_cast<DWORD>(destination.size()), destination.data(), &firstRead);
        playThroughDirectSound(format, destination.data(), std::min<DWORD>(firstRead, destination.size()));
    }
    delete wave;
    kob::platform::reset();
    return 0;
}
