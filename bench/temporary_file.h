// A file of a name no other run has taken, `NAME.<random>` in a folder,
// removed again unless it was renamed into place: pictures and scripts are
// written under such a name and renamed when complete, so runs writing into
// one folder at once never meet and a reader never sees half a file.
#pragma once

#include <filesystem>
#include <string>

namespace kob::bench {

class TemporaryFile {
public:
    // Creates it empty; throws std::runtime_error when it cannot.
    TemporaryFile(const std::filesystem::path& folder, const std::string& name);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Renames the file to `target` (atomically: a reader sees the old file or
    // the new one, never a part).
    void renameTo(const std::filesystem::path& target);

private:
    std::filesystem::path path_;
};

// Writes `contents` to `target` through a temporary file renamed into place.
void writeFileInPlace(const std::filesystem::path& target, const std::string& contents);

}  // namespace kob::bench
