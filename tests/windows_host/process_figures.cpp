#include "process_figures.h"

#include <cstdint>
#include <cstdio>

#include "checks.h"
#include "kob_platform/win32.h"

namespace kob::windows_host {

namespace {

// Handles are multiples of 4; a handle is open when the system can say
// something about it. Counted this way because not every implementation
// answers GetProcessHandleCount.
unsigned long openHandles() {
    unsigned long count = 0;
    for (std::uintptr_t value = 4; value < 0x20000; value += 4) {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
    }
    return count;
}

// Committed private memory: what heaps, stacks and buffers take, wherever
// they come from.
std::size_t committedPrivateBytes() {
    std::size_t total = 0;
    MEMORY_BASIC_INFORMATION region{};
    for (auto* address = static_cast<char*>(nullptr);
         VirtualQuery(address, &region, sizeof region) == sizeof region;
         address = static_cast<char*>(region.BaseAddress) + region.RegionSize) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
        if (static_cast<char*>(region.BaseAddress) + region.RegionSize < address) break;
    }
    return total;
}

}  // namespace

ProcessFigures ProcessFigures::now() { return {openHandles(), committedPrivateBytes()}; }

std::string ProcessFigures::describe() const {
    char text[96];
    std::snprintf(text, sizeof text, "%lu handles, %.2f MiB private", handles, static_cast<double>(privateBytes) / 1048576.0);
    return text;
}

void checkNoGrowth(const std::string& what, const ProcessFigures& before, const ProcessFigures& after,
                   unsigned long handleGrace, std::size_t byteGrace) {
    std::printf("%s: from %s to %s\n", what.c_str(), before.describe().c_str(), after.describe().c_str());
    check(after.handles <= before.handles + handleGrace,
          what + ": the handle count grew by more than " + std::to_string(handleGrace));
    check(after.privateBytes <= before.privateBytes + byteGrace,
          what + ": private memory grew by more than " + std::to_string(byteGrace / 1024) + " KiB");
}

}  // namespace kob::windows_host
