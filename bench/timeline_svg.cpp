/*
 * Renders a Timeline as one self-contained SVG string: a legend, one row per name in t.rows with
 * coloured boxes for play segments, marks for variable writes and red crosses for failed slots,
 * then a stepped RMS level plot below, all over one shared time grid. timelineSvg first derives
 * the layout (left margin from the longest name, the x mapping from seconds, row centres, the dB
 * mapping) and then appends elements in drawing order, so later ones paint over earlier ones.
 * Coordinates go through number, values the reader sees go through label, and every row name and
 * reason passes through markupEscaped.
 */
#include "timeline_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "markup_text.h"

namespace kob::bench {
namespace {

constexpr double plotWidth = 1010.0;
constexpr double leastLeft = 170.0;  // the slot names, unless one needs more
constexpr double labelCharacterWidth = 7.5;  // a wide guess at 12 px sans-serif, so that no name is cut
constexpr double right = 20.0;
constexpr const char* failureColour = "#cb181d";
constexpr double rowsTop = 70.0;
constexpr double rowHeight = 32.0;
// Pixel height of the level panel: 0 dBFS sits at its top edge and Timeline::levelFloor at its
// bottom edge.
constexpr double levelHeight = 150.0;

struct StateStyle {
    host::SlotPlayState state;
    const char* colour;
    const char* name;
};
// Only these three states are drawn; a segment in any other state is skipped. Colours and names
// match the gnuplot script in timeline_writer.cpp.
constexpr StateStyle stateStyles[] = {{host::SlotPlayState::PlayingOnce, "#2b8cbe", "playing once"},
                                      {host::SlotPlayState::Looping, "#31a354", "looping"},
                                      {host::SlotPlayState::Muted, "#bdbdbd", "muted"}};
constexpr const char* panelWriteColour = "#d95f0e";
constexpr const char* moduleWriteColour = "#756bb1";

// Coordinates with two decimals, which keeps the file compact with sub-pixel precision.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Shortest %g form for values shown to the reader, for example 2.5 gives "2.5" and 60 gives "60".
std::string label(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// A step of 1, 2 or 5 times a power of ten giving at most about a dozen ticks.
double tickStep(double span) {
    // The 1e-3 floor keeps log10 finite when the span is zero. For a 60 s span, rough is 5 and
    // power is 1, so the step is 5 and there are 13 ticks from 0 to 60. For a 7 s span, rough is
    // about 0.58 and power is 0.1, so 0.1, 0.2 and 0.5 fall short and 1 is returned.
    const double rough = std::max(span, 1e-3) / 12.0;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0})
        if (factor * power >= rough) return factor * power;
    return 10.0 * power;
}

// Only content is escaped; anchor and extra are inserted raw, so extra must begin with a space and
// hold whole attributes.
std::string text(double x, double y, const std::string& content, const char* anchor = "start",
                 const char* extra = "") {
    return "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" text-anchor=\"" + anchor + "\"" + extra + ">" +
           markupEscaped(content) + "</text>\n";
}

}  // namespace

std::string timelineSvg(const Timeline& t) {
    // An end of zero or less becomes 1 s, so x never divides by zero and the grid still has a
    // span.
    const double end = t.end > 0.0 ? t.end : 1.0;
    std::size_t longest = 0;
    for (const auto& row : t.rows) longest = std::max(longest, row.size());
    // The margin grows past leastLeft for long names: a 30-character name gives 24 + 225 = 249 px.
    const double left = std::max(leastLeft, 24.0 + labelCharacterWidth * static_cast<double>(longest));
    const double width = left + plotWidth + right;
    // Clamped, so times before 0 or after end land on the plot's edges instead of outside it.
    const auto x = [&](double seconds) { return left + std::clamp(seconds / end, 0.0, 1.0) * plotWidth; };
    // At least one row, so an empty timeline still gets a framed box of one row's height.
    const std::size_t rows = std::max<std::size_t>(t.rows.size(), 1);
    const double rowsBottom = rowsTop + rowHeight * static_cast<double>(rows);
    const double levelTop = rowsBottom + 50.0;
    const double levelBottom = levelTop + levelHeight;
    const double height = levelBottom + 50.0;
    // Centre of row r: row 0 sits at 86 px and each later row sits 32 px lower.
    const auto rowY = [&](std::size_t row) { return rowsTop + rowHeight * (static_cast<double>(row) + 0.5); };
    // Levels outside 0 to levelFloor are clamped; a level halfway to the floor lands halfway down
    // the panel.
    const auto levelY = [&](double db) {
        return levelTop + (std::clamp(db, Timeline::levelFloor, 0.0) / Timeline::levelFloor) * levelHeight;
    };

    std::string s;
    s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(width) + "\" height=\"" + number(height) +
         "\" viewBox=\"0 0 " + number(width) + " " + number(height) +
         "\" font-family=\"sans-serif\" font-size=\"12\"" +
         // Where time lies, for a page that draws a playhead over it.
         " data-left=\"" + number(left) + "\" data-plot-width=\"" + number(plotWidth) + "\" data-end=\"" +
         label(end) + "\" data-top=\"" + number(rowsTop) + "\" data-bottom=\"" + number(levelBottom) + "\">\n";
    s += "<title>kob-bench timeline</title>\n";
    s += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";

    // The time grid, through both plots.
    const double step = tickStep(end);
    s += "<g stroke=\"#dddddd\">\n";
    // The 1e-9 slack keeps the last tick at end from being lost when the added steps drift just
    // past it.
    for (double tick = 0.0; tick <= end + 1e-9; tick += step)
        s += "<line x1=\"" + number(x(tick)) + "\" y1=\"" + number(rowsTop) + "\" x2=\"" + number(x(tick)) +
             "\" y2=\"" + number(levelBottom) + "\"/>\n";
    s += "</g>\n";

    // The slot rows.
    // The title above the legend's line, whatever the width.
    s += text(width / 2, 20, "Slots: what each sound did, and the writes to its variable", "middle",
              " font-size=\"14\"");
    // Legend entries start at the plot's left edge and are 130 px apart.
    double legendX = left;
    for (const StateStyle& style : stateStyles) {
        s += "<rect x=\"" + number(legendX) + "\" y=\"38\" width=\"14\" height=\"10\" fill=\"" + style.colour + "\"/>\n";
        s += text(legendX + 20, 48, style.name);
        legendX += 130;
    }
    // A downward triangle, the same shape as the panel-write marks drawn later.
    s += "<path d=\"M" + number(legendX + 7) + " 48 l-6 -10 h12 z\" fill=\"" + panelWriteColour + "\"/>\n";
    s += text(legendX + 20, 48, "written by the panel");
    legendX += 170;
    // A diamond, the same shape as the module-write marks.
    s += "<path d=\"M" + number(legendX + 7) + " 37 l6 6 l-6 6 l-6 -6 z\" fill=\"" + moduleWriteColour + "\"/>\n";
    s += text(legendX + 20, 48, "written by the module");

    // Labels are right-aligned 8 px left of the plot; index r in t.rows is the row r-th from the
    // top.
    for (std::size_t r = 0; r < t.rows.size(); ++r)
        s += text(left - 8, rowY(r) + 4, t.rows[r], "end", " class=\"row-label\"");
    s += "<rect x=\"" + number(left) + "\" y=\"" + number(rowsTop) + "\" width=\"" + number(plotWidth) +
         "\" height=\"" + number(rowsBottom - rowsTop) + "\" fill=\"none\" stroke=\"#888888\"/>\n";
    for (const Timeline::Segment& seg : t.segments) {
        const auto style = std::find_if(std::begin(stateStyles), std::end(stateStyles),
                                        [&](const StateStyle& st) { return st.state == seg.state; });
        // A state with no style gets no box and no tooltip.
        if (style == std::end(stateStyles)) continue;
        const double from = x(seg.from);
        // A box at least 1 px wide, so a segment shorter than a pixel still shows; it fills the
        // middle 60% of the row.
        s += "<rect class=\"segment\" x=\"" + number(from) + "\" y=\"" + number(rowY(seg.row) - rowHeight * 0.3) +
             "\" width=\"" + number(std::max(x(seg.to) - from, 1.0)) + "\" height=\"" + number(rowHeight * 0.6) +
             "\" fill=\"" + style->colour + "\"><title>" + markupEscaped(t.rows[seg.row]) + ": " + style->name + " from " +
             label(seg.from) + " s to " + label(seg.to) + " s</title></rect>\n";
    }
    for (const Timeline::Mark& mark : t.marks) {
        const double mx = x(mark.time);
        // Module writes hang below the row centre and panel writes sit above it, so two writes at
        // the same time do not overlap.
        if (mark.byModule)
            s += "<path class=\"module-write\" d=\"M" + number(mx) + " " + number(rowY(mark.row) + 8) +
                 " l5 5 l-5 5 l-5 -5 z\" fill=\"" + moduleWriteColour + "\"/>\n";
        else
            s += "<path class=\"panel-write\" d=\"M" + number(mx) + " " + number(rowY(mark.row) - 8) +
                 " l-5 -8 h10 z\" fill=\"" + panelWriteColour + "\"/>\n";
    }

    // Slots asked for that got no buffer: a cross where they were asked,
    // and why.
    for (const Timeline::Failure& failure : t.failures) {
        const double fx = x(failure.time);
        const double fy = rowY(failure.row);
        const std::string why = "no buffer: " + failure.reason;
        // The group's title shows the row name and reason as a tooltip; data-row carries the row
        // index for the page.
        s += "<g class=\"failed\" data-row=\"" + std::to_string(failure.row) + "\"><title>" +
             markupEscaped(t.rows[failure.row] + ": " + why) + "</title>\n";
        s += "<path d=\"M" + number(fx - 6) + " " + number(fy - 6) + " l12 12 m0 -12 l-12 12\" stroke=\"" +
             failureColour + "\" stroke-width=\"3\"/>\n";
        // Written to the right of the cross, or ending at the plot's edge.
        const bool nearEnd = fx > left + plotWidth * 0.5;
        // In the plot's right half the text ends 12 px left of the cross, so it runs away from the
        // edge instead of past it.
        s += text(nearEnd ? fx - 12 : fx + 12, fy + 4, why, nearEnd ? "end" : "start",
                  (std::string(" fill=\"") + failureColour + "\"").c_str());
        s += "</g>\n";
    }

    // The mix's level.
    s += text(width / 2, levelTop - 14, "The mix: RMS level of every frame", "middle", " font-size=\"14\"");
    // With no level samples no curve is drawn, but the panel frame and axis labels still are.
    if (!t.level.empty()) {
        std::string line;
        for (std::size_t i = 0; i < t.level.size(); ++i) {
            // A step line: each sample's level holds until the next sample's time, and the last
            // one holds until t.end. For samples (0, -20) and (0.5, -30) with end 1, the path goes
            // M x(0),y(-20) L x(0.5),y(-20) L x(0.5),y(-30) L x(1),y(-30).
            const double until = i + 1 < t.level.size() ? t.level[i + 1].first : t.end;
            const double y = levelY(t.level[i].second);
            line += (i ? " L" : "M") + number(x(t.level[i].first)) + " " + number(y) + " L" + number(x(until)) + " " +
                    number(y);
        }
        const std::string floor = number(levelBottom);
        s += "<path d=\"" + line + " L" + number(x(t.end)) + " " + floor + " L" + number(x(t.level.front().first)) +
             " " + floor + " z\" fill=\"#9ecae1\"/>\n";
        s += "<path class=\"level\" d=\"" + line + "\" fill=\"none\" stroke=\"#08519c\"/>\n";
    }
    s += "<rect x=\"" + number(left) + "\" y=\"" + number(levelTop) + "\" width=\"" + number(plotWidth) +
         "\" height=\"" + number(levelHeight) + "\" fill=\"none\" stroke=\"#888888\"/>\n";
    // Labels every 20 dB from 0 down to levelFloor, including the floor only when it is a multiple
    // of 20.
    for (double db = 0.0; db >= Timeline::levelFloor; db -= 20.0)
        s += text(left - 8, levelY(db) + 4, label(db), "end");
    // Rotated -90 degrees about its own anchor point, so the text reads bottom to top beside the
    // axis.
    s += text(24, (levelTop + levelBottom) / 2, "dBFS", "middle",
              (" transform=\"rotate(-90 24 " + number((levelTop + levelBottom) / 2) + ")\"").c_str());
    // The label snaps each tick to a multiple of step, so drift from the repeated additions does
    // not reach the text.
    for (double tick = 0.0; tick <= end + 1e-9; tick += step)
        s += text(x(tick), levelBottom + 16, label(std::round(tick / step) * step), "middle");
    s += text(left + plotWidth / 2, levelBottom + 36, "time (s)", "middle");
    s += "</svg>\n";
    return s;
}

}  // namespace kob::bench
