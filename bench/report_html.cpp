/*
 * Assembles the self-contained HTML report as one string: the result line, the mix as an embedded
 * base64 WAV, the timeline SVG inline, then tables of expectations, slots, warnings and the trace,
 * wrapped in the shared style and script. Every piece of text from the run passes through
 * markupEscaped. Rows carry data-time and data-slot attributes for the page's script, which seeks
 * the sound and filters the trace.
 */
#include "report_html.h"

#include <cstdio>
#include <map>

#include "base64.h"
#include "markup_text.h"
#include "report_page.h"

namespace kob::bench {
namespace {

// Three decimals, e.g. 1.5 becomes 1.500; used for both cell text and data-time.
std::string seconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// stateName gives the row's CSS class, stateWords the text shown in it.
const char* stateName(ExpectationOutcome::State state) {
    switch (state) {
        case ExpectationOutcome::State::Held: return "Held";
        case ExpectationOutcome::State::Failed: return "Failed";
        case ExpectationOutcome::State::NotChecked: return "NotChecked";
    }
    return "";
}

const char* stateWords(ExpectationOutcome::State state) {
    switch (state) {
        case ExpectationOutcome::State::Held: return "held";
        case ExpectationOutcome::State::Failed: return "FAILED";
        case ExpectationOutcome::State::NotChecked: return "not checked";
    }
    return "";
}

// A slot is listed only when the INI names it, it got a buffer or it was asked for; the trace
// filter offers the same slots.
bool shown(const host::SlotSummary& slot) { return slot.config.named || slot.buffer || slot.asked; }

// The picture without its XML declaration, to sit inside the page.
std::string inlineSvg(const std::string& svg) {
    // An XML declaration has no place inside an HTML page, so everything up to its closing ?> is
    // dropped; a declaration without ?> leaves the text unchanged.
    if (svg.starts_with("<?xml")) {
        const auto end = svg.find("?>");
        if (end != std::string::npos) return svg.substr(end + 2);
    }
    return svg;
}

void expectationsTable(std::string& s, const std::vector<ExpectationOutcome>& expectations) {
    s += "<section id=\"expectations\"><h2>Expectations</h2>\n";
    if (expectations.empty()) {
        s += "<p>The scenario expects nothing.</p></section>\n";
        return;
    }
    s += "<p>Click one to hear the sound from its time.</p>\n<table>\n"
         "<tr><th>time (s)</th><th>line</th><th>scenario line</th><th>outcome</th><th>found</th></tr>\n";
    for (const auto& e : expectations) {
        // data-time lets a click on the row start the sound at the expectation's time.
        s += "<tr class=\"" + std::string(stateName(e.state)) + "\" data-time=\"" + seconds(e.time) + "\">";
        s += "<td class=\"number\">" + seconds(e.time) + "</td><td>" + markupEscaped(e.where.describe()) + "</td>";
        s += "<td><code>" + markupEscaped(e.line) + "</code></td><td class=\"state\">" + stateWords(e.state) + "</td>";
        s += "<td>" + markupEscaped(e.found) + "</td></tr>\n";
    }
    s += "</table></section>\n";
}

void slotsTable(std::string& s, const std::vector<host::SlotSummary>& slots) {
    s += "<section id=\"slots\"><h2>Slots</h2>\n<table>\n"
         "<tr><th>slot</th><th>variable</th><th>wav</th><th>buffer</th><th>started</th><th>looped</th>"
         "<th>ended</th><th>stopped</th><th>why no buffer</th></tr>\n";
    for (const auto& slot : slots) {
        if (!shown(slot)) continue;
        s += "<tr data-slot=\"" + std::to_string(slot.config.index) + "\"><td class=\"number\">" +
             std::to_string(slot.config.index) + "</td><td>" + markupEscaped(slot.config.variable) + "</td><td>" +
             markupEscaped(slot.config.wav) + "</td><td>" + (slot.buffer ? "yes" : "no") + "</td>";
        // The four counters in column order: started, looped, ended, stopped.
        for (const unsigned count : {slot.started, slot.looped, slot.ended, slot.stopped})
            s += "<td class=\"number\">" + std::to_string(count) + "</td>";
        s += "<td class=\"why\">" + markupEscaped(slot.silentReason) + "</td></tr>\n";
    }
    s += "</table></section>\n";
}

void traceTable(std::string& s, const std::vector<TraceRow>& trace, const std::vector<host::SlotSummary>& slots) {
    std::map<std::string, int> slotOf;
    // emplace keeps the first slot when two slots share a variable, so its changes are filed under
    // the first such slot in the list.
    for (const auto& slot : slots) slotOf.emplace(slot.config.variable, slot.config.index);
    s += "<section id=\"trace\"><h2>Trace</h2>\n<p>Every change of a named variable, update by update. "
         "<label>Show <select id=\"trace-filter\"><option value=\"\">every variable</option>";
    for (const auto& slot : slots)
        if (shown(slot))
            s += "<option value=\"" + std::to_string(slot.config.index) + "\">slot " +
                 std::to_string(slot.config.index) + ": " + markupEscaped(slot.config.variable) + "</option>";
    s += "</select></label></p>\n<table id=\"trace-table\">\n"
         "<tr><th>update</th><th>time (s)</th><th>variable</th><th>value</th></tr>\n";
    for (const auto& row : trace)
        for (const auto& change : row.changes) {
            const auto slot = slotOf.find(change.name);
            // A variable that belongs to no slot gets an empty data-slot, the same value as the
            // "every variable" option.
            s += "<tr data-slot=\"" + (slot == slotOf.end() ? std::string() : std::to_string(slot->second)) +
                 "\"><td class=\"number\">" + std::to_string(row.update) + "</td><td class=\"number\">" +
                 seconds(row.time) + "</td><td>" + markupEscaped(change.name) + "</td><td class=\"number\">" +
                 markupEscaped(traceNumber(change.value)) + "</td></tr>\n";
        }
    s += "</table></section>\n";
}

}  // namespace

std::string reportHtml(const ReportContent& c) {
    std::string s;
    s += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    s += "<title>kob-bench: " + markupEscaped(c.scenarioName) + "</title>\n<style>" + reportStyle + "</style>\n</head>\n<body>\n";
    s += "<h1>" + markupEscaped(c.scenarioName) + "</h1>\n";
    s += "<p class=\"result " + std::string(c.allHeld ? "held" : "failed") + "\">" + markupEscaped(c.resultLine) + "</p>\n";
    s += "<section id=\"sound\"><h2>What the module played</h2>\n";
    // Embedding the WAV as a data URI keeps the report a single file that plays without the sound
    // beside it.
    s += "<audio id=\"mix\" controls preload=\"auto\" src=\"data:audio/wav;base64," + base64(c.sound) +
         "\"></audio></section>\n";
    s += "<section id=\"timeline\"><h2>Timeline</h2>\n<p>The red line follows the sound; click anywhere to hear "
         "from there.</p>\n" +
         inlineSvg(c.timelineSvg) + "</section>\n";
    expectationsTable(s, c.expectations);
    slotsTable(s, c.slots);
    // The warnings section appears only when the run gave warnings; each item is its place and
    // message, escaped together.
    if (!c.warnings.empty()) {
        s += "<section id=\"warnings\"><h2>Warnings</h2>\n<ul>\n";
        for (const auto& w : c.warnings)
            s += "<li class=\"warning\">" + markupEscaped(w.where.describe() + ": " + w.message) + "</li>\n";
        s += "</ul></section>\n";
    }
    traceTable(s, c.trace, c.slots);
    s += "<script>" + std::string(reportScript) + "</script>\n</body>\n</html>\n";
    return s;
}

}  // namespace kob::bench
