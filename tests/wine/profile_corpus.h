// INI files with the conventions and accidents designers' files have, and the
// questions to ask about each, for comparing profile readers.
#pragma once

#include <string>
#include <vector>

namespace kob::test::wine {

struct ProfileFile {
    std::string name;
    std::string bytes;
};

struct ProfileQuery {
    std::string file;  // as passed to the profile calls: a bare name means the Windows folder's
    std::string section;
    std::string key;
    std::string defaultValue;
};

// The files for the working folder, and those for the Windows folder, where
// the profile calls look for a file named without any folder.
std::vector<ProfileFile> profileCorpus();
std::vector<ProfileFile> windowsFolderCorpus();
std::vector<ProfileQuery> profileQueries();

// The queries in the probe's format: one "file|section|key|default" a line.
std::string queryList(const std::vector<ProfileQuery>& queries);

}  // namespace kob::test::wine
