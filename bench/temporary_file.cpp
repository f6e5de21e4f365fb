/*
 * Creates an empty file under a fresh random name in a folder and removes it in the destructor
 * unless renameTo has moved it. writeFileInPlace writes the contents to such a file and then
 * renames it over the target.
 */
#include "temporary_file.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <stdexcept>

namespace kob::bench {

TemporaryFile::TemporaryFile(const std::filesystem::path& folder, const std::string& name) {
    std::random_device random;
    // 32 random bits per try: two runs choosing one name, between one's look
    // and its creation, is not a case worth a system-specific exclusive open.
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x", static_cast<unsigned>(random()));
        const std::filesystem::path candidate = folder / (name + suffix);
        std::error_code error;
        // A name whose existence check fails counts as taken. A failed open stops the tries and
        // reaches the throw below.
        if (std::filesystem::exists(candidate, error) || error) continue;
        std::ofstream created(candidate, std::ios::binary);
        if (!created) break;
        path_ = candidate;
        return;
    }
    throw std::runtime_error("cannot create a file for " + name + " in " + folder.string());
}

TemporaryFile::~TemporaryFile() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove(path_, ignored);
}

void TemporaryFile::renameTo(const std::filesystem::path& target) {
    std::filesystem::rename(path_, target);
    // Clearing path_ keeps the destructor from deleting the renamed file. If rename throws, path_
    // stays set and the temporary is removed.
    path_.clear();
}

void writeFileInPlace(const std::filesystem::path& target, const std::string& contents) {
    // The temporary is created in the target's own folder, made absolute so that parent_path is
    // not empty for a bare file name.
    const auto folder = std::filesystem::absolute(target).parent_path();
    TemporaryFile file(folder, target.filename().string());
    {
        std::ofstream out(file.path(), std::ios::binary);
        out << contents;
        out.close();
        if (!out) throw std::runtime_error("cannot write " + file.path().string());
    }
    file.renameTo(folder / target.filename());
}

}  // namespace kob::bench
