// The lock every audio call runs under. std::mutex where the C++ runtime has
// it; the MinGW runtime of the win32 thread model does not, so on Windows a
// critical section.
#pragma once

#if defined(_WIN32)
#include "kob_platform/win32.h"
#else
#include <mutex>
#endif

namespace kob::platform {

#if defined(_WIN32)
class AudioMutex {
public:
    AudioMutex() { InitializeCriticalSection(&section_); }
    ~AudioMutex() { DeleteCriticalSection(&section_); }
    AudioMutex(const AudioMutex&) = delete;
    AudioMutex& operator=(const AudioMutex&) = delete;
    void lock() { EnterCriticalSection(&section_); }
    void unlock() { LeaveCriticalSection(&section_); }

private:
    CRITICAL_SECTION section_;
};
#else
using AudioMutex = std::mutex;
#endif

// Held for the scope of one call.
class AudioLock {
public:
    explicit AudioLock(AudioMutex& mutex) : mutex_(mutex) { mutex_.lock(); }
    ~AudioLock() { mutex_.unlock(); }
    AudioLock(const AudioLock&) = delete;
    AudioLock& operator=(const AudioLock&) = delete;

private:
    AudioMutex& mutex_;
};

}  // namespace kob::platform
