/*
 * Starts another program with posix_spawnp and waits for it, optionally capturing its standard
 * output and error through two pipes. runChild builds the spawn's file actions: the pipe
 * redirections and the working folder. It merges the caller's environment with the requested
 * entries and spawns. It then drains both pipes with poll until the child closes them, and only
 * afterwards reaps it with waitpid. childOutput wraps this for the common case that wants standard
 * output and treats a nonzero exit as an error.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>

// POSIX leaves declaring environ to the program; environmentWith reads the caller's environment
// from it.
extern char** environ;

namespace kob::process {
namespace {

// A pipe whose ends close with it; both carry O_CLOEXEC, so that no other
// child started meanwhile keeps one open.
struct Pipe {
    int fd[2] = {-1, -1};
    Pipe() {
        // Both ends are opened close-on-exec in one call. The dup2 in runChild copies a writing
        // end onto the child's 1 or 2 without that flag, so only the redirected descriptors
        // survive the exec.
        if (::pipe2(fd, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    }
    ~Pipe() {
        closeEnd(0);
        closeEnd(1);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    // Closing twice is harmless: the end is marked -1, so the destructor skips ends that runChild
    // has already closed.
    void closeEnd(int end) {
        if (fd[end] >= 0) ::close(fd[end]);
        fd[end] = -1;
    }
};

// posix_spawn's file actions, destroyed with it.
struct FileActions {
    posix_spawn_file_actions_t actions;
    FileActions() { posix_spawn_file_actions_init(&actions); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
};

// The text before the first '=', or the whole entry when it has none.
std::string nameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

// The caller's environment with the additions, each replacing its name's entry.
std::vector<std::string> environmentWith(const std::vector<std::string>& additions) {
    // position maps a name to its index in entries. An inherited name that appears twice points at
    // its later entry, and the earlier one stays unchanged.
    std::map<std::string, std::size_t> position;
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        position[nameOf(*entry)] = entries.size();
        entries.emplace_back(*entry);
    }
    // Example: inherited PATH=/bin and HOME=/h, with additions HOME=/x and LANG=C, give PATH=/bin,
    // HOME=/x, LANG=C. A second addition of the same name overwrites the first, because
    // try_emplace finds the index that the first one recorded.
    for (const std::string& addition : additions) {
        const auto [found, added] = position.try_emplace(nameOf(addition), entries.size());
        if (added) entries.push_back(addition);
        else entries[found->second] = addition;
    }
    return entries;
}

// The pointers aim into the strings' own buffers, followed by the null terminator that spawn
// needs. The texts must stay alive and unresized until the spawn returns.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Reads both pipes until the child has closed them.
void collect(int outFd, int errFd, ChildResult& result) {
    std::array<pollfd, 2> fds{{{outFd, POLLIN, 0}, {errFd, POLLIN, 0}}};
    std::array<std::string*, 2> sinks{&result.out, &result.err};
    // open counts the pipes still readable. A pipe leaves the set on end of file or on an error
    // other than EINTR; its fd becomes -1, and poll ignores negative fds.
    int open = 2;
    while (open > 0) {
        // -1 waits without limit. EINTR retries, and any other poll error stops collecting,
        // keeping whatever was already read.
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (std::size_t i = 0; i < fds.size(); ++i) {
            // revents also reports hangup, so a closed pipe is read once more and returns 0, which
            // removes it.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char chunk[65536];
            const ssize_t got = ::read(fds[i].fd, chunk, sizeof chunk);
            if (got > 0) {
                sinks[i]->append(chunk, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

}  // namespace

// Joins with single spaces and no quoting, so {"ls", "a b"} reads "ls a b".
std::string describeCommand(const std::vector<std::string>& argv) {
    std::string text;
    for (const auto& argument : argv) text += (text.empty() ? "" : " ") + argument;
    return text;
}

ChildResult runChild(const std::vector<std::string>& argv, const ChildOptions& options) {
    // Checked before any pipe is made, so nothing is created for an empty command.
    if (argv.empty() || argv[0].empty()) throw ChildNotStarted("no program to run", EINVAL);
    FileActions files;
    std::optional<Pipe> out, err;
    if (options.captureOutput) {
        out.emplace();
        err.emplace();
        // The child's standard output and error become the pipes' writing ends; the inherited
        // originals close at exec through O_CLOEXEC.
        posix_spawn_file_actions_adddup2(&files.actions, out->fd[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&files.actions, err->fd[1], STDERR_FILENO);
    }
    if (!options.workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&files.actions, options.workingFolder.c_str());

    // Copied because posix_spawnp takes arrays of non-const char*.
    std::vector<std::string> arguments = argv;
    std::vector<std::string> environment = environmentWith(options.environment);
    const std::vector<char*> argumentPointers = pointersTo(arguments);
    const std::vector<char*> environmentPointers = pointersTo(environment);
    pid_t pid = 0;
    // posix_spawnp looks the program up in the caller's PATH.
    if (const int error = ::posix_spawnp(&pid, argumentPointers[0], &files.actions, nullptr,
                                         argumentPointers.data(), environmentPointers.data());
        error != 0)
        throw ChildNotStarted("cannot run " + describeCommand(argv) + ": " + std::strerror(error), error);
    ChildResult result;
    if (options.captureOutput) {
        // Our copies of the writing ends closed, the reads end with the child's.
        out->closeEnd(1);
        err->closeEnd(1);
        // Draining before waitpid matters: a child that writes more than a pipe holds would
        // otherwise block forever while we wait for it to exit.
        collect(out->fd[0], err->fd[0], result);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A normal exit gives its status; a signal gives 128 plus its number, so SIGKILL (9) reports
    // 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

std::string childOutput(const std::vector<std::string>& argv) {
    ChildResult result = runChild(argv, ChildOptions().capturingOutput());
    if (result.exitCode != 0)
        throw std::runtime_error(describeCommand(argv) + " failed with exit code " + std::to_string(result.exitCode) +
                                 ": " + result.err);
    // Standard error is used only in the failure message.
    return std::move(result.out);
}

}  // namespace kob::process
