// A long run of random updates over 100 slots, checked after every update
// against the reference model: every named variable, every slot's fields
// and every buffer call (method, buffer, arguments) must match.
//
// Inputs: control values (commands 0 to 99 with pans, fractions, negatives,
// NaN, values beyond 32 bits), the volume and stop variables, the simulator's
// sound state and time of day, pauses, lost buffers (some that stay lost past
// the module's restore bound), failing GetStatus, Play, Lock and Restore, and
// missing WAV files that appear later. The model predicts when a sound played
// once ends from the frames rendered since it started; all sounds are at the
// device rate, so the mixer has no read-ahead.
//
// KOB_SOAK_UPDATES sets the number of updates (default 1,000,000) and
// KOB_SOAK_SEED the random seed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <iostream>
#include <limits>
#include <random>
#include <sstream>

#include "control/simulator_memory.h"
#include "kob_platform/audio_control.h"
#include "kob_platform/control.h"
#include "module/service_id.h"
#include "reference_control.h"
#include "sound_fixture.h"
#include "wav_builder.h"

namespace kob::test {
namespace {

constexpr std::uint32_t framesPerUpdate = 128;
constexpr std::size_t historyLength = 20;

std::uint64_t environmentNumber(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

std::string number(double v) {
    std::ostringstream s;
    s.precision(17);
    s << v;
    return s.str();
}

bool sameValue(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// The level a Sounds value ",x" gives a slot: (x - 100) as a float, times 100.
float configuredVolume(double x) {
    return static_cast<float>(static_cast<double>(static_cast<float>(x - 100.0)) * 100.0);
}

class ControlSoak : public SoundFixture {
protected:
    std::mt19937_64 rng;

    bool chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(rng) < p; }
    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
    template <typename T, std::size_t N>
    T pick(const T (&items)[N]) {
        return items[static_cast<std::size_t>(uniform(0, static_cast<int>(N) - 1))];
    }

    double randomControlValue() {
        const int kind = uniform(0, 99);
        if (kind < 5) {
            const double odd[] = {std::numeric_limits<double>::quiet_NaN(), HUGE_VAL, -HUGE_VAL, 1e12, -3e9,
                                  2147483647.9, -2147483648.5, 2147483648.0};
            return pick(odd);
        }
        if (kind < 15) {
            const double edge[] = {-1, 1.9, -1.9, -0.5, 0.99, 99.99, 100, -100, 199, 0, -0.0};
            return pick(edge);
        }
        const int command = kind < 30 ? uniform(5, 99) : uniform(0, 4);
        int pan = 0;
        const int panKind = uniform(0, 9);
        if (panKind >= 4 && panKind < 8) pan = uniform(1, 10000);
        else if (panKind == 8) pan = uniform(10001, 20000000);  // beyond DirectSound's range
        else if (panKind == 9) pan = uniform(1, 99);
        const bool negative = chance(0.4);
        double value = 100.0 * pan + command;
        if (chance(0.15)) value += 0.5;  // a fraction truncated away
        return negative ? -value : value;
    }

    struct SlotPlan {
        ReferenceControl::WavFile file;
        std::uint32_t frames;
        std::string level;  // what follows the path in the Sounds value
        bool appearsLater;
    };

    // Files that may be missing live in a folder of their own: a missing
    // file is looked for at every update, and the folder's listing is short.
    static std::string fileName(int i, ReferenceControl::WavFile file) {
        return (file == ReferenceControl::WavFile::Missing ? "missing/sound" : "sound") + std::to_string(i) + ".wav";
    }
    std::string wavPath(int i, ReferenceControl::WavFile file) const { return (dir.path() / fileName(i, file)).string(); }

    void writeSound(int i, ReferenceControl::WavFile file, std::uint32_t frames) const {
        const auto format = WaveFormat::pcm(1, 44100, 16);
        dir.write(fileName(i, file), wavFile(format, toneSamples(format, frames, 440.0, 0.3)));
    }

    void soak(std::uint64_t updates, std::int32_t errorFlag, std::int32_t resetVolumeVar);
};

void ControlSoak::soak(std::uint64_t updates, std::int32_t errorFlag, std::int32_t resetVolumeVar) {
    const std::uint64_t seed = environmentNumber("KOB_SOAK_SEED", 20240611);
    rng.seed(seed);

    // 100 slots: most with a sound of their own length and level, some whose
    // file is missing (a few of those appear later), some that are no WAV.
    const std::string levels[] = {"", ",100", ",50", ",75.5", ",0", ",33.3", ",150", ",99.9"};
    std::vector<SlotPlan> plans;
    std::vector<ReferenceControl::Slot> modelSlots;
    std::string ini = "[Config]\nMaxSounds=100\nErrorFlag=" + std::to_string(errorFlag) +
                      "\nResetVolumeVar=" + std::to_string(resetVolumeVar) + "\n[Sounds]\n";
    for (int i = 0; i < 100; ++i) {
        SlotPlan plan{ReferenceControl::WavFile::Valid, static_cast<std::uint32_t>(uniform(64, 3000)), pick(levels),
                      false};
        if (i % 20 == 7) plan.file = ReferenceControl::WavFile::Missing, plan.appearsLater = i % 40 == 7;
        if (i % 20 == 13) plan.file = ReferenceControl::WavFile::NotWave;
        if (plan.file == ReferenceControl::WavFile::Valid) writeSound(i, plan.file, plan.frames);
        if (plan.file == ReferenceControl::WavFile::NotWave)
            dir.write("sound" + std::to_string(i) + ".wav", "not a wave file at all");
        ini += "Sound" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "=" + wavPath(i, plan.file) + plan.level + "\n";

        ReferenceControl::Slot s;
        s.variable = "kob_xml_id_" + std::string(i < 10 ? "0" : "") + std::to_string(i);
        s.file = plan.file;
        s.dataBytes = plan.frames * 2;
        s.volume = plan.level.empty() ? 0.0f : configuredVolume(std::strtod(plan.level.c_str() + 1, nullptr));
        modelSlots.push_back(s);
        plans.push_back(plan);
    }

    std::filesystem::create_directories(dir.path() / "missing");
    set("time_of_day", 0.0);  // as an XML gauge of the panel would create it
    std::int32_t soundState = 1;
    std::uint8_t timeOfDay = 0;
    simulatorPresent(soundState, timeOfDay);
    startWithIni(ini);
    host->recording = false;

    ReferenceMixer mixer;
    platform::BufferId created = 0;
    for (const auto& call : platform::audioCallLog())
        if (call.method == "CreateSoundBuffer" && call.result == DS_OK) created = call.buffer;
    mixer.setNextId(created + 1);  // after the device's probe buffer
    platform::clearAudioCallLog();

    ReferenceControl model({errorFlag, resetVolumeVar, "kob_vorlo_volume", "kob_stop_sounds"}, modelSlots, mixer);
    for (const auto& name : host->lvarNames()) model.variables()[name] = host->value(name);

    std::deque<std::string> history;
    std::vector<float> output(2 * framesPerUpdate);
    bool paused = false;

    auto note = [&](std::string& line, const std::string& what) { line += (line.empty() ? "" : "; ") + what; };
    auto setBoth = [&](std::string& line, const std::string& name, double value) {
        set(name, value);
        model.variables()[name] = value;
        note(line, name + "=" + number(value));
    };
    auto bufferedSlot = [&]() -> std::optional<int> {
        const int i = uniform(0, 99);
        if (model.slot(static_cast<std::size_t>(i)).buffer == 0) return std::nullopt;
        return i;
    };

    for (std::uint64_t u = 0; u < updates; ++u) {
        std::string line;
        for (int i = 0; i < 100; ++i)
            if (chance(0.03)) setBoth(line, model.slot(static_cast<std::size_t>(i)).variable, randomControlValue());
        if (chance(0.05)) {
            const double volumes[] = {-1, std::numeric_limits<double>::quiet_NaN(), 0, 50, 100, 150, 33.33, 99.99, 1e9};
            setBoth(line, "kob_vorlo_volume", chance(0.5) ? pick(volumes) : uniform(0, 12000) / 100.0);
        }
        if (chance(0.01)) {
            const double stops[] = {0.5, 1, -1, std::numeric_limits<double>::quiet_NaN(), 0, 1e-300};
            setBoth(line, "kob_stop_sounds", pick(stops));
        }
        if (chance(0.01)) {
            const std::int32_t states[] = {1, 1, 1, 0, 0, 256, 2, -1};
            soundState = pick(states);
            simulatorSoundState(soundState);
            note(line, "sound state " + std::to_string(soundState));
        }
        if (chance(0.05)) {
            timeOfDay = static_cast<std::uint8_t>(uniform(0, 255));
            simulatorMemory[timeOfDayOffset] = timeOfDay;
        }
        if (chance(0.01)) {
            paused = !paused;
            host->setPaused(paused);
            note(line, paused ? "paused" : "running");
        }
        if (chance(0.02)) {
            if (const auto i = bufferedSlot()) {
                const platform::BufferId id = model.slot(static_cast<std::size_t>(*i)).buffer;
                const std::uint32_t failing[] = {0, 1, 2, 5, 250};
                const std::uint32_t n = pick(failing);
                platform::loseBuffer(id, n);
                mixer.lose(id, n);
                note(line, "slot " + std::to_string(*i) + " lost, " + std::to_string(n) + " failing restores");
            }
        }
        // Few faults pending at a time: a Lock or Restore fault waits for a loss.
        if (chance(0.02) && mixer.pendingFaults() < 16) {
            if (const auto i = bufferedSlot()) {
                const platform::BufferId id = model.slot(static_cast<std::size_t>(*i)).buffer;
                const platform::AudioCall calls[] = {platform::AudioCall::GetStatus, platform::AudioCall::Play,
                                                     platform::AudioCall::Lock, platform::AudioCall::Restore};
                const HRESULT codes[] = {E_FAIL, DSERR_BUFFERLOST, DSERR_INVALIDCALL};
                const auto call = pick(calls);
                const HRESULT code = pick(codes);
                const auto count = static_cast<std::uint32_t>(uniform(1, 3));
                platform::failAudioCalls(call, code, count, id);
                mixer.addFault(call, code, count, id);
                note(line, "slot " + std::to_string(*i) + " fault " + std::to_string(static_cast<int>(call)) + " x" +
                               std::to_string(count));
            }
        }
        if (u == updates / 3) {
            for (int i = 0; i < 100; ++i) {
                if (!plans[static_cast<std::size_t>(i)].appearsLater) continue;
                writeSound(i, ReferenceControl::WavFile::Missing, plans[static_cast<std::size_t>(i)].frames);
                model.slot(static_cast<std::size_t>(i)).file = ReferenceControl::WavFile::Valid;
                note(line, "slot " + std::to_string(i) + " file appears");
            }
        }

        const std::uint64_t sleptBefore = platform::sleptMilliseconds();
        update();
        const std::uint64_t slept = platform::sleptMilliseconds() - sleptBefore;
        model.update({soundState, timeOfDay, host->simulationClock()});

        // Compare: the time slept, buffer calls in order, every variable, every slot's fields.
        std::vector<std::string> differences;
        if (slept != model.sleptThisUpdate())
            differences.push_back("slept " + std::to_string(slept) + " ms, expected " +
                                  std::to_string(model.sleptThisUpdate()));
        const auto expected = mixer.takeCalls();
        const auto log = platform::audioCallLog();
        platform::clearAudioCallLog();
        const std::size_t n = std::max(expected.size(), log.size());
        for (std::size_t k = 0; k < n; ++k) {
            if (k < expected.size() && k < log.size() && expected[k].method == log[k].method &&
                expected[k].buffer == log[k].buffer && expected[k].args == log[k].args)
                continue;
            const std::string want = k < expected.size() ? expected[k].text() : "(none)";
            const std::string got = k < log.size() ? observed(log[k]).text() : "(none)";
            if (k >= expected.size() || k >= log.size() || !(expected[k] == observed(log[k]))) {
                differences.push_back("call " + std::to_string(k) + ": expected " + want + ", got " + got);
                if (differences.size() > 8) break;
            }
        }
        for (const auto& [name, want] : model.variables()) {
            const double got = host->value(name);
            if (!sameValue(got, want)) differences.push_back(name + ": expected " + number(want) + ", got " + number(got));
        }
        for (std::size_t i = 0; i < model.slotCount(); ++i) {
            const auto& want = model.slot(i);
            const SoundSlot& got = slot(static_cast<int>(i));
            if (got.loaded != want.loaded || got.started != want.started || got.playMode != want.playMode ||
                got.command != want.command)
                differences.push_back("slot " + std::to_string(i) + ": expected loaded/started/playMode/command " +
                                      std::to_string(want.loaded) + "/" + std::to_string(want.started) + "/" +
                                      std::to_string(want.playMode) + "/" + std::to_string(want.command) + ", got " +
                                      std::to_string(got.loaded) + "/" + std::to_string(got.started) + "/" +
                                      std::to_string(got.playMode) + "/" + std::to_string(got.command));
        }

        history.push_back("update " + std::to_string(u) + ": " + (line.empty() ? "(no input)" : line));
        if (history.size() > historyLength) history.pop_front();
        if (!differences.empty()) {
            std::string report = "seed " + std::to_string(seed) + ": first divergence at update " + std::to_string(u) +
                                 "\nlast inputs:\n";
            for (const auto& h : history) report += "  " + h + "\n";
            report += "differences:\n";
            for (const auto& d : differences) report += "  " + d + "\n";
            FAIL() << report;
        }

        platform::render(output);
        mixer.render(framesPerUpdate);
    }

    // Shutdown stops what plays and releases every slot and the device.
    service(ServiceId::shutdown);
    model.shutdown();
    std::vector<ExpectedCall> got;
    for (const auto& call : platform::audioCallLog()) got.push_back(observed(call));
    const auto want = mixer.takeCalls();
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_EQ(got[k].text(), want[k].text()) << "shutdown call " << k;
    std::string counts;
    for (const auto& [method, count] : mixer.callCounts()) counts += " " + method + "=" + std::to_string(count);
    std::cout << updates << " updates, seed " << seed << "; buffer calls:" << counts << "\n";
}

TEST_F(ControlSoak, RandomUpdatesOverOneHundredSlotsMatchTheModel) {
    soak(environmentNumber("KOB_SOAK_UPDATES", 1000000), -1, 1);
}

// The other settings: a missing file writes 0 and stops being tested, and the
// volume variable keeps its value after a volume command.
TEST_F(ControlSoak, WithErrorFlagZeroAndVolumeVariableKept) {
    soak(environmentNumber("KOB_SOAK_UPDATES", 1000000) / 10, 0, 0);
}

}  // namespace
}  // namespace kob::test
