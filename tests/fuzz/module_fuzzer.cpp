// The module driven by arbitrary sequences of what its world can do: control
// values (commands, pans, fractions, NaN), stop requests, volume values,
// pauses, sound-state changes, renders, lost buffers, failing DirectSound and
// mmio calls, and services in any order (setup, shutdown and update again).
// Six slots: sounds at three formats, a missing file, a file that is no WAV,
// and one whose data chunk claims more bytes than the file holds.
//
// Every input starts from a fresh module (module_state.h) and a reset
// platform, and ends with shutdown, so that what the module owns is given up.
// No service may sleep longer than an update's budget for lost buffers.
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "audio/slot_buffers.h"
#include "control/simulator_memory.h"
#include "fuzz_files.h"
#include "kob_platform/audio_control.h"
#include "kob_platform/control.h"
#include "kob_platform/mmio_control.h"
#include "module/linkage.h"
#include "module/service_id.h"
#include "module_state.h"
#include "host/panel/panel_host.h"
#include "wav_builder.h"

namespace {

// Matches MaxSounds=6 in the INI and the six names in slotVariable; every pick of a slot takes a
// byte modulo this, so indices stay 0 to 5.
constexpr int slotCount = 6;

// Set once by writeSounds; gauge.parameterString points into it through c_str(), so it must not be
// reassigned while a run is going.
std::string iniPath;
// Registered as the "Linkage" of GLOBAL.DLL; the sound state is copied in at
// kob::soundStateOffset. Being static, the pointer stays valid for the whole run.
alignas(8) std::array<unsigned char, 8192> simulatorMemory{};

void writeFile(const std::string& name, const std::string& bytes) {
    kob::fuzz::writeScratchFile(name, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// No s3.wav is written, so slot 3 is the missing file. s4 holds plain text, and s5's data chunk
// declares 100000 bytes but holds only 50 tone samples.
void writeSounds() {
    using kob::test::WaveFormat;
    const auto mono = WaveFormat::pcm(1, 44100, 16);
    const auto stereo = WaveFormat::pcm(2, 22050, 16);
    const auto bytes8 = WaveFormat::pcm(1, 11025, 8);
    writeFile("s0.wav", kob::test::wavFile(mono, kob::test::toneSamples(mono, 3000)));
    writeFile("s1.wav", kob::test::wavFile(stereo, kob::test::toneSamples(stereo, 1000)));
    writeFile("s2.wav", kob::test::wavFile(bytes8, kob::test::toneSamples(bytes8, 501)));
    writeFile("s4.wav", "this is no wave file");
    writeFile("s5.wav", kob::test::RiffBuilder()
                            .fmt(mono)
                            .data(kob::test::toneSamples(mono, 50), {.declaredSize = 100000})
                            .build());
    const std::string& folder = kob::fuzz::scratchFolder();
    // Each slot gets one line. For example, i = 1 gives "Sound01=<folder>/s1.wav,50", and i = 3
    // gives "Sound03=<folder>/s3.wav" with no level.
    std::string ini = "[Config]\nMaxSounds=6\nErrorFlag=-1\n[Sounds]\n";
    // Per-slot suffixes appended to the file name; an empty string gives the slot no level at all.
    const char* levels[] = {",100", ",50", "", "", ",0", ",150"};
    for (int i = 0; i < slotCount; ++i)
        ini += "Sound0" + std::to_string(i) + "=" + folder + "/s" + std::to_string(i) + ".wav" + levels[i] + "\n";
    writeFile("kob.ini", ini);
    iniPath = folder + "/kob.ini";
}

// Reads the input front to back; past its end every read gives 0.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    // Returning 0 past the end means a short input never fails a read. It only makes later choices
    // fall on case 0 or on the first entry of a table.
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        // Bytes are taken most significant first: 01 02 03 04 gives 0x01020304. Past the end,
        // zeros fill the low bytes.
        for (int i = 0; i < 4; ++i) v = v << 8 | byte();
        return v;
    }
    // A kind of 0 to 31 picks one of the 16 specials (kind % 16, so each has two kinds). 32 to 63
    // reinterprets eight input bytes as a double, which may be any NaN, infinity or denormal. 64
    // to 255 builds a command plus 100 × pan, where bit 0 keeps the pan and bit 1 negates the
    // result. For example, kind 67, command 5 and pan 1234 give -123405.
    double value() {
        static const double special[] = {std::numeric_limits<double>::quiet_NaN(), HUGE_VAL, -HUGE_VAL, 1e12, -3e9,
                                         -1, 0.5, 1.9, -1.9, 99.99, 100, -100, 0, -0.0, 2147483647.5, -2147483648.9};
        const std::uint8_t kind = byte();
        if (kind < 32) return special[kind % std::size(special)];
        if (kind < 64) {
            double d = 0;
            std::uint64_t bits = static_cast<std::uint64_t>(u32()) << 32 | u32();
            std::memcpy(&d, &bits, sizeof d);
            return d;
        }
        // A command and a pan, positive or negative.
        const int command = byte() % 100;
        const auto pan = static_cast<double>(u32() % 30000);
        const double v = 100.0 * (kind & 1 ? pan : 0.0) + command;
        return kind & 2 ? -v : v;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// The index must be 0 to 5; each caller reduces it modulo slotCount.
const char* slotVariable(int i) {
    static const char* names[] = {"kob_xml_id_00", "kob_xml_id_01", "kob_xml_id_02",
                                  "kob_xml_id_03", "kob_xml_id_04", "kob_xml_id_05"};
    return names[i];
}

}  // namespace

// Runs once per process. The files are written before the module state is snapshotted, and every
// input restores that snapshot.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    writeSounds();
    kob::fuzz::snapshotModuleState();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace platform = kob::platform;
    kob::fuzz::restoreModuleState();
    platform::reset();
    // With virtual sleep, sleeps are counted rather than taken, and the service check reads that
    // count.
    platform::setSleepVirtual(true);

    Input in(data, size);
    std::int32_t soundState = 1;
    // The sound state starts at 1 before the module can see the memory.
    std::memcpy(simulatorMemory.data() + kob::soundStateOffset, &soundState, sizeof soundState);
    // First bytes not divisible by 4 register the memory. Others, including an empty input (byte
    // gives 0), leave GLOBAL.DLL absent, so both paths get run.
    if (in.byte() % 4 != 0) platform::registerModule("GLOBAL.DLL", {{"Linkage", simulatorMemory.data()}});

    kob::host::PanelHost host;
    host.recording = false;
    // The panel services import must point at the host before moduleInit or any service call
    // reaches the module.
    for (auto& entry : ImportTable.entries)
        if (entry.id == kob::panelServicesImportId) entry.pointer = host.services();
    if (Linkage.moduleInit) Linkage.moduleInit();
    kob::GaugeHeader& gauge = *Linkage.gaugeTable[0];
    // The INI path is set before setup, which is the first service to run.
    gauge.parameterString = iniPath.c_str();
    const auto service = [&](std::int32_t id) {
        const std::uint64_t sleptBefore = platform::sleptMilliseconds();
        // An input can trap here only through sleeping past restoreWaitBudget, measured across
        // this one callback.
        gauge.callback(&gauge, id, 0);
        // Lost buffers never hold the panel's thread past the update's budget.
        if (platform::sleptMilliseconds() - sleptBefore > kob::restoreWaitBudget) __builtin_trap();
    };
    const auto update = [&] {
        // Each update advances the host by 1/18 s before the module is asked to update.
        host.advanceFrame(1.0 / 18.0);
        service(kob::ServiceId::update);
    };
    // These three run in a fixed order before any fuzzed step, so the variables exist when case 0
    // sets them.
    service(kob::ServiceId::setup);
    service(kob::ServiceId::configure);
    service(kob::ServiceId::registerVariables);

    bool paused = false;
    std::vector<float> output;
    // One byte picks one of 12 actions per step. There are at most 4000 steps, and the loop stops
    // once the input is used up.
    for (int step = 0; step < 4000 && !in.empty(); ++step) {
        switch (in.byte() % 12) {
            case 0: host.set(slotVariable(in.byte() % slotCount), in.value()); break;
            case 1: host.set("kob_stop_sounds", in.value()); break;
            case 2: host.set("kob_vorlo_volume", in.value()); break;
            case 3: host.setPaused(paused = !paused); break;
            case 4:
                // When the first u32 is divisible by 4, the state is a whole arbitrary 32-bit
                // value; otherwise it is 0, 1 or 2.
                soundState = static_cast<std::int32_t>(in.u32() % 4 == 0 ? in.u32() : in.byte() % 3);
                std::memcpy(simulatorMemory.data() + kob::soundStateOffset, &soundState, sizeof soundState);
                break;
            case 5: update(); break;
            case 6:
                // The buffer holds 2 × 16 × byte floats: byte 0 gives an empty render and byte 255
                // gives 8160 floats.
                output.assign(2 * (std::size_t{in.byte()} * 16), 0.0f);
                platform::render(output);
                break;
            case 7: {
                static const HRESULT codes[] = {E_FAIL, DSERR_BUFFERLOST, DSERR_INVALIDCALL, E_OUTOFMEMORY};
                // The call index is 0 to 8. The last two arguments passed are 1 to 4 and 0 to 9.
                const auto call = static_cast<platform::AudioCall>(in.byte() % 9);
                const HRESULT code = codes[in.byte() % std::size(codes)];
                platform::failAudioCalls(call, code, in.byte() % 4 + 1u, in.byte() % 10);
                break;
            }
            case 8: {
                const std::uint8_t restores = in.byte();
                // Restore bytes 251 to 255 ask for 300; all others ask for 0 to 3.
                platform::loseBuffer(in.byte() % 10, restores > 250 ? 300u : restores % 4u);
                break;
            }
            case 9:
                platform::failMmioCall(static_cast<platform::MmioCall>(in.byte() % 5), in.byte() % 3 + 1,
                                       in.byte() % 8);
                break;
            case 10: {
                // A fixed list of raw ids sent in whatever order the input chooses, so setup may
                // follow shutdown or update may come before setup.
                static const std::int32_t services[] = {2, 3, 4, 6, 15, 5, 7, 14, -1};
                service(services[in.byte() % std::size(services)]);
                break;
            }
            case 11:
                // n runs down to 0 inclusive, giving 1 to 8 updates.
                for (int n = in.byte() % 8; n >= 0; --n) update();
                break;
        }
    }

    // Shutdown then deinit, so whatever the module holds is given up before the platform is reset
    // for the next input.
    service(kob::ServiceId::shutdown);
    if (Linkage.moduleDeinit) Linkage.moduleDeinit();
    platform::reset();
    return 0;
}
