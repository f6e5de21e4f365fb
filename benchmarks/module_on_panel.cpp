/*
 * Builds the module as the simulator would run it, for benchmarks. The constructor resets the
 * platform and fills the simulator memory that "GLOBAL.DLL"'s "Linkage" export points at. It then
 * makes a panel host that records nothing, loads a fresh copy of the module against that host's
 * services and fetches the module's test access. start gives the sound gauge its INI path and runs
 * setup, configure and registerVariables; each update advances the host clock one frame and calls
 * the gauge's update. The destructor sends shutdown, releases the module before the host, and
 * resets the platform last.
 */
#include "module_on_panel.h"

#include <cstring>
#include <stdexcept>

#include "control/simulator_memory.h"
#include "kob_platform/audio_control.h"
#include "kob_platform/control.h"
#include "module/service_id.h"

namespace kob::bench {
namespace {

// Pads the index to two digits so slot keys sort as Sound00, Sound01 … Sound10; 7 gives "07" and
// 12 gives "12".
std::string twoDigits(int index) { return (index < 10 ? "0" : "") + std::to_string(index); }

}  // namespace

ModuleOnPanel::ModuleOnPanel() {
    platform::reset();
    platform::setSleepVirtual(true);
    platform::setAudioCallLogging(false);
    // Sound on (state 1), time of day 7.
    const std::int32_t soundOn = 1;
    // memcpy stores the int32 into the byte array without treating those bytes as an int32 object.
    std::memcpy(simulatorMemory_.data() + kob::soundStateOffset, &soundOn, sizeof soundOn);
    simulatorMemory_[kob::timeOfDayOffset] = 7;
    // Registered before the module is loaded, so "GLOBAL.DLL" and its Linkage export are findable
    // from the module's first call on.
    simulatorModule_ = platform::registerModule("GLOBAL.DLL", {{"Linkage", simulatorMemory_.data()}});

    host_ = std::make_unique<host::PanelHost>();
    host_->recording = false;
    module_ = std::make_unique<host::LoadedModule>(KOB_TESTABLE_MODULE, host_->services(),
                                                   host::LoadedModule::Options{.freshCopy = true});
    // The test build exports kobModuleTestAccess, a function that returns the access table; a null
    // symbol means the build is not the test build, which is fatal here.
    auto accessFn = reinterpret_cast<const test::ModuleTestAccess* (*)()>(module_->symbol("kobModuleTestAccess"));
    if (!accessFn) throw std::runtime_error("the test build of the module lacks its test access");
    access_ = accessFn();
}

ModuleOnPanel::~ModuleOnPanel() {
    // Shutdown reaches the module while both it and the host whose services it was given are still
    // alive; the module is then released before that host.
    module_->service(ServiceId::shutdown);
    module_.reset();
    host_.reset();
    platform::reset();
}

void ModuleOnPanel::start(int slotCount, const std::vector<std::string>& wavPaths) {
    std::string ini = "[Config]\nMaxSounds=" + std::to_string(slotCount) + "\n[Sounds]\n";
    for (int i = 0; i < slotCount; ++i) {
        // Slots beyond wavPaths name a missing_NN.wav file in the temp dir that is never written;
        // with slotCount 3 and one path, slots 1 and 2 get missing_01.wav and missing_02.wav.
        const std::string path = static_cast<std::size_t>(i) < wavPaths.size()
                                     ? wavPaths[static_cast<std::size_t>(i)]
                                     : (dir_.path() / ("missing_" + twoDigits(i) + ".wav")).string();
        ini += "Sound" + twoDigits(i) + "=" + path + "\n";
    }
    // parameter_ is a member because the gauge keeps only its c_str pointer, which must stay valid
    // after start returns.
    parameter_ = dir_.write("kob.ini", ini).string();
    GaugeHeader& gauge = module_->soundGauge();
    gauge.parameterString = parameter_.c_str();
    module_->service(ServiceId::setup);
    module_->service(ServiceId::configure);
    module_->service(ServiceId::registerVariables);
}

void ModuleOnPanel::update() {
    host_->advanceFrame(frameSeconds);
    GaugeHeader& gauge = module_->soundGauge();
    // The gauge is passed to its own callback with the update service, after the clock has moved
    // one frame of 1/18 s.
    gauge.callback(&gauge, ServiceId::update, 0);
}

}  // namespace kob::bench
