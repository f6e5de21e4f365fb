// kob-bench check --parameter TEXT: the gauge's parameter string as panel.cfg
// gives it, judged by how the simulator finds the INI file with it. A name
// without any folder ("MyPlane.ini") is looked for in the Windows folder, so
// it never reaches the aircraft's file; any other path resolves from the
// simulator's folder (the root) and must lead to the INI file checked.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/check/finding.h"

namespace kob::host {

// Whether a path names a folder (or a drive) at all.
bool hasFolder(std::string_view path);

// Findings about the file as a whole (line 0). `root` must be a folder.
std::vector<Finding> checkParameter(const std::string& parameter, const std::filesystem::path& ini,
                                    const std::filesystem::path& root);

}  // namespace kob::host
