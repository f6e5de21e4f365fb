// The portable DirectSound on the system's platform: what the Windows bench
// puts in a loaded module's import table in place of the system's
// DirectSoundCreate, so that the module plays into the bench's mixer, and
// around its mmioOpenA and mmioClose, so that each buffer is known by the
// file it was read from (BufferInfo::sourcePath). The mmio calls themselves
// stay the system's. Built into kob_bench_mixer only.
#pragma once

#include "kob_platform/win32.h"

namespace kob::platform {

HRESULT WINAPI mixerDirectSoundCreate(LPCGUID device, LPDIRECTSOUND* directSound, LPUNKNOWN outer);
// The system's calls, with the files open noted.
HMMIO WINAPI watchedMmioOpenA(LPSTR fileName, LPMMIOINFO info, DWORD flags);
MMRESULT WINAPI watchedMmioClose(HMMIO file, UINT flags);

}  // namespace kob::platform
