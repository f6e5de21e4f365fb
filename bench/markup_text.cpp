/*
 * Escapes the four characters that could end a text run or a double-quoted attribute in SVG or
 * HTML; every other character is copied unchanged.
 */
#include "markup_text.h"

namespace kob::bench {

std::string markupEscaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace kob::bench
