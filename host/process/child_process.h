// Starting another program and waiting for it, POSIX only: the bench draws
// its timeline with gnuplot, the benchmarks time sox, and the tests run the
// system's tools, Wine and the scripts that manage it. The program gets its
// arguments as they are (no shell in between); PATH finds it when its name
// has no slash.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kob::process {

// Built in one expression: ChildOptions().capturingOutput().inFolder(folder).
struct ChildOptions {
    // Collects the child's standard output and error instead of leaving it
    // the caller's.
    bool captureOutput = false;
    // The child's working folder; empty: the caller's.
    std::filesystem::path workingFolder;
    // NAME=VALUE entries added to the caller's environment, replacing an
    // entry of the same name.
    std::vector<std::string> environment;

    ChildOptions& capturingOutput() {
        captureOutput = true;
        return *this;
    }
    ChildOptions& inFolder(std::filesystem::path folder) {
        workingFolder = std::move(folder);
        return *this;
    }
    ChildOptions& withVariable(std::string entry) {
        environment.push_back(std::move(entry));
        return *this;
    }
};

struct ChildResult {
    // The exit status, or 128 plus the signal that ended the child (as a
    // shell reports it).
    int exitCode = -1;
    std::string out;  // with captureOutput
    std::string err;
};

// The program could not be started at all (not found, not executable, the
// working folder missing): the reason, and errno's value.
class ChildNotStarted : public std::runtime_error {
public:
    ChildNotStarted(const std::string& what, int error) : std::runtime_error(what), error_(error) {}
    int error() const { return error_; }

private:
    int error_;
};

// Runs argv[0] with the rest as its arguments and waits for it. Throws
// ChildNotStarted when it cannot be started.
ChildResult runChild(const std::vector<std::string>& argv, const ChildOptions& options = {});

// Runs it with its output captured; returns the standard output, and throws
// std::runtime_error naming the command and carrying its error text unless
// it exits with 0.
std::string childOutput(const std::vector<std::string>& argv);

// The command as one line, for messages.
std::string describeCommand(const std::vector<std::string>& argv);

}  // namespace kob::process
