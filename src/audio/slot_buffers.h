// The module's DirectSound device and one static secondary buffer per slot,
// with the WaveFile each buffer was filled from.
#pragma once

#include <cstdint>

#include "kob_platform/win32.h"

namespace kob {

class WaveFile;

constexpr int slotBufferCount = 100;

extern IDirectSound* AudioDevice;
extern IDirectSoundBuffer* slotBuffers[slotBufferCount];
extern WaveFile* slotWaves[slotBufferCount];
extern std::uint32_t slotBufferBytes[slotBufferCount];

// The restore loop waits 10 ms after a Restore that reports the buffer still
// lost. Those waits come out of one budget per update, shared by every slot,
// so that lost buffers never hold the panel's thread for long, however many
// there are: three waits, which stay under 50 ms even where Windows' Sleep
// lasts a whole 15.6 ms tick of the system clock. The budget is
// gaugeState.restoreWaitLeft, set back to restoreWaitBudget at the start of
// every update. Once it is spent, a pass makes its Restore calls without
// waiting and the restore gives up after it (module-behaviour.md).
constexpr std::uint32_t restoreWaitMilliseconds = 10;
constexpr std::uint32_t restoreWaitBudget = 3 * restoreWaitMilliseconds;
// Passes of the restore loop at most, whatever Restore returns: it bounds
// the passes that do not wait (Restore failing with another code).
constexpr int restorePassLimit = 100;

HRESULT createAudioDevice();
HRESULT releaseAudioDevice();
HRESULT loadSlot(std::uint16_t slot, const char* path);
HRESULT createSlotBuffer(std::uint16_t slot, const char* path);
HRESULT fillSlotBuffer(std::uint16_t slot);
HRESULT restoreSlotBuffer(std::uint16_t slot);
HRESULT playSlot(std::uint16_t slot, int looping);
// 1 while playing, 0 when not, E_FAIL without a buffer (callers test only for zero).
HRESULT isSlotPlaying(std::uint16_t slot);
HRESULT releaseSlot(std::uint16_t slot);

}  // namespace kob
