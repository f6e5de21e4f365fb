/*
 * Gives sound tests helpers on top of the module fixture. They write tone WAV files into the
 * scratch folder and build the INI that names them. They also place the simulator's memory where
 * the module can find it, advance the host before each update service, and render audio. Slot
 * queries map a slot number to its platform buffer through the module's slotBuffers table, so a
 * slot is visible only after the module has created its buffer.
 */
#include "sound_fixture.h"

#include <cstring>

#include "control/simulator_memory.h"
#include "kob_platform/control.h"
#include "module/service_id.h"
#include "wav_builder.h"

namespace kob::test {

std::string SoundFixture::writeTone(const std::string& name, std::uint32_t frames) {
    const auto format = WaveFormat::pcm(1, 22050, 16);
    // The tone is mono, 16-bit, 22050 Hz, so 22050 frames make one second and 44100 data bytes.
    return dir.write(name, wavFile(format, toneSamples(format, frames, 440.0, 0.5))).string();
}

void SoundFixture::startWithSounds(const std::vector<std::string>& soundValues, const std::string& configLines) {
    // MaxSounds equals the number of values given. Keys below 10 get a leading zero, giving
    // Sound00 to Sound09 and then Sound10.
    std::string ini = "[Config]\nMaxSounds=" + std::to_string(soundValues.size()) + "\n" + configLines + "\n[Sounds]\n";
    for (std::size_t i = 0; i < soundValues.size(); ++i)
        ini += "Sound" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "=" + soundValues[i] + "\n";
    startWithIni(ini);
}

void SoundFixture::simulatorPresent(std::int32_t soundState, std::uint8_t timeOfDay) {
    simulatorSoundState(soundState);
    simulatorMemory[timeOfDayOffset] = timeOfDay;
    // The sound state and time of day are written into the memory first. The block is then exposed
    // to the module as the Linkage export of a registered module.
    platform::registerModule("GLOBAL.DLL", {{"Linkage", simulatorMemory.data()}});
}

void SoundFixture::simulatorSoundState(std::int32_t soundState) {
    // memcpy writes the 32-bit value's bytes at the offset without needing alignment there.
    std::memcpy(simulatorMemory.data() + soundStateOffset, &soundState, sizeof soundState);
}

void SoundFixture::update() {
    host->advanceFrame(frameSeconds);
    service(ServiceId::update);
}

void SoundFixture::play(double seconds) {
    // The frame count is the seconds times the device rate, truncated. At a rate of 44100, 0.5 s
    // renders 22050 frames.
    platform::render(static_cast<std::size_t>(seconds * platform::deviceRate()));
}

std::optional<platform::BufferId> SoundFixture::bufferId(int slot) const {
    const IDirectSoundBuffer* b = access().slotBuffers[slot];
    if (!b) return std::nullopt;
    return platform::bufferIdOf(b);
}

std::optional<platform::BufferInfo> SoundFixture::buffer(int slot) const {
    const auto id = bufferId(slot);
    if (!id) return std::nullopt;
    return platform::bufferInfo(*id);
}

std::vector<platform::AudioCallRecord> SoundFixture::calls(std::optional<int> slot) const {
    auto log = platform::audioCallLog();
    if (!slot) return log;
    std::vector<platform::AudioCallRecord> mine;
    const auto id = bufferId(*slot);
    // A slot without a buffer yields an empty list, not the whole log.
    for (const auto& call : log)
        if (id && call.buffer == *id) mine.push_back(call);
    return mine;
}

std::vector<std::string> SoundFixture::methods(std::optional<int> slot) const {
    std::vector<std::string> names;
    for (const auto& call : calls(slot)) names.emplace_back(call.method);
    return names;
}

}  // namespace kob::test
