/*
 * Writes the CSV trace. The constructor opens the file and writes the header; each afterFrame
 * appends one row with the update count, the time to six decimals and a quoted field of the
 * changes reported by changes_. finish checks the stream and closes it, then sets file_ to null so
 * the destructor does not close it a second time.
 */
#include "trace_writer.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace kob::bench {
namespace {

// CSV quoting for a field that may hold commas or quotes (variable names may).
void writeQuoted(std::FILE* file, const std::string& text) {
    // The field is always quoted, even when empty, and each quote inside is doubled: a"b becomes
    // "a""b".
    std::fputc('"', file);
    for (const char c : text) {
        if (c == '"') std::fputc('"', file);
        std::fputc(c, file);
    }
    std::fputc('"', file);
}

}  // namespace

TraceWriter::TraceWriter(const std::filesystem::path& file) : path_(file), file_(std::fopen(file.string().c_str(), "w")) {
    if (!file_) throw std::runtime_error("cannot write the trace " + file.string() + ": " + std::strerror(errno));
    std::fputs("update,time,changes\n", file_);
}

TraceWriter::~TraceWriter() {
    if (file_) std::fclose(file_);
}

void TraceWriter::afterFrame(const host::FrameReport& report) {
    std::string changes;
    // On the first frame changes_ has nothing to compare against, so every variable is listed.
    for (const VariableChange& change : changes_.since(report.host)) {
        if (!changes.empty()) changes += ';';
        changes += change.name + "=" + traceNumber(change.value);
    }
    std::fprintf(file_, "%llu,%.6f,", static_cast<unsigned long long>(report.update), report.time);
    writeQuoted(file_, changes);
    std::fputc('\n', file_);
}

void TraceWriter::finish() {
    // Both results are checked: the error flag covers earlier writes, and fclose reports a failure
    // to flush what is still buffered.
    const bool failed = std::ferror(file_) != 0;
    const bool closeFailed = std::fclose(file_) != 0;
    file_ = nullptr;
    if (failed || closeFailed) throw std::runtime_error("could not write the whole trace " + path_.string());
}

}  // namespace kob::bench
