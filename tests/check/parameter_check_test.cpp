// kob-bench check --parameter: the gauge's parameter string judged by how the
// simulator finds the INI file with it, from its own folder (the root).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/check/parameter_check.h"
#include "kob_platform/control.h"
#include "temp_dir.h"

namespace kob::host {
namespace {

// Turns findings into one line each, "line: code: message", so an empty string means no findings
// at all and a failed expectation prints every finding the check gave.
std::string listed(const std::vector<Finding>& findings) {
    std::string text;
    for (const auto& f : findings)
        text += std::to_string(f.line) + ": " + std::string(codeId(f.code)) + ": " + f.message + "\n";
    return text;
}

// Each test gets a fresh tree: sim stands for the simulator's folder, and sounds.ini under its
// panel folder is the file being checked. other.ini beside it is a different file that exists, and
// a second sounds.ini lies outside sim, so a parameter can lead to this file, to another one or to
// one beyond the root.
class ParameterCheck : public testing::Test {
protected:
    ParameterCheck() {
        ini = dir.write("sim/SimObjects/Plane/panel/sounds.ini", "[Config]\nMaxSounds=1\n");
        dir.write("sim/SimObjects/Plane/panel/other.ini", "[Config]\nMaxSounds=2\n");
        dir.write("elsewhere/sounds.ini", "[Config]\nMaxSounds=1\n");
    }
    // Puts the portable platform back to its starting state after each test, so nothing one test
    // leaves there reaches the next.
    void TearDown() override { platform::reset(); }
    std::filesystem::path root() const { return dir.path() / "sim"; }
    test::TempDir dir;
    std::filesystem::path ini;
};

TEST_F(ParameterCheck, APathFromTheSimulatorsFolderToTheFileIsFine) {
    // Three spellings of one path: one with a leading .\, one with forward slashes and changed
    // case, and one with a .. that climbs back into panel. Each must resolve, as Windows would, to
    // the file under check.
    for (const char* parameter : {".\\SimObjects\\Plane\\panel\\sounds.ini", "SimObjects/plane/PANEL/Sounds.INI",
                                  "SimObjects\\Plane\\panel\\..\\panel\\sounds.ini"}) {
        SCOPED_TRACE(parameter);
        EXPECT_EQ(listed(checkParameter(parameter, ini, root())), "");
    }
}

// A bare name sends the simulator to the Windows folder: the finding says
// what to write instead, this file's path from the simulator's folder when
// it lies in it.
TEST_F(ParameterCheck, ABareNameIsFoundWithWhatToWriteInstead) {
    const auto findings = checkParameter("sounds.ini", ini, root());
    ASSERT_EQ(findings.size(), 1u);
    // The finding is about the parameter, not about a line of the INI file, so its line is 0.
    EXPECT_EQ(findings[0].line, 0u);
    EXPECT_EQ(codeId(findings[0].code), codeId(FindingCode::ParameterWithoutFolder));
    const std::string& message = findings[0].message;
    EXPECT_NE(message.find("the gauge's parameter sounds.ini has no folder: the simulator looks for it in the "
                           "Windows folder"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("write .\\SimObjects\\Plane\\panel\\sounds.ini, this file's path"), std::string::npos)
        << message;

    // Here the file checked lies outside the root, so no path from the simulator's folder reaches
    // it and the advice gives only the shape of one.
    const auto outside = checkParameter("sounds.ini", dir.path() / "elsewhere/sounds.ini", root());
    ASSERT_EQ(outside.size(), 1u);
    EXPECT_NE(outside[0].message.find("write .\\SimObjects\\...\\sounds.ini, a path from the simulator's folder"),
              std::string::npos)
        << outside[0].message;
}

TEST_F(ParameterCheck, APathThatMissesTheFileIsFound) {
    const struct {
        std::string parameter;
        FindingCode code;
        const char* message;
    } cases[] = {
        {".\\SimObjects\\Plane\\sounds.ini", FindingCode::ParameterLeadsNowhere,
         "the gauge's parameter .\\SimObjects\\Plane\\sounds.ini leads to no file"},
        {".\\SimObjects\\Plane\\panel\\other.ini", FindingCode::ParameterLeadsElsewhere,
         "to a file other than this one"},
        {"", FindingCode::ParameterLeadsNowhere,
         "without a parameter the module reads ./Gauges/kob_vorlo.ini, which leads to no file"},
        {".\\SimObjects\\" + std::string(130, 'x') + ".ini", FindingCode::ParameterTooLong,
         "the module keeps the first 129"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameter);
        const auto findings = checkParameter(c.parameter, ini, root());
        // A case may give more findings than the one it is about; it passes if any one has its
        // code and a message holding its fragment.
        const bool found = std::any_of(findings.begin(), findings.end(), [&](const Finding& f) {
            return f.code == c.code && f.message.find(c.message) != std::string::npos;
        });
        EXPECT_TRUE(found) << listed(findings);
    }
}

TEST(HasFolder, AsWindowsTellsANameWithoutAFolder) {
    for (const char* path : {".\\a.ini", "./a.ini", "sub\\a.ini", "C:a.ini", "C:\\a.ini", "\\a.ini"})
        EXPECT_TRUE(hasFolder(path)) << path;
    for (const char* path : {"a.ini", "My Plane.ini", "", "a"}) EXPECT_FALSE(hasFolder(path)) << path;
}

}  // namespace
}  // namespace kob::host
