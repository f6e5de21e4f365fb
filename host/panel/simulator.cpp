/*
 * Keeps the simulator memory the module reads in a local array and, while present, copies each
 * write into the memory the backend registers. The sound state is written before registering, so
 * the array passed to registerSimulatorModule already holds it.
 */
#include "host/panel/simulator.h"

#include <cstring>

#include "host/backend/backend.h"

namespace kob::host {

SimulatorStandIn::SimulatorStandIn() {
    setSoundState(1);
    backend().registerSimulatorWindow();
    backend().setUpWindowsFolder();
    setPresent(true);
}

SimulatorStandIn::~SimulatorStandIn() { setPresent(false); }

void SimulatorStandIn::setSoundState(std::int32_t state) {
    write(soundStateOffset, &state, sizeof state);
}

void SimulatorStandIn::write(std::size_t offset, const void* bytes, std::size_t size) {
    std::memcpy(memory_.data() + offset, bytes, size);
    // When the backend hands back memory_ itself, the second copy is skipped.
    if (live_ && live_ != memory_.data()) std::memcpy(live_ + offset, bytes, size);
}

std::int32_t SimulatorStandIn::soundState() const {
    std::int32_t state = 0;
    std::memcpy(&state, memory_.data() + soundStateOffset, sizeof state);
    return state;
}

void SimulatorStandIn::setPresent(bool present) {
    // Setting the same state again does nothing, so each change registers or unregisters the
    // module only once.
    if (present == present_) return;
    if (present) {
        live_ = backend().registerSimulatorModule(memory_);
    } else {
        backend().unregisterSimulatorModule();
        live_ = nullptr;
    }
    present_ = present;
}

}  // namespace kob::host
