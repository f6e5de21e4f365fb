/*
 * Wraps the system's mmio open and close so the paths of files still open are kept in opening
 * order. newestOpenMmioPath returns the latest such path, or an empty string when none is open.
 * DirectSound creation is routed to the module's own sound device. One mutex guards the shared
 * list.
 */
#include "kob_platform/mixer_imports.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "audio_mutex.h"
#include "dsound_device.h"
#include "mmio_source.h"

namespace kob::platform {
namespace {

// Files opened through the system's mmio and not closed yet, oldest first.
struct OpenFiles {
    AudioMutex mutex;
    std::vector<std::pair<HMMIO, std::string>> inOpeningOrder;
};

OpenFiles& openFiles() {
    static OpenFiles instance;
    return instance;
}

}  // namespace

std::string newestOpenMmioPath() {
    OpenFiles& files = openFiles();
    AudioLock lock(files.mutex);
    return files.inOpeningOrder.empty() ? std::string() : files.inOpeningOrder.back().second;
}

HRESULT WINAPI mixerDirectSoundCreate(LPCGUID device, LPDIRECTSOUND* directSound, LPUNKNOWN outer) {
    return createSoundDevice(device, directSound, outer);
}

HMMIO WINAPI watchedMmioOpenA(LPSTR fileName, LPMMIOINFO info, DWORD flags) {
    HMMIO file = mmioOpenA(fileName, info, flags);
    // These ask about a file and open none.
    constexpr DWORD opensNothing = MMIO_PARSE | MMIO_EXIST | MMIO_DELETE | MMIO_GETTEMP;
    // A file is recorded only when the open succeeded, a name was given, and the flags actually
    // open something.
    if (file && fileName && !(flags & opensNothing)) {
        OpenFiles& files = openFiles();
        AudioLock lock(files.mutex);
        files.inOpeningOrder.emplace_back(file, fileName);
    }
    return file;
}

MMRESULT WINAPI watchedMmioClose(HMMIO file, UINT flags) {
    {
        OpenFiles& files = openFiles();
        AudioLock lock(files.mutex);
        // The entry is dropped before mmioClose runs, so a close that fails still forgets the
        // file.
        std::erase_if(files.inOpeningOrder, [file](const auto& open) { return open.first == file; });
    }
    return mmioClose(file, flags);
}

}  // namespace kob::platform
