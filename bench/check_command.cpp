/*
 * Runs the INI check and prints it. The parameter's findings come first, then those about the INI
 * file and its WAV files, each as FILE:LINE: CODE: MESSAGE. One summary line follows, counting
 * slots, WAV files checked and problems. runCheck wraps printCheck for the check command and turns
 * the count into the exit status; run calls printCheck itself before a scenario.
 */
#include "check_command.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/check/config_check.h"
#include "host/check/parameter_check.h"

namespace kob::bench {

std::size_t printCheck(std::FILE* out, const std::filesystem::path& ini, const std::filesystem::path& root,
                       const std::optional<std::string>& parameter) {
    const host::ConfigCheck check = host::checkConfiguration(ini, root);
    std::vector<host::Finding> findings;
    // Without a parameter the vector starts empty, so only the configuration's findings are
    // printed.
    if (parameter) findings = host::checkParameter(*parameter, ini, root);
    findings.insert(findings.end(), check.findings.begin(), check.findings.end());
    const std::string file = ini.string();
    for (const auto& finding : findings) {
        const std::string code(host::codeId(finding.code));
        if (finding.line > 0)
            std::fprintf(out, "%s:%zu: %s: %s\n", file.c_str(), finding.line, code.c_str(), finding.message.c_str());
        else
            std::fprintf(out, "%s: %s: %s\n", file.c_str(), code.c_str(), finding.message.c_str());
    }
    const std::size_t count = findings.size();
    // The file's encoding, when the check reports one, follows its name in parentheses.
    const std::string named = check.encoding.empty() ? file : file + " (" + check.encoding + ")";
    std::fprintf(out, "%s: %d sound slot%s, %zu WAV file%s checked from %s: ", named.c_str(), check.slotCount,
                 check.slotCount == 1 ? "" : "s", check.wavFilesChecked, check.wavFilesChecked == 1 ? "" : "s",
                 std::filesystem::absolute(root).lexically_normal().string().c_str());
    if (count == 0) std::fprintf(out, "no problems found\n");
    else std::fprintf(out, "%zu problem%s found\n", count, count == 1 ? "" : "s");
    return count;
}

int runCheck(const Options& options) {
    // Relative WAV paths resolve from the simulator's folder; here, unless
    // told otherwise, from the folder the check runs in.
    const auto root = options.root.value_or(std::filesystem::current_path());
    return printCheck(stdout, options.ini, root, options.parameter) == 0 ? 0 : 1;
}

}  // namespace kob::bench
