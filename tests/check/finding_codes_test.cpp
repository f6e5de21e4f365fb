// The codes check prints before its findings: one well-formed, distinct code
// per kind, in order, and each one explained in the designer's guide, where
// designers look them up.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "host/check/finding_codes.h"

namespace kob::host {
namespace {

TEST(FindingCodes, AreDistinctWellFormedAndInOrder) {
    std::set<std::string_view> ids;
    std::string_view previous;
    for (const FindingCodeEntry& entry : findingCodes()) {
        SCOPED_TRACE(std::string(entry.id));
        ASSERT_EQ(entry.id.size(), 4u);
        EXPECT_EQ(entry.id[0], 'K');
        for (const char c : entry.id.substr(1)) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)));
        EXPECT_TRUE(ids.insert(entry.id).second) << "given twice";
        EXPECT_LT(previous, entry.id);
        previous = entry.id;
        EXPECT_FALSE(entry.explanation.empty());
        EXPECT_EQ(codeId(entry.code), entry.id);
    }
}

// Every code is a row of the guide's table of codes ("| K012 | ..."), and the
// table lists no code that check does not give.
TEST(FindingCodes, EachIsExplainedInTheDesignersGuide) {
    std::ifstream in(KOB_DESIGNER_GUIDE);
    ASSERT_TRUE(in) << KOB_DESIGNER_GUIDE;
    const std::string guide{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::set<std::string> rows;
    for (std::size_t at = guide.find("\n| K"); at != std::string::npos; at = guide.find("\n| K", at + 1))
        rows.insert(guide.substr(at + 3, 4));
    std::set<std::string> given;
    for (const FindingCodeEntry& entry : findingCodes()) given.insert(std::string(entry.id));
    EXPECT_EQ(rows, given);
}

}  // namespace
}  // namespace kob::host
