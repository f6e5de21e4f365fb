/*
 * Turns a WAV path with a drive letter into paths to try under the root. hasDriveLetter decides
 * whether there is anything to do, componentsAfterDrive splits the rest into names with "." and
 * ".." resolved, and underRootCandidates joins each tail of those names with backslashes, longest
 * first.
 */
#include "host/check/drive_path.h"

namespace kob::host {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool hasDriveLetter(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// The folders and name after the drive, "." dropped and ".." taken back as
// Windows does ("C:\a\..\b.wav" is "C:\b.wav").
std::vector<std::string_view> componentsAfterDrive(std::string_view path) {
    std::vector<std::string_view> components;
    // Drops the letter and colon; the only caller has already checked that they are there.
    path.remove_prefix(2);
    while (!path.empty()) {
        std::size_t end = 0;
        while (end < path.size() && !isSeparator(path[end])) ++end;
        const std::string_view name = path.substr(0, end);
        // Skips the separator as well, unless the name ran to the end of the path.
        path.remove_prefix(end < path.size() ? end + 1 : end);
        // Doubled separators ("C:\a\\b") give empty names, which are skipped.
        if (name.empty() || name == ".") continue;
        if (name == "..") {
            // A ".." at the drive's top stays at the top rather than failing.
            if (!components.empty()) components.pop_back();
            continue;
        }
        components.push_back(name);
    }
    return components;
}

}  // namespace

std::vector<std::string> underRootCandidates(std::string_view path) {
    if (!hasDriveLetter(path)) return {};
    const std::vector<std::string_view> components = componentsAfterDrive(path);
    std::vector<std::string> candidates;
    // "C:\Sim\Sound\x.wav" gives Sim, Sound, x.wav, and so "Sim\Sound\x.wav", "Sound\x.wav",
    // "x.wav".
    for (std::size_t first = 0; first < components.size(); ++first) {
        std::string candidate;
        for (std::size_t i = first; i < components.size(); ++i)
            candidate += std::string(i == first ? "" : "\\") + std::string(components[i]);
        candidates.push_back(std::move(candidate));
    }
    return candidates;
}

}  // namespace kob::host
