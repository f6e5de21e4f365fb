#include "timeline_png.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "host/process/child_process.h"
#include "temporary_file.h"

namespace kob::bench {
namespace {

// A gnuplot single-quoted string: a quote inside is doubled.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

// Runs gnuplot on the script in `folder`, drawing to `picture` (the script's
// variable of that name); its messages go to our standard error. False when
// gnuplot ran but could not draw.
bool runGnuplot(const std::filesystem::path& folder, const std::filesystem::path& script,
                const std::filesystem::path& picture) {
    process::ChildResult result;
    try {
        result = process::runChild({"gnuplot", "-e", "picture=" + quoted(picture.string()), script.string()},
                                   process::ChildOptions().inFolder(folder));
    } catch (const process::ChildNotStarted& notStarted) {
        throw std::runtime_error("cannot run gnuplot for the timeline (" +
                                 std::string(std::strerror(notStarted.error())) +
                                 "); scripts/install-deps.sh installs it");
    }
    if (result.exitCode == 127) throw std::runtime_error("gnuplot is not installed; scripts/install-deps.sh installs it");
    return result.exitCode == 0;
}

std::string gnuplotScript(const Timeline& t, const std::filesystem::path& picture) {
    // Rows from the top: the lowest slot first.
    const auto rowOf = [&](std::size_t row) { return static_cast<double>(t.rows.size() - 1 - row); };

        const std::size_t rows = std::max<std::size_t>(t.rows.size(), 1);
    const int width = 1200;
    const int slotsHeight = 110 + 32 * static_cast<int>(rows);  // title, key, and the rows
    const int levelHeight = 180;
    const int height = slotsHeight + levelHeight + 40;

    std::string s;
    const std::string fileName = picture.filename().string();
    s += "# The timeline of a kob-bench run; `gnuplot " + fileName + ".gp` draws it again.\n";
    s += "set terminal pngcairo noenhanced font 'sans,10' size ";
    s += std::to_string(width) + "," + std::to_string(height) + "\n";
    // kob-bench draws to a temporary name first (gnuplot -e "picture='...'").
    s += "if (!exists(\"picture\")) picture = " + quoted(fileName) + "\n";
    s += "set output picture\n";

    auto block = [&](const char* name, auto&& lines) {
        s += std::string("$") + name + " << EOD\n";
        lines();
        s += "EOD\n";
    };
    const std::pair<host::SlotPlayState, const char*> kinds[] = {
        {host::SlotPlayState::PlayingOnce, "once"},
        {host::SlotPlayState::Looping, "loop"},
        {host::SlotPlayState::Muted, "muted"}};
    // Every segment as a box: centre x, row, half width, half height. One
    // dummy line per block keeps empty blocks plottable.
    for (const auto& [kind, name] : kinds)
        block(name, [&] {
            s += "-1 -10 0 0\n";
            for (const auto& seg : t.segments)
                if (seg.state == kind)
                    s += number((seg.from + seg.to) / 2) + " " + number(rowOf(seg.row)) + " " +
                         number((seg.to - seg.from) / 2) + " 0.3\n";
        });
    for (const bool byModule : {false, true})
        block(byModule ? "module_writes" : "panel_writes", [&] {
            s += "-1 -10\n";
            for (const auto& mark : t.marks)
                if (mark.byModule == byModule)
                    s += number(mark.time) + " " + number(rowOf(mark.row) + (byModule ? -0.42 : 0.42)) + "\n";
        });
    block("level", [&] {
        for (const auto& [time, db] : t.level) s += number(time) + " " + number(db) + "\n";
        if (!t.level.empty()) s += number(t.end) + " " + number(t.level.back().second) + "\n";
    });

    const double top = 1.0 - static_cast<double>(slotsHeight) / height;
    s += "set multiplot\n";
    // Room for the longest variable name, so that none is cut.
    std::size_t longest = 0;
    for (const auto& row : t.rows) longest = std::max(longest, row.size());
    s += "set lmargin " + std::to_string(std::max<std::size_t>(18, longest + 4)) + "\nset rmargin 3\n";
    s += "set xrange [0:" + number(t.end) + "]\n";
    s += "set grid xtics lc rgb '#dddddd'\n";
    s += "set style fill solid 1.0 noborder\n";
    // The slot rows.
    s += "set origin 0," + number(top) + "\nset size 1," + number(1.0 - top) + "\n";
    s += "set title 'Slots: what each sound did, and the writes to its variable'\n";
    s += "set yrange [-0.7:" + number(static_cast<double>(rows) - 0.3) + "]\n";
    s += "set ytics (";
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        if (r) s += ", ";
        s += quoted(t.rows[r]) + " " + number(rowOf(r));
    }
    if (t.rows.empty()) s += "'' 0";
    s += ") nomirror\n";
    s += "unset ylabel\nset format x ''\nset xlabel ''\n";
    s += "set key outside top center horizontal\n";
    // The title above the key, however few the rows.
    s += "set tmargin 5\n";
    for (std::size_t i = 0; i < t.failures.size(); ++i) {
        const auto& failure = t.failures[i];
        // Past the middle it ends at the cross, so that it stays inside.
        const bool nearEnd = failure.time > t.end / 2;
        const std::string text = nearEnd ? "no buffer: " + failure.reason + " x" : "x no buffer: " + failure.reason;
        s += "set label " + std::to_string(i + 1) + " " + quoted(text) + " at " + number(failure.time) + "," +
             number(rowOf(failure.row)) + (nearEnd ? " right" : " left") + " textcolor rgb '#cb181d' front\n";
    }
    s += "plot $once using 1:2:3:4 with boxxyerror lc rgb '#2b8cbe' title 'playing once', \\\n"
         "     $loop using 1:2:3:4 with boxxyerror lc rgb '#31a354' title 'looping', \\\n"
         "     $muted using 1:2:3:4 with boxxyerror lc rgb '#bdbdbd' title 'muted', \\\n"
         "     $panel_writes using 1:2 with points pt 11 ps 0.9 lc rgb '#d95f0e' title 'written by the panel', \\\n"
         "     $module_writes using 1:2 with points pt 9 ps 0.9 lc rgb '#756bb1' title 'written by the module'\n";
    // The mix's level.
    s += "unset label\nset tmargin -1\n";
    s += "set origin 0,0\nset size 1," + number(top) + "\n";
    s += "set title 'The mix: RMS level of every frame'\n";
    s += "set yrange [" + number(Timeline::levelFloor) + ":0]\nset ytics 20\nset ylabel 'dBFS'\n";
    s += "set format x '%g'\nset xlabel 'time (s)'\nunset key\n";
    s += "plot $level using 1:2 with filledcurves y=" + number(Timeline::levelFloor) + " fc rgb '#9ecae1', $level using 1:2 with lines lc rgb '#08519c'\n";
    s += "unset multiplot\n";
    return s;
}

}  // namespace

void drawTimelinePng(const Timeline& timeline, const std::filesystem::path& picture) {
    // Each picture keeps a script of its own, its full name plus .gp. Script
    // and picture are drawn under names no other run uses and renamed into
    // place once gnuplot is done: runs drawing into one folder at once cannot
    // take each other's script, nor leave a picture half drawn.
    const auto folder = std::filesystem::absolute(picture).parent_path();
    const std::string name = picture.filename().string();
    TemporaryFile scriptFile(folder, name + ".gp");
    TemporaryFile pictureFile(folder, name);
    {
        std::ofstream out(scriptFile.path());
        out << gnuplotScript(timeline, picture);
        out.close();
        if (!out) throw std::runtime_error("cannot write the timeline's script " + scriptFile.path().string());
    }
    // gnuplot writes the picture beside its script: it runs in that folder.
    const bool drawn = runGnuplot(folder, scriptFile.path().filename(), pictureFile.path().filename());
    if (drawn) pictureFile.renameTo(folder / name);
    // Kept when gnuplot failed too: its messages name the script's lines.
    const auto kept = folder / (name + ".gp");
    scriptFile.renameTo(kept);
    if (!drawn) throw std::runtime_error("gnuplot could not draw the timeline from " + kept.string());
}

}  // namespace kob::bench
