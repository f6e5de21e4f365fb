// A panel's files in a fresh folder under the system's temporary folder: two
// tones the module can play (a half-second loop at level 50, a fifth of a
// second to play once) and the INI naming them by absolute path, so that the
// profile functions find it wherever the program runs. Removed afterwards.
#pragma once

#include <string>

namespace kob::windows_host {

struct PanelFiles {
    PanelFiles();
    ~PanelFiles();
    PanelFiles(const PanelFiles&) = delete;
    PanelFiles& operator=(const PanelFiles&) = delete;

    std::string folder;  // ends in a backslash
    std::string ini;

    static constexpr const char* loopVariable = "kob_xml_id_00";
    static constexpr const char* onceVariable = "kob_xml_id_01";
    static constexpr const char* volumeVariable = "kob_test_volume";
    static constexpr double loopLevel = 50.0;
};

}  // namespace kob::windows_host
