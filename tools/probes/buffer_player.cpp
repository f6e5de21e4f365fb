// Plays WAV files through DirectSound by a timed script, so that what the
// system's DirectSound plays (recorded from the sound server under Wine) and
// what the portable one renders can be compared. Buffers are made as the
// module makes them: the file read by the module's own wave reader, its
// format record handed to CreateSoundBuffer as it is, flags 0xC2.
//
// buffer_player SCRIPT [RENDER.wav]
//
// Script lines, in time order ('#' starts a comment):
//   SECONDS load NAME FILE        a buffer named NAME holding FILE's samples
//   SECONDS play NAME [loop]
//   SECONDS stop NAME
//   SECONDS volume NAME HUNDREDTHS_DB
//   SECONDS pan NAME HUNDREDTHS_DB
//   SECONDS position NAME BYTES
//   SECONDS end
// The system build waits for the sound device to have played up to a line's
// time (the bench's device clock: on a busy machine the sounds and the
// script stay together); the portable build renders the time between two
// lines into RENDER.wav (16-bit stereo at the device rate).
// Every failed call is written to standard error and makes the exit code 1.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "audio/wave_file.h"
#include "kob_platform/win32.h"
#include "probe_output.h"

#if defined(KOB_PLATFORM_SYSTEM)
#include <memory>

#include "host/backend/system_sound_device_clock.h"
#else
#include <cmath>

#include "kob_platform/audio_control.h"
#endif

namespace {

constexpr DWORD slotFlags = 0xC2;  // as the module makes a slot's buffer

bool failed = false;

HRESULT checked(HRESULT result, const std::string& what) {
    if (FAILED(result)) {
        std::fprintf(stderr, "buffer_player: %s failed: %s\n", what.c_str(),
                     kob::probe::hex32(static_cast<std::uint32_t>(result)).c_str());
        failed = true;
    }
    return result;
}

IDirectSoundBuffer* load(IDirectSound* device, const std::string& path) {
    kob::WaveFile wave;
    if (FAILED(checked(wave.open(path.c_str()), "reading " + path))) return nullptr;
    DSBUFFERDESC description = {};
    description.dwSize = sizeof description;
    description.dwFlags = slotFlags;
    description.dwBufferBytes = wave.dataChunk.cksize;
    description.lpwfxFormat = wave.format;
    IDirectSoundBuffer* buffer = nullptr;
    if (FAILED(checked(device->CreateSoundBuffer(&description, &buffer, nullptr), "CreateSoundBuffer " + path)))
        return nullptr;
    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD bytes1 = 0;
    DWORD bytes2 = 0;
    if (SUCCEEDED(checked(buffer->Lock(0, 0, &part1, &bytes1, &part2, &bytes2, DSBLOCK_ENTIREBUFFER), "Lock"))) {
        DWORD read = 0;
        checked(wave.read(std::min(bytes1, wave.dataChunk.cksize), static_cast<BYTE*>(part1), &read), "reading data");
        checked(buffer->Unlock(part1, bytes1, part2, bytes2), "Unlock");
    }
    return buffer;
}

#if defined(KOB_PLATFORM_SYSTEM)

class Clock {
public:
    explicit Clock(const char*) : device_(kob::host::SoundDeviceClock::open()) {
        if (!device_) {
            std::fprintf(stderr, "buffer_player: no sound device to pace the script by\n");
            failed = true;
        }
    }
    void advanceTo(double seconds) {
        while (device_ && device_->seconds() < seconds) Sleep(5);
    }
    bool finish() { return true; }

private:
    std::unique_ptr<kob::host::SoundDeviceClock> device_;
};

#else

// Renders the time between two lines, and writes it all out at the end.
class Clock {
public:
    explicit Clock(const char* path) : path_(path ? path : "") {}
    void advanceTo(double seconds) {
        const auto due = static_cast<std::size_t>(std::llround(seconds * kob::platform::deviceRate()));
        if (due <= frames_) return;
        const std::vector<float> mixed = kob::platform::render(due - frames_);
        for (const float sample : mixed)
            samples_.push_back(static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 32767.0f / 32768.0f) * 32768.0f)));
        frames_ = due;
    }
    bool finish() {
        if (path_.empty()) return true;
        std::ofstream out(path_, std::ios::binary);
        const auto put = [&](std::uint32_t value, int bytes) {
            for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
        };
        const auto dataBytes = static_cast<std::uint32_t>(samples_.size() * 2);
        const std::uint32_t rate = kob::platform::deviceRate();
        out.write("RIFF", 4);
        put(36 + dataBytes, 4);
        out.write("WAVEfmt ", 8);
        put(16, 4);
        put(1, 2);
        put(2, 2);
        put(rate, 4);
        put(rate * 4, 4);
        put(4, 2);
        put(16, 2);
        out.write("data", 4);
        put(dataBytes, 4);
        out.write(reinterpret_cast<const char*>(samples_.data()), static_cast<std::streamsize>(dataBytes));
        return static_cast<bool>(out);
    }

private:
    std::string path_;
    std::size_t frames_ = 0;
    std::vector<std::int16_t> samples_;
};

#endif

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: buffer_player SCRIPT [RENDER.wav]\n");
        return 2;
    }
    std::ifstream script(argv[1]);
    if (!script) {
        std::fprintf(stderr, "buffer_player: cannot read %s\n", argv[1]);
        return 2;
    }
    IDirectSound* device = nullptr;
    if (FAILED(checked(DirectSoundCreate(nullptr, &device, nullptr), "DirectSoundCreate"))) return 1;
#if defined(KOB_PLATFORM_SYSTEM)
    checked(device->SetCooperativeLevel(GetDesktopWindow(), DSSCL_NORMAL), "SetCooperativeLevel");
#else
    checked(device->SetCooperativeLevel(nullptr, DSSCL_NORMAL), "SetCooperativeLevel");
#endif
    Clock clock(argc > 2 ? argv[2] : nullptr);
    std::map<std::string, IDirectSoundBuffer*> buffers;
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        ++number;
        std::istringstream words(line.substr(0, line.find('#')));
        double seconds = 0;
        std::string verb;
        std::string name;
        if (!(words >> seconds >> verb)) continue;
        clock.advanceTo(seconds);
        if (verb == "end") break;
        words >> name;
        const std::string where = std::string(argv[1]) + ":" + std::to_string(number) + ": ";
        if (verb == "load") {
            std::string file;
            words >> file;
            if (IDirectSoundBuffer* made = load(device, file)) buffers[name] = made;
            continue;
        }
        IDirectSoundBuffer* buffer = buffers.count(name) ? buffers[name] : nullptr;
        if (!buffer) {
            std::fprintf(stderr, "buffer_player: %sno buffer %s\n", where.c_str(), name.c_str());
            failed = true;
            continue;
        }
        long value = 0;
        std::string word;
        if (verb == "play") {
            words >> word;
            checked(buffer->Play(0, 0, word == "loop" ? DSBPLAY_LOOPING : 0), where + "Play");
        } else if (verb == "stop") {
            checked(buffer->Stop(), where + "Stop");
        } else if (verb == "volume" && words >> value) {
            checked(buffer->SetVolume(static_cast<LONG>(value)), where + "SetVolume");
        } else if (verb == "pan" && words >> value) {
            checked(buffer->SetPan(static_cast<LONG>(value)), where + "SetPan");
        } else if (verb == "position" && words >> value) {
            checked(buffer->SetCurrentPosition(static_cast<DWORD>(value)), where + "SetCurrentPosition");
        } else {
            std::fprintf(stderr, "buffer_player: %snot understood\n", where.c_str());
            failed = true;
        }
    }
    for (auto& [name, buffer] : buffers) buffer->Release();
    device->Release();
    if (!clock.finish()) {
        std::fprintf(stderr, "buffer_player: cannot write %s\n", argv[2]);
        return 1;
    }
    return failed ? 1 : 0;
}
