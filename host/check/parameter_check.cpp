#include "host/check/parameter_check.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

#include "config/config_rules.h"
#include "host/panel/working_folder.h"
#include "kob_platform/win32.h"

namespace kob::host {
namespace {

std::optional<std::string> bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file a path opens from the working folder, by the platform's path rules.
std::optional<std::string> bytesOfWindowsPath(const std::string& path) {
    // fopenWindowsPath resolves a relative path from the current working folder, which
    // checkParameter sets to the root before calling this. The file is read in 4096-byte chunks
    // until fread returns 0.
    FILE* file = fopenWindowsPath(path.c_str(), "rb");
    if (!file) return std::nullopt;
    std::string bytes;
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, n);
    std::fclose(file);
    return bytes;
}

// The INI file's path from the simulator's folder as a designer writes it
// (".\SimObjects\...\MyPlane.ini"), or nothing when it lies outside it.
std::optional<std::string> pathFromRoot(const std::filesystem::path& ini, const std::filesystem::path& root) {
    // Both paths go through weakly_canonical, so ".." and links resolve alike before comparing.
    // lexically_relative gives an empty path when no relative path exists, and a first part of
    // ".." means the file lies outside the root.
    const auto relative =
        std::filesystem::weakly_canonical(ini).lexically_relative(std::filesystem::weakly_canonical(root));
    if (relative.empty() || *relative.begin() == "..") return std::nullopt;
    // With root C:\Sim and the file C:\Sim\SimObjects\A\My.ini, this gives
    // ".\SimObjects\A\My.ini".
    std::string text = ".\\" + relative.generic_string();
    for (char& c : text)
        if (c == '/') c = '\\';
    return text;
}

}  // namespace

bool hasFolder(std::string_view path) {
    // "MyPlane.ini" has no folder; ".\x.ini" has one through its backslash, and "C:x.ini" has one
    // through the colon at index 1.
    return path.find_first_of("\\/") != std::string_view::npos || (path.size() >= 2 && path[1] == ':');
}

std::vector<Finding> checkParameter(const std::string& parameter, const std::filesystem::path& ini,
                                    const std::filesystem::path& root) {
    std::vector<Finding> findings;
    const std::string rootText = std::filesystem::absolute(root).lexically_normal().string();
    // What the module reads: its default path without a parameter, and no
    // more characters than it keeps.
    std::string kept = parameter.empty() ? std::string(defaultConfigPath) : parameter;
    // The finding reports the parameter's full length, while kept now holds only the characters
    // the module keeps.
    if (kept.size() > configPathCharacters) {
        kept.resize(configPathCharacters);
        findings.push_back({0, FindingCode::ParameterTooLong,
                            "the gauge's parameter is " + std::to_string(parameter.size()) +
                                " characters long: the module keeps the first " + std::to_string(configPathCharacters) +
                                " (" + kept + ")"});
    }
    // named is worded so that each message below reads as one sentence, with or without a
    // parameter.
    const std::string named = parameter.empty() ? "without a parameter the module reads " + kept + ", which"
                                                : "the gauge's parameter " + kept;
    // A name without a folder is never looked up, so the findings end here.
    if (!hasFolder(kept)) {
        const auto path = pathFromRoot(ini, root);
        findings.push_back(
            {0, FindingCode::ParameterWithoutFolder,
             named +
                 " has no folder: the simulator looks for it in the Windows folder, not in the aircraft's "
                 "or the simulator's folder, so every value gets its default; write " +
                 (path ? *path + ", this file's path from the simulator's folder (" + rootText + ")"
                       : ".\\SimObjects\\...\\" + kept + ", a path from the simulator's folder")});
        return findings;
    }
    // ini may be relative to the current folder, so it has to be read before that folder changes.
    const auto checked = bytesOf(ini);  // before the working folder changes
    const WorkingFolder folder(root);
    // The path is resolved while folder is alive, so kept is taken from the root.
    const auto reached = bytesOfWindowsPath(kept);
    if (!reached)
        findings.push_back({0, FindingCode::ParameterLeadsNowhere,
                            named + " leads to no file from the simulator's folder (" + rootText +
                                "), so every value gets its default"});
    else if (reached != checked)
        findings.push_back(
            {0, FindingCode::ParameterLeadsElsewhere,
             named + " leads from the simulator's folder (" + rootText + ") to a file other than this one"});
    return findings;
}

}  // namespace kob::host
