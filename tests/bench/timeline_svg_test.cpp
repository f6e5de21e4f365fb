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
