// What differs between the platforms the bench hosts the module on, behind
// one interface: the portable platform (kob_platform: rendered by its mixer,
// every buffer visible, calls that can be made to fail) and the system's own
// Win32 DLLs, heard on the sound device with nothing of it visible, or, for
// the Windows bench's offline runs, with the bench's mixer in place of the
// system's DirectSound. The build has the backends of its platform (CMake's
// KOB_PLATFORM) and plays one way per process (choosePlayback()); callers
// ask what it can do (capabilities()) rather than try.
//
// The backend speaks the platform's vocabulary (libraries, buffers, calls);
// the run layer (host/run/) translates a scenario's slots and events into it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/backend/audio_output.h"
#include "host/backend/render_file.h"

namespace kob::host {

struct Capabilities {
    bool rendersAudio = false;   // the mix is rendered: it can be measured and written to a file
    bool seesBuffers = false;    // the module's sound buffers can be watched (buffers())
    bool injectsFaults = false;  // the platform's calls can be made to fail (injectFault())
};

// Sound buffers are numbered 1, 2, 3, ... in creation order.
using BufferId = std::uint32_t;

// A live sound buffer as the backend sees it.
struct BufferView {
    BufferId id = 0;
    // The WAV file the module had open when it created the buffer, as the
    // module named it (the platform's record); empty when it had none open.
    std::string sourcePath;
    bool probe = false;  // the device's probe buffer, made before any sound
    bool playing = false;
    bool looping = false;
    bool silent = false;  // playing at the lowest volume, DSBVOLUME_MIN
    std::uint32_t positionBytes = 0;
    std::uint32_t sizeBytes = 0;
    std::uint32_t samplesPerSecond = 0;
    std::uint32_t blockAlign = 0;  // bytes per sample frame
};

// Platform calls made to fail (or buffers lost), in the platform's terms.
struct PlatformFault {
    enum class Kind {
        LoseBuffer,       // the buffer (every buffer when none is named) lost; `count` Restores fail
        CreateBuffer,     // a sound's CreateSoundBuffer (not the probe's)
        Play,
        Lock,
        GetStatus,
        Restore,
        CreateDevice,     // DirectSoundCreate
        SetCooperativeLevel,
        ClearAll,         // every fault added so far forgotten
    };
    static constexpr std::uint32_t forever = 0xFFFFFFFFu;

    Kind kind = Kind::ClearAll;
    std::optional<BufferId> buffer;  // Play, Lock, GetStatus, Restore and LoseBuffer: only this one
    std::uint32_t count = 0;         // calls that fail, or `forever`
};

class Backend {
public:
    virtual ~Backend() = default;

    virtual Capabilities capabilities() const = 0;

    // ---- Loading the module: dlopen or LoadLibrary.
    // The library's handle, or null with the system's reason in `why`.
    virtual void* openLibrary(const std::filesystem::path& file, std::string& why) = 0;
    // An export's address, or null.
    virtual void* findExport(void* library, const char* name) = 0;
    virtual void closeLibrary(void* library) = 0;
    // What a private copy of a library is named with: ".so" or ".dll".
    virtual const char* librarySuffix() const = 0;
    virtual unsigned long processId() const = 0;
    // This program's own file, for what is built beside it; empty when it
    // cannot be told.
    virtual std::filesystem::path programFile() const = 0;

    // ---- The simulator's pieces the module looks for: its module
    // "GLOBAL.DLL" (GetModuleHandleA, GetProcAddress "Linkage") and its main
    // window "FS98MAIN" (FindWindowA).
    // Makes "GLOBAL.DLL" findable with `contents` behind its "Linkage" export.
    // Returns the memory the module reads from now on: `contents` itself
    // where the platform can point the export at it, else the loaded module's
    // own memory, filled with a copy (later writes must go there too).
    // Throws std::runtime_error when it cannot be made findable.
    virtual std::uint8_t* registerSimulatorModule(std::span<std::uint8_t> contents) = 0;
    virtual void unregisterSimulatorModule() = 0;
    virtual void registerSimulatorWindow() = 0;
    // The machine's Windows folder, where the profile calls look for an INI
    // file named without any folder: the system's own is there already
    // (under Wine the prefix's C:\windows); the portable platform is told
    // the bench's stand-in (docs/bench.md).
    virtual void setUpWindowsFolder() = 0;

    // ---- Sound.
    // Where the time between two updates goes: rendered by the mixer, or
    // waited for on the sound device's clock.
    virtual std::unique_ptr<AudioOutput> openOutput(double framesPerSecond) = 0;
    // With rendersAudio only: the rendered mix written to a file. Throws
    // std::runtime_error when it cannot be created.
    virtual std::unique_ptr<RenderFile> createRenderFile(const std::filesystem::path& file,
                                                         std::uint32_t sampleRate) = 0;
    // The live buffers in creation order; none without seesBuffers.
    virtual std::vector<BufferView> buffers() const = 0;
    virtual std::optional<BufferView> buffer(BufferId id) const = 0;
    // The id of the buffer created last, live or not; 0 before any, and
    // without seesBuffers. Cheap enough to ask at every variable read.
    virtual BufferId newestBuffer() const = 0;
    // With injectsFaults only.
    virtual void injectFault(const PlatformFault& fault) = 0;
};

// How the module's sound is played.
enum class Playback {
    Heard,     // in real time, on the sound device through the system's DirectSound
    Rendered,  // offline, by the bench's mixer: written, drawn, watched, made to fail
};
// The native build renders only; the Windows build does both, and hears
// unless told otherwise.
bool offersPlayback(Playback playback);
// Before the first backend(). Throws std::runtime_error for a way the build
// does not offer.
void choosePlayback(Playback playback);

// The backend of the chosen playback.
Backend& backend();

}  // namespace kob::host
