/*
 * Turns a scenario's fault event into the backend's PlatformFault. It maps the kind, translates
 * the forever count, and for buffer-level kinds looks up the named slot's buffer in the run's
 * SlotActivity.
 */
#include "host/run/platform_fault.h"

#include <stdexcept>
#include <string>

namespace kob::host {
namespace {

PlatformFault::Kind kindOf(event::Fault::Kind kind) {
    using Kind = event::Fault::Kind;
    switch (kind) {
    case Kind::Lose: return PlatformFault::Kind::LoseBuffer;
    case Kind::CreateBuffer: return PlatformFault::Kind::CreateBuffer;
    case Kind::Play: return PlatformFault::Kind::Play;
    case Kind::Lock: return PlatformFault::Kind::Lock;
    case Kind::GetStatus: return PlatformFault::Kind::GetStatus;
    case Kind::Restore: return PlatformFault::Kind::Restore;
    case Kind::Device: return PlatformFault::Kind::CreateDevice;
    case Kind::Cooperative: return PlatformFault::Kind::SetCooperativeLevel;
    case Kind::Clear: return PlatformFault::Kind::ClearAll;
    }
    // Reached only for a value outside the listed enumerators.
    return PlatformFault::Kind::ClearAll;
}

// Faults on calls that a buffer makes can be limited to one slot's buffer;
// the others are the device's.
bool aimsAtBuffer(event::Fault::Kind kind) {
    using Kind = event::Fault::Kind;
    // CreateBuffer, Device, Cooperative and Clear are left out, so any slot given with them is
    // ignored; the parser never attaches one.
    return kind == Kind::Lose || kind == Kind::Play || kind == Kind::Lock || kind == Kind::GetStatus ||
           kind == Kind::Restore;
}

}  // namespace

PlatformFault platformFaultOf(const event::Fault& fault, const SlotActivity& activity) {
    PlatformFault platformFault;
    platformFault.kind = kindOf(fault.kind);
    // The scenario's foreverCount becomes PlatformFault's own forever; other counts pass
    // unchanged, including 0 failing restores for lose.
    platformFault.count = fault.count == event::foreverCount ? PlatformFault::forever : fault.count;
    if (fault.slot && aimsAtBuffer(fault.kind)) {
        platformFault.buffer = activity.bufferOf(*fault.slot);
        // A slot whose buffer the activity has not attributed yet cannot be aimed at. `lose all`
        // carries no slot and leaves buffer unset.
        if (!platformFault.buffer) throw std::runtime_error("slot " + std::to_string(*fault.slot) + " has no buffer yet");
    }
    return platformFault;
}

}  // namespace kob::host
