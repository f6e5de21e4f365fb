/*
 * Indexes an INI file's sections and keys by line number. parseIniText first looks for a
 * byte-order mark: UTF-16 is decoded into a local UTF-8 buffer that the byte view then points at,
 * and a UTF-8 mark is stripped. It then splits on '\n', trims each line and treats it as a
 * section, a key or nothing. Section and key lookups trim the asked name and return the first
 * match that ignores ASCII case.
 */
#include "host/check/ini_text.h"

#include <cstdint>
#include <fstream>
#include <iterator>

#include "host/check/utf8.h"

namespace kob::host {
namespace {

// '\n' is left out because lines are already split on it. '\r' is included, so CRLF line ends are
// trimmed away.
bool isWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view text) {
    while (!text.empty() && isWhite(text.front())) text.remove_prefix(1);
    while (!text.empty() && isWhite(text.back())) text.remove_suffix(1);
    return text;
}

// Only ASCII letters are folded, so bytes of 0x80 and up must match exactly.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr std::string_view utf8Mark = "\xEF\xBB\xBF";

// UTF-16 after its mark, as UTF-8; a lone surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    std::string out;
    // Reads bytes i and i+1 as one unit; in little-endian order the bytes 41 00 give 0x0041.
    auto unitAt = [&](std::size_t i) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<std::uint32_t>(bigEndian ? first << 8 | second : second << 8 | first);
    };
    // The loop needs two bytes per unit, so an odd trailing byte is dropped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        std::uint32_t code = unitAt(i);
        // A high surrogate followed by a low one forms one code point. D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600.
        if (code >= 0xD800 && code < 0xDC00 && i + 3 < bytes.size() && unitAt(i + 2) >= 0xDC00 &&
            unitAt(i + 2) < 0xE000) {
            code = 0x10000 + ((code - 0xD800) << 10) + (unitAt(i + 2) - 0xDC00);
            i += 2;
        } else if (code >= 0xD800 && code < 0xE000) {
            // A high surrogate without a following low one, or a lone low one, lands here.
            code = 0xFFFD;
        }
        appendUtf8(out, code);
    }
    return out;
}

bool isAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

}  // namespace

std::string_view encodingName(IniEncoding encoding) {
    switch (encoding) {
        case IniEncoding::Bytes: return "";
        case IniEncoding::Utf8WithMark: return "UTF-8 with a byte-order mark";
        case IniEncoding::Utf16Le: return "UTF-16 LE";
        case IniEncoding::Utf16Be: return "UTF-16 BE";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

bool equalNoCase(std::string_view a, std::string_view b) {
    // Folding changes no byte's length, so different sizes can never match.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

const IniSection* IniText::section(std::string_view name) const {
    for (const auto& s : sections)
        if (equalNoCase(s.name, trim(name))) return &s;
    return nullptr;
}

const IniKey* IniText::key(std::string_view sectionName, std::string_view keyName) const {
    const IniSection* s = section(sectionName);
    if (!s) return nullptr;
    for (const auto& k : s->keys)
        if (equalNoCase(k.name, trim(keyName))) return &k;
    return nullptr;
}

// The lines as the profile functions read them (docs/platform/profile-and-paths.md):
// ';' marks nothing, a section line needs a ']' and is named up to the last
// one, keys before any section belong to the section "".
IniText parseIniText(std::string_view bytes) {
    IniText ini;
    std::string decoded;
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        const bool bigEndian = bytes.front() == '\xFE';
        ini.encoding = bigEndian ? IniEncoding::Utf16Be : IniEncoding::Utf16Le;
        decoded = utf16ToUtf8(bytes.substr(2), bigEndian);
        // From here bytes views decoded, which is declared at function scope so that it outlives
        // the line loop.
        bytes = decoded;
    } else if (bytes.starts_with(utf8Mark)) {
        ini.encoding = IniEncoding::Utf8WithMark;
        bytes.remove_prefix(utf8Mark.size());
    }
    std::string_view text = bytes;
    std::size_t number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // The last line may lack '\n'; substr(0, npos) then takes the rest, and text becomes empty
        // to end the loop.
        const std::string_view line = trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Counted before empty lines are skipped, so numbers are 1-based file lines.
        ++number;
        if (line.empty()) continue;
        std::string_view afterMark = line;
        // A mark here is one past the file's start, or a second mark right after a stripped one.
        // Because line still begins with the mark, such a line is never taken as a section, and a
        // key on it keeps the mark in its name.
        if (line.starts_with(utf8Mark)) {
            ini.markLines.push_back(number);
            afterMark.remove_prefix(utf8Mark.size());
        }
        // Only what the module may read counts: sections and keys, not lines
        // meant as comments.
        auto noteNonAscii = [&] {
            if (ini.firstNonAsciiLine != 0 || isAscii(afterMark)) return;
            ini.firstNonAsciiLine = number;
            ini.firstNonAsciiText = std::string(afterMark);
        };
        // The name runs from after '[' to the last ']': "[Engine] x]" gives "Engine] x" and "[]"
        // gives "". A line with '[' but no ']' falls through to the key test.
        if (const std::size_t close = line.rfind(']'); line.front() == '[' && close != std::string_view::npos) {
            noteNonAscii();
            ini.sections.push_back({std::string(trim(line.substr(1, close - 1))), number, {}});
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        if (ini.sections.empty()) ini.sections.push_back({"", 0, {}});
        const std::string_view name = trim(line.substr(0, equals));
        // A line starting with ';' or '#' that holds '=' is still stored as a key, since ';' marks
        // nothing; it is only left out of the non-ASCII check.
        if (!afterMark.starts_with(';') && !afterMark.starts_with('#')) noteNonAscii();
        ini.sections.back().keys.push_back({std::string(name), std::string(trim(line.substr(equals + 1))), number});
    }
    return ini;
}

std::optional<IniText> readIniText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Both a failed open and a failed read give nothing, while an empty file gives an empty
    // IniText.
    if (!in) return std::nullopt;
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return parseIniText(bytes);
}

}  // namespace kob::host
