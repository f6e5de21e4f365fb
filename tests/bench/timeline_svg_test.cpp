// The SVG timeline the bench writes itself: each sound's stretch where its
// time puts it, the writes marked by who made them, names written safely,
// the level drawn.
#include <gtest/gtest.h>

#include <string>

#include "timeline_svg.h"

namespace kob::bench {
namespace {

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

Timeline sample() {
    Timeline t;
    t.rows = {"engine", "a&b<c>\"d\""};
    t.end = 10.0;
    t.segments = {{0, 1.0, 3.0, host::SlotPlayState::Looping},
                  {1, 5.0, 5.5, host::SlotPlayState::PlayingOnce},
                  {0, 3.0, 4.0, host::SlotPlayState::Muted}};
    t.marks = {{0, 1.0, false}, {1, 5.5, true}, {1, 5.0, false}};
    t.level = {{0.0, -80.0}, {1.0, -12.0}, {3.0, -80.0}};
    return t;
}

TEST(TimelineSvg, PutsEachStretchWhereItsTimeIs) {
    const std::string svg = timelineSvg(sample());
    // 1010 pixels of plot from x = 170 for 10 s: 1 s to 3 s is 271 to 473.
    EXPECT_NE(svg.find("<rect class=\"segment\" x=\"271.00\" y=\"76.40\" width=\"202.00\" height=\"19.20\" "
                       "fill=\"#31a354\"><title>engine: looping from 1 s to 3 s</title>"),
              std::string::npos)
        << svg;
    EXPECT_EQ(count(svg, "class=\"segment\""), 3u);
    EXPECT_NE(svg.find("fill=\"#bdbdbd\"><title>engine: muted from 3 s to 4 s"), std::string::npos);
    // A stretch shorter than a pixel is still drawn a pixel wide.
    Timeline brief = sample();
    brief.segments = {{0, 2.0, 2.001, host::SlotPlayState::PlayingOnce}};
    EXPECT_NE(timelineSvg(brief).find("width=\"1.00\""), std::string::npos);
}

TEST(TimelineSvg, MarksWritesByWhoMadeThem) {
    const std::string svg = timelineSvg(sample());
    EXPECT_EQ(count(svg, "class=\"panel-write\""), 2u);
    EXPECT_EQ(count(svg, "class=\"module-write\""), 1u);
}

TEST(TimelineSvg, WritesNamesSafelyAndIsOneDocument) {
    const std::string svg = timelineSvg(sample());
    EXPECT_NE(svg.find(">a&amp;b&lt;c&gt;&quot;d&quot;</text>"), std::string::npos);
    EXPECT_EQ(svg.find("a&b"), std::string::npos);
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_EQ(count(svg, "<svg "), 1u);
    EXPECT_EQ(count(svg, "</svg>"), 1u);
    EXPECT_EQ(count(svg, "<text"), count(svg, "</text>"));
}

TEST(TimelineSvg, DrawsTheLevelAsSteps) {
    const std::string svg = timelineSvg(sample());
    // -12 dBFS at 1 s is 12/80 of 150 pixels below the level plot's top.
    const auto level = svg.find("<path class=\"level\" d=\"M170.00 ");
    ASSERT_NE(level, std::string::npos);
    const std::string path = svg.substr(level, svg.find('>', level) - level);
    EXPECT_NE(path.find("L271.00 "), std::string::npos) << path;
    EXPECT_NE(path.find("L473.00 "), std::string::npos) << path;
    // No level, no path; the plot's frame and its dB scale still stand.
    Timeline silent = sample();
    silent.level.clear();
    const std::string quiet = timelineSvg(silent);
    EXPECT_EQ(quiet.find("class=\"level\""), std::string::npos);
    EXPECT_NE(quiet.find(">-80</text>"), std::string::npos);
}

}  // namespace
}  // namespace kob::bench

namespace kob::bench {
namespace {

// A long variable name widens the margin instead of running off the left
// edge, and the plot moves with it.
TEST(TimelineSvg, LongNamesWidenTheMarginAndAreNeverCut) {
    Timeline t = sample();
    const std::string name(60, 'v');
    t.rows[1] = name;
    const std::string svg = timelineSvg(t);
    const auto left = std::stod(svg.substr(svg.find("data-left=\"") + 11));
    EXPECT_GE(left - 8, 7.0 * static_cast<double>(name.size())) << "the name's end is at " << left - 8;
    EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                       std::to_string(static_cast<int>(left) + 1010 + 20)),
              std::string::npos);
    // The short names keep the usual margin.
    EXPECT_NE(timelineSvg(sample()).find("data-left=\"170.00\""), std::string::npos);
}

TEST(TimelineSvg, ASlotWithoutABufferIsMarkedWithItsReason) {
    Timeline t = sample();
    t.failures = {{1, 2.0, "WAV file not found: x<y>.wav"}, {0, 9.0, "refused"}};
    const std::string svg = timelineSvg(t);
    EXPECT_EQ(count(svg, "<g class=\"failed\""), 2u);
    EXPECT_NE(svg.find(">no buffer: WAV file not found: x&lt;y&gt;.wav</text>"), std::string::npos) << svg;
    // Near the end the words end at the cross, inside the picture.
    EXPECT_NE(svg.find("text-anchor=\"end\" fill=\"#cb181d\">no buffer: refused</text>"), std::string::npos) << svg;
}

}  // namespace
}  // namespace kob::bench
