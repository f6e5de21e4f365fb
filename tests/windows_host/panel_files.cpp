#include "panel_files.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "kob_platform/win32.h"

namespace kob::windows_host {
namespace {

void writeFile(const std::string& path, const void* bytes, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(bytes, 1, size, file) != size) throw std::runtime_error("cannot write " + path);
    std::fclose(file);
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// 16-bit mono 22050 Hz, a 440 Hz sine at half scale.
void writeTone(const std::string& path, double seconds) {
    constexpr std::uint32_t rate = 22050;
    const auto frames = static_cast<std::uint32_t>(seconds * rate);
    std::vector<std::uint8_t> wav;
    wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
    put32(wav, 36 + 2 * frames);
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(wav, 16);
    put16(wav, 1);
    put16(wav, 1);
    put32(wav, rate);
    put32(wav, rate * 2);
    put16(wav, 2);
    put16(wav, 16);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    put32(wav, 2 * frames);
    for (std::uint32_t i = 0; i < frames; ++i)
        put16(wav, static_cast<std::uint16_t>(static_cast<std::int16_t>(16000 * std::sin(2 * 3.14159265 * 440 * i / rate))));
    writeFile(path, wav.data(), wav.size());
}

}  // namespace

PanelFiles::PanelFiles() {
    char temp[MAX_PATH] = {};
    const DWORD length = GetTempPathA(MAX_PATH, temp);
    if (length == 0 || length >= MAX_PATH) throw std::runtime_error("no temporary folder");
    folder = std::string(temp) + "kob-module-host-" + std::to_string(GetCurrentProcessId()) + "\\";
    if (!CreateDirectoryA(folder.c_str(), nullptr)) throw std::runtime_error("cannot create " + folder);
    writeTone(folder + "loop.wav", 0.5);
    writeTone(folder + "once.wav", 0.2);
    ini = folder + "panel.ini";
    const std::string text = "[Config]\r\nMaxSounds=2\r\nVolumeVar=" + std::string(volumeVariable) +
                             "\r\n\r\n[Sounds]\r\nSound00=" + folder + "loop.wav,50\r\nSound01=" + folder + "once.wav\r\n";
    writeFile(ini, text.data(), text.size());
}

PanelFiles::~PanelFiles() {
    for (const char* name : {"loop.wav", "once.wav", "panel.ini"}) DeleteFileA((folder + name).c_str());
    RemoveDirectoryA(folder.c_str());
}

}  // namespace kob::windows_host
