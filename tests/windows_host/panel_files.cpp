/*
 * Writes a panel's INI and two tones into a folder named after this process under the temporary
 * folder, and deletes them on destruction. The constructor throws on the first step that fails, so
 * an existing PanelFiles has every file in place.
 */
#include "panel_files.h"

#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "kob_platform/win32.h"
#include "wav_builder.h"

namespace kob::windows_host {
namespace {

// The file is closed before throwing, so a short write leaves no handle open.
void writeFile(const std::string& path, const void* bytes, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    const bool written = file && std::fwrite(bytes, 1, size, file) == size;
    if (file) std::fclose(file);
    if (!written) throw std::runtime_error("cannot write " + path);
}

// 16-bit mono 22050 Hz, a 440 Hz sine at half scale.
void writeTone(const std::string& path, double seconds) {
    const auto format = test::WaveFormat::pcm(1, 22050, 16);
    // 0.5 s at 22050 Hz gives 11025 frames, 0.2 s gives 4410.
    const auto frames = static_cast<std::uint32_t>(seconds * format.samplesPerSec);
    const std::string wav = test::RiffBuilder().fmt(format).data(test::toneSamples(format, frames)).build();
    writeFile(path, wav.data(), wav.size());
}

}  // namespace

PanelFiles::PanelFiles() {
    char temp[MAX_PATH] = {};
    const DWORD length = GetTempPathA(MAX_PATH, temp);
    // A result of MAX_PATH or more is the size the path would need, so it did not fit.
    if (length == 0 || length >= MAX_PATH) throw std::runtime_error("no temporary folder");
    folder = std::string(temp) + "kob-module-host-" + std::to_string(GetCurrentProcessId()) + "\\";
    // Fails when the folder already exists, for instance left by an earlier process with the same
    // id.
    if (!CreateDirectoryA(folder.c_str(), nullptr)) throw std::runtime_error("cannot create " + folder);
    writeTone(folder + "loop.wav", 0.5);
    writeTone(folder + "once.wav", 0.2);
    ini = folder + "panel.ini";
    // Sound00 carries ",50", the level the checks expect as loopLevel.
    const std::string text = "[Config]\r\nMaxSounds=2\r\nVolumeVar=" + std::string(volumeVariable) +
                             "\r\n\r\n[Sounds]\r\nSound00=" + folder + "loop.wav,50\r\nSound01=" + folder + "once.wav\r\n";
    writeFile(ini, text.data(), text.size());
}

PanelFiles::~PanelFiles() {
    // Failures are ignored; the folder goes only once all three files have.
    for (const char* name : {"loop.wav", "once.wav", "panel.ini"}) DeleteFileA((folder + name).c_str());
    RemoveDirectoryA(folder.c_str());
}

}  // namespace kob::windows_host
