// The one way the native build starts another program: arguments reach it
// as they are, its exit status or signal comes back, its output is captured
// on request (both streams, however much), and it runs in the folder and
// with the environment asked for.
#include "host/process/child_process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace kob::process {
namespace {

// For test names: the case's name.
struct CaseName {
    // Gives each instantiated case its own name field as the test name suffix, for example
    // "success".
    std::string operator()(const auto& info) const { return info.param.name; }
};

struct ExitCase {
    const char* name;
    const char* script;
    int exitCode;
};

class ChildExit : public ::testing::TestWithParam<ExitCase> {};

// A child ended by signal N reports 128 + N as a shell does: TERM (15) gives 143 and KILL (9)
// gives 137.
TEST_P(ChildExit, ComesBackAsAShellReportsIt) {
    EXPECT_EQ(runChild({"sh", "-c", GetParam().script}).exitCode, GetParam().exitCode);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChildExit,
                         ::testing::Values(ExitCase{"success", "exit 0", 0}, ExitCase{"failure", "exit 3", 3},
                                           ExitCase{"highest", "exit 255", 255},
                                           ExitCase{"terminated", "kill -TERM $$", 128 + 15},
                                           ExitCase{"killed", "kill -KILL $$", 128 + 9}),
                         CaseName{});

// "sh" becomes $0 and the remaining words become "$@". The brackets make the empty argument show
// as "[]", and the unexpanded "$HOME", "*" and "a;b|c" show that no shell rewrote them.
TEST(ChildProcess, ArgumentsArriveVerbatimWithNoShellInBetween) {
    const ChildResult result =
        runChild({"sh", "-c", "printf '[%s]' \"$@\"", "sh", "a b", "it's", "$HOME", "", "*", "a;b|c"},
                 ChildOptions().capturingOutput());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "[a b][it's][$HOME][][*][a;b|c]");
}

TEST(ChildProcess, CapturesBothStreamsApartHoweverLong) {
    // Each stream far beyond a pipe's buffer, written in turns: reading only
    // one at a time would leave the child blocked on the other.
    const ChildResult result = runChild(
        {"sh", "-c", "for i in 1 2 3 4; do head -c 100000 /dev/zero | tr '\\0' o; head -c 100000 /dev/zero | tr '\\0' e >&2; done"},
        ChildOptions().capturingOutput());
    EXPECT_EQ(result.exitCode, 0);
    // Four rounds of 100000 bytes per stream give 400000 of each.
    EXPECT_EQ(result.out, std::string(400000, 'o'));
    EXPECT_EQ(result.err, std::string(400000, 'e'));
}

TEST(ChildProcess, LeavesOutputToTheCallerUnlessAskedToCapture) {
    // gtest's capture points our standard output (the descriptor) at a file,
    // which the child inherits.
    testing::internal::CaptureStdout();
    const ChildResult result = runChild({"sh", "-c", "echo inherited"});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "inherited\n");
    EXPECT_EQ(result.exitCode, 0);
    // Without capturingOutput both captured strings stay empty even though the child printed.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
}

TEST(ChildProcess, RunsInTheWorkingFolderAskedForAndLeavesOursAlone) {
    const test::TempDir folder;
    const auto ours = std::filesystem::current_path();
    // pwd -P prints the resolved path, so the expectation is canonicalised too in case the
    // temporary folder sits behind a link.
    const ChildResult result = runChild({"pwd", "-P"}, ChildOptions().capturingOutput().inFolder(folder.path()));
    EXPECT_EQ(result.out, std::filesystem::canonical(folder.path()).string() + "\n");
    EXPECT_EQ(std::filesystem::current_path(), ours);
    // A relative program name with a slash is found from that folder.
    folder.write("tool.sh", "#!/bin/sh\necho from the folder\n");
    // owner_all includes execute, which the child needs to run the script.
    std::filesystem::permissions(folder.path() / "tool.sh", std::filesystem::perms::owner_all);
    // Without inFolder the relative name is resolved from our own folder, where no tool.sh exists.
    EXPECT_THROW(runChild({"./tool.sh"}), ChildNotStarted) << "found from our own folder";
    EXPECT_EQ(runChild({"./tool.sh"}, ChildOptions().capturingOutput().inFolder(folder.path())).out,
              "from the folder\n");
}

TEST(ChildProcess, EnvironmentAdditionsJoinAndReplaceTheCallersEntries) {
    ASSERT_EQ(::setenv("KOB_CHILD_KEPT", "kept", 1), 0);
    ASSERT_EQ(::setenv("KOB_CHILD_REPLACED", "old", 1), 0);
    const ChildResult result =
        runChild({"sh", "-c", "echo \"$KOB_CHILD_KEPT $KOB_CHILD_REPLACED $KOB_CHILD_ADDED\"; env | grep -c '^KOB_CHILD_REPLACED='"},
                 ChildOptions().capturingOutput().withVariable("KOB_CHILD_REPLACED=new").withVariable("KOB_CHILD_ADDED=added"));
    EXPECT_EQ(result.out, "kept new added\n1\n");
    EXPECT_STREQ(std::getenv("KOB_CHILD_REPLACED"), "old") << "our own environment changed";
    ::unsetenv("KOB_CHILD_KEPT");
    ::unsetenv("KOB_CHILD_REPLACED");
}

struct NotStartedCase {
    const char* name;
    std::vector<std::string> argv;
    std::filesystem::path folder;
    int error;
};

class ChildNotStartedBy : public ::testing::TestWithParam<NotStartedCase> {};

// Besides the error code, the message must name the program, argv[0]; this check is skipped for
// the empty argument list.
TEST_P(ChildNotStartedBy, ThrowsWithTheReason) {
    try {
        runChild(GetParam().argv, ChildOptions().inFolder(GetParam().folder));
        FAIL() << "it started";
    } catch (const ChildNotStarted& notStarted) {
        EXPECT_EQ(notStarted.error(), GetParam().error) << notStarted.what();
        if (!GetParam().argv.empty()) {
            EXPECT_NE(std::string(notStarted.what()).find(GetParam().argv[0]), std::string::npos) << notStarted.what();
        }
    }
}

// /dev/null exists but cannot be run, hence EACCES; an empty argument list has no program to
// start, hence EINVAL.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChildNotStartedBy,
    ::testing::Values(NotStartedCase{"programNotOnPath", {"kob-no-such-program", "x"}, {}, ENOENT},
                      NotStartedCase{"programPathMissing", {"/nonexistent/kob-tool"}, {}, ENOENT},
                      NotStartedCase{"notExecutable", {"/dev/null"}, {}, EACCES},
                      NotStartedCase{"workingFolderMissing", {"true"}, "/nonexistent/kob-folder", ENOENT},
                      NotStartedCase{"noProgram", {}, {}, EINVAL}),
    CaseName{});

TEST(ChildOutput, IsTheStandardOutputOfASuccess) {
    // Only standard output is returned; the "err" line on standard error is left out.
    EXPECT_EQ(childOutput({"sh", "-c", "echo out; echo err >&2"}), "out\n");
}

TEST(ChildOutput, FailureNamesTheCommandItsStatusAndItsErrorText) {
    try {
        childOutput({"sh", "-c", "echo why >&2; exit 4"});
        FAIL() << "no failure";
    } catch (const std::runtime_error& failure) {
        // The message joins the command words with spaces, unquoted, then gives the exit code and
        // the captured error text with its own line end.
        EXPECT_STREQ(failure.what(), "sh -c echo why >&2; exit 4 failed with exit code 4: why\n");
    }
}

}  // namespace
}  // namespace kob::process
