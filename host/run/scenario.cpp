/*
 * Parses bench scenario text line by line. It strips # comments and surrounding space, splits each
 * line into words, and dispatches on the first word: to the header lines (config or parameter,
 * root, end), or else to a timed event whose first word is its time. LineParser wraps one line
 * with its location, converts words with range checks, and throws ScenarioError prefixed with
 * file:line. After the last line, a config or parameter line is required, the end time is settled,
 * and the events are stable-sorted by time.
 */
#include "host/run/scenario.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace kob::host {
namespace {

// Runs of whitespace separate words, so blank or all-space text gives no words. The views point
// into text, which must outlive them.
std::vector<std::string_view> splitWords(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        const std::size_t start = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// A path as a designer writes it, with either separator: INI files take both,
// so scenarios do too. A drive letter stays (it means something on Windows).
std::filesystem::path scenarioPath(std::string text) {
    // Example: "sounds\wav\a.wav" becomes "sounds/wav/a.wav"; only the separators change.
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// Holds views into the line's text, so that text must outlive the parser; in parseScenario it
// views the current `raw` line.
class LineParser {
public:
    LineParser(SourceLine where, std::string_view text) : where_(std::move(where)), text_(text), words_(splitWords(text)) {}

    [[noreturn]] void fail(const std::string& what) const { throw ScenarioError(where_.describe() + ": " + what); }

    std::size_t size() const { return words_.size(); }
    // at() throws std::out_of_range rather than ScenarioError for a missing word, so each caller
    // checks size() first.
    std::string_view word(std::size_t i) const { return words_.at(i); }

    void expectWords(std::size_t count, std::string_view usage) const {
        if (words_.size() != count) fail("expected `" + std::string(usage) + "`");
    }

    // The whole word must parse: "1.5s" stops at 's' and is rejected. from_chars also accepts
    // "nan" and "inf", which an `expect` relies on to expect NaN.
    double number(std::size_t i, std::string_view what) const {
        const std::string_view w = word(i);
        double value = 0.0;
        const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), value);
        if (ec != std::errc() || end != w.data() + w.size())
            fail(std::string(what) + " is not a number: " + std::string(w));
        return value;
    }

    double time(std::size_t i) const {
        const double t = number(i, "the time");
        // Rejects NaN, the infinities and negative times.
        if (!std::isfinite(t) || t < 0.0) fail("the time must be a number of seconds, 0 or more: " + std::string(word(i)));
        return t;
    }

    long long integer(std::size_t i, std::string_view what, long long low, long long high) const {
        const std::string_view w = word(i);
        long long value = 0;
        // A value outside long long's range sets result_out_of_range and is reported as not a
        // whole number; the range check after that is inclusive.
        const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), value);
        if (ec != std::errc() || end != w.data() + w.size())
            fail(std::string(what) + " is not a whole number: " + std::string(w));
        if (value < low || value > high)
            fail(std::string(what) + " must be " + std::to_string(low) + " to " + std::to_string(high) + ": " +
                 std::string(w));
        return value;
    }

    std::uint32_t count(std::size_t i) const {
        // "forever" maps to foreverCount; otherwise a count from 1 to 1000000, so 0 is refused.
        if (word(i) == "forever") return event::foreverCount;
        return static_cast<std::uint32_t>(integer(i, "the count", 1, 1000000));
    }

    int slot(std::size_t i) const { return static_cast<int>(integer(i, "the slot", 0, 99)); }

    // The text after the first `skip` words, inner spaces kept.
    std::string restAfter(std::size_t skip) const {
        std::string_view rest = text_;
        for (std::size_t n = 0; n < skip; ++n) {
            rest = trim(rest);
            const std::size_t space = rest.find_first_of(" \t");
            rest = space == std::string_view::npos ? std::string_view{} : rest.substr(space);
        }
        return std::string(trim(rest));
    }

    const SourceLine& where() const { return where_; }

private:
    SourceLine where_;
    std::string_view text_;
    std::vector<std::string_view> words_;
};

event::Fault parseFault(const LineParser& p) {
    // words: T fault NAME [ARGS]
    if (p.size() < 3) p.fail("expected `T fault NAME [ARGS]`; faults: " + std::string(faultUsage()));
    const std::string_view name = p.word(2);
    // Word 0 is the time, word 1 is "fault", and word 2 is the name, so args counts the words from
    // index 3.
    const std::size_t args = p.size() - 3;
    using Kind = event::Fault::Kind;
    event::Fault f{};
    // One or two arguments: a count, then an optional slot. "2 fault play 3 1" gives Play, count
    // 3, slot 1.
    auto countAndSlot = [&](Kind kind, std::string_view usage) {
        if (args < 1 || args > 2) p.fail("expected `T fault " + std::string(usage) + "`");
        f.kind = kind;
        f.count = p.count(3);
        if (args == 2) f.slot = p.slot(4);
    };
    if (name == "lose") {
        if (args < 1 || args > 2) p.fail("expected `T fault lose SLOT|all [RESTORES]`");
        f.kind = Kind::Lose;
        if (p.word(3) != "all") f.slot = p.slot(3);
        // Here count means failing restores and may be 0; without a second argument it is 0.
        f.count = args == 2 ? (p.word(4) == "forever" ? event::foreverCount
                                                      : static_cast<std::uint32_t>(p.integer(4, "the failing restores", 0, 1000000)))
                            : 0;
    } else if (name == "create-buffer") {
        if (args != 1) p.fail("expected `T fault create-buffer N`");
        f.kind = Kind::CreateBuffer;
        f.count = p.count(3);
    } else if (name == "play") {
        countAndSlot(Kind::Play, "play N [SLOT]");
    } else if (name == "lock") {
        countAndSlot(Kind::Lock, "lock N [SLOT]");
    } else if (name == "getstatus") {
        countAndSlot(Kind::GetStatus, "getstatus N [SLOT]");
    } else if (name == "restore") {
        countAndSlot(Kind::Restore, "restore N [SLOT]");
    } else if (name == "device" || name == "cooperative") {
        if (args > 1) p.fail("expected `T fault " + std::string(name) + " [N]`");
        f.kind = name == "device" ? Kind::Device : Kind::Cooperative;
        // The count is optional and defaults to one failing call.
        f.count = args == 1 ? p.count(3) : 1;
    } else if (name == "clear") {
        if (args != 0) p.fail("expected `T fault clear`");
        // Takes no arguments; count keeps its default.
        f.kind = Kind::Clear;
    } else {
        p.fail("unknown fault `" + std::string(name) + "`; faults: " + std::string(faultUsage()));
    }
    return f;
}

EventAction parseSim(const LineParser& p) {
    // Every branch below returns or calls fail, which never returns, so nothing follows the last
    // fail.
    if (p.size() < 3) p.fail("expected `T sim sound N | pause | resume | timeofday N | global absent|present`");
    const std::string_view what = p.word(2);
    if (what == "pause" || what == "resume") {
        p.expectWords(3, "T sim " + std::string(what));
        return event::SimPause{what == "pause"};
    }
    if (what == "sound") {
        p.expectWords(4, "T sim sound N");
        // The sound state takes the full int32 range.
        return event::SimSound{static_cast<std::int32_t>(p.integer(3, "the sound state", INT32_MIN, INT32_MAX))};
    }
    if (what == "timeofday") {
        p.expectWords(4, "T sim timeofday N");
        // Limited to 0..255 so that the value fits the uint8_t field.
        return event::SimTimeOfDay{static_cast<std::uint8_t>(p.integer(3, "the time of day", 0, 255))};
    }
    if (what == "global") {
        p.expectWords(4, "T sim global absent|present");
        if (p.word(3) == "absent") return event::SimGlobal{false};
        if (p.word(3) == "present") return event::SimGlobal{true};
        p.fail("expected `absent` or `present`, not `" + std::string(p.word(3)) + "`");
    }
    p.fail("unknown simulator event `" + std::string(what) + "` (sound, pause, resume, timeofday, global)");
}

EventAction parseTimed(const LineParser& p) {
    // Word 0, the time, is already parsed by the caller.
    const std::string_view verb = p.word(1);
    if (verb == "set" || verb == "expect") {
        // `expect audio` is matched before the general expect form; otherwise "audio" would be
        // read as a variable name and "sound" would fail as a number.
        if (verb == "expect" && p.size() >= 3 && p.word(2) == "audio") {
            p.expectWords(4, "T expect audio sound|silence");
            if (p.word(3) == "sound") return event::ExpectAudio{true};
            if (p.word(3) == "silence") return event::ExpectAudio{false};
            p.fail("expected `sound` or `silence`, not `" + std::string(p.word(3)) + "`");
        }
        p.expectWords(4, "T " + std::string(verb) + " NAME VALUE");
        const double value = p.number(3, "the value");
        if (verb == "set") return event::Set{std::string(p.word(2)), value};
        return event::Expect{std::string(p.word(2)), value};
    }
    if (verb == "sim") return parseSim(p);
    if (verb == "click") {
        p.expectWords(3, "T click previous|next");
        if (p.word(2) == "previous") return event::Click{event::Click::Area::Previous};
        if (p.word(2) == "next") return event::Click{event::Click::Area::Next};
        p.fail("expected `previous` or `next`, not `" + std::string(p.word(2)) + "`");
    }
    if (verb == "expect-text") {
        if (p.size() < 3) p.fail("expected `T expect-text file|variable|number TEXT`");
        using Line = event::ExpectText::Line;
        Line line{};
        if (p.word(2) == "file") line = Line::File;
        else if (p.word(2) == "variable") line = Line::Variable;
        else if (p.word(2) == "number") line = Line::Number;
        else p.fail("expected `file`, `variable` or `number`, not `" + std::string(p.word(2)) + "`");
        // Only the kind word is required, so "1 expect-text file" expects empty text.
        return event::ExpectText{line, p.restAfter(3)};
    }
    if (verb == "fault") return parseFault(p);
    p.fail("unknown event `" + std::string(verb) + "` (set, expect, sim, click, expect-text, fault)");
}

}  // namespace

std::string_view faultUsage() {
    return "lose SLOT|all [RESTORES], create-buffer N, play N [SLOT], lock N [SLOT], getstatus N [SLOT], "
           "restore N [SLOT], device [N], cooperative [N], clear (N: a count or `forever`)";
}

Scenario parseScenario(std::string_view text, const std::filesystem::path& file) {
    Scenario scenario;
    scenario.file = file;
    // Relative paths resolve against the scenario file's folder, or "." when the path has none;
    // root defaults to that folder.
    const auto folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    scenario.root = folder;
    std::optional<double> end;
    bool haveRoot = false;

    std::istringstream in{std::string(text)};
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        std::string_view line = raw;
        // '#' starts a comment anywhere on the line, so no event text can contain it.
        if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        // Trimming also removes the '\r' that getline leaves on CRLF lines.
        line = trim(line);
        if (line.empty()) continue;
        const LineParser p(SourceLine{file.string(), number}, line);
        const std::string_view first = p.word(0);
        if (first == "config" || first == "parameter") {
            // Only `config` needs an argument; a bare `parameter` line sets an empty parameter
            // string.
            if (first == "config" && p.size() < 2) p.fail("expected `config PATH`");
            // configLine.line != 0 means a config or parameter line was already seen. The message
            // is "a second …" when both lines are of the same kind, and "both a config and a
            // parameter" when they differ.
            if (scenario.configLine.line != 0)
                p.fail((scenario.parameter.has_value() == (first == "parameter"))
                           ? "a second " + std::string(first) + " line"
                           : "both a config and a parameter line: give one (line " +
                                 std::to_string(scenario.configLine.line) + " names the INI file already)");
            // std::filesystem's operator/ keeps an absolute right-hand side as it is, so an
            // absolute config path ignores the folder.
            if (first == "config") scenario.config = folder / scenarioPath(p.restAfter(1));
            else scenario.parameter = p.restAfter(1);
            scenario.configLine = p.where();
        } else if (first == "root") {
            if (p.size() < 2) p.fail("expected `root DIR`");
            if (haveRoot) p.fail("a second root line");
            scenario.root = folder / scenarioPath(p.restAfter(1));
            scenario.rootLine = p.where();
            haveRoot = true;
        } else if (first == "end") {
            p.expectWords(2, "end T");
            if (end) p.fail("a second end line");
            end = p.time(1);
        } else {
            if (p.size() < 2)
                p.fail("expected `T EVENT ...`, `config PATH`, `parameter TEXT`, `root DIR` or `end T`");
            // Any other first word must be a time, with at least one word after it.
            const double t = p.time(0);
            scenario.events.push_back({t, p.where(), parseTimed(p)});
        }
    }
    // No config and no parameter line leaves configLine.line at 0.
    if (scenario.configLine.line == 0)
        throw ScenarioError(file.string() + ": no `config PATH` line (or `parameter TEXT`)");

    // last is the latest event time, or 0 with no events; it becomes the end only when no end line
    // is given.
    double last = 0.0;
    for (const auto& e : scenario.events) last = std::max(last, e.time);
    if (end) {
        // An explicit end may lie beyond every event, but no event may lie beyond it.
        for (const auto& e : scenario.events)
            if (e.time > *end)
                throw ScenarioError(e.where.describe() + ": after the end (" + std::to_string(*end) + " s)");
        scenario.end = *end;
    } else {
        scenario.end = last;
    }
    // stable_sort keeps file order within a time, so a set and an expect both at 1.0 stay in the
    // order written.
    std::stable_sort(scenario.events.begin(), scenario.events.end(),
                     [](const ScenarioEvent& a, const ScenarioEvent& b) { return a.time < b.time; });
    return scenario;
}

Scenario readScenario(const std::filesystem::path& file) {
    // Opened in binary mode, so line endings reach parseScenario unchanged.
    std::ifstream in(file, std::ios::binary);
    // A directory is refused explicitly, since opening one for reading need not fail.
    if (!in || std::filesystem::is_directory(file)) throw ScenarioError(file.string() + ": cannot read the scenario");
    std::ostringstream text;
    text << in.rdbuf();
    return parseScenario(text.str(), file);
}

}  // namespace kob::host
