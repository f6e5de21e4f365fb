// Profile files saved as Unicode (Notepad's "Unicode" is UTF-16 LE with a
// mark), read by the 8-bit profile calls: decoded, then converted to the
// ANSI code page, Windows-1252, as Windows converts (with its near matches
// for characters the code page lacks). Checked against Wine (docs/wine.md).
#include "profile_text.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kob::platform {
namespace {

// ansiTextOf compares these marks only at the very start of the file, in the order UTF-8, UTF-16
// LE, UTF-16 BE, and drops the matched mark before decoding.
constexpr std::string_view utf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view utf16LeMark = "\xFF\xFE";
constexpr std::string_view utf16BeMark = "\xFE\xFF";
// utf8Units pushes one of these for each byte that starts no valid sequence; ansiOf then converts
// it like any other unit.
constexpr std::uint16_t replacement = 0xFFFD;

// Windows-1252's bytes 0x80 to 0x9F; the five it leaves undefined stand for
// the C1 controls of the same number, as Windows maps them.
constexpr std::array<std::uint16_t, 32> cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Characters the code page lacks that come out as a near letter or sign (a
// "best fit": A with macron as 'A', fullwidth letters as ASCII, the spaces of
// U+2000 as ' '), by unit. Observed from Wine for the blocks the profile
// corpus holds (tests/wine/profile_corpus.cpp: Latin Extended-A and -B,
// spacing modifiers, combining marks, general punctuation, letterlike
// symbols, arrows, mathematical operators, fullwidth ASCII); every other
// character the code page lacks becomes '?'.
struct BestFit {
    // The UTF-16 unit looked up; entries must stay in strictly ascending order of it, since ansiOf
    // finds them by binary search.
    std::uint16_t unit;
    // A byte of the code page, which may lie above 0x7F.
    char ansi;
};
// Sorted by unit for std::lower_bound in ansiOf: an entry placed out of order can make lookups
// near it miss and give '?'.
constexpr BestFit bestFits[] = {
    {0x0100, 'A'}, {0x0101, 'a'}, {0x0102, 'A'}, {0x0103, 'a'}, {0x0104, 'A'}, {0x0105, 'a'},
    {0x0106, 'C'}, {0x0107, 'c'}, {0x0108, 'C'}, {0x0109, 'c'}, {0x010A, 'C'}, {0x010B, 'c'},
    {0x010C, 'C'}, {0x010D, 'c'}, {0x010E, 'D'}, {0x010F, 'd'}, {0x0110, '\xD0'}, {0x0111, 'd'},
    {0x0112, 'E'}, {0x0113, 'e'}, {0x0114, 'E'}, {0x0115, 'e'}, {0x0116, 'E'}, {0x0117, 'e'},
    {0x0118, 'E'}, {0x0119, 'e'}, {0x011A, 'E'}, {0x011B, 'e'}, {0x011C, 'G'}, {0x011D, 'g'},
    {0x011E, 'G'}, {0x011F, 'g'}, {0x0120, 'G'}, {0x0121, 'g'}, {0x0122, 'G'}, {0x0123, 'g'},
    {0x0124, 'H'}, {0x0125, 'h'}, {0x0126, 'H'}, {0x0127, 'h'}, {0x0128, 'I'}, {0x0129, 'i'},
    {0x012A, 'I'}, {0x012B, 'i'}, {0x012C, 'I'}, {0x012D, 'i'}, {0x012E, 'I'}, {0x012F, 'i'},
    {0x0130, 'I'}, {0x0131, 'i'}, {0x0134, 'J'}, {0x0135, 'j'}, {0x0136, 'K'}, {0x0137, 'k'},
    {0x0139, 'L'}, {0x013A, 'l'}, {0x013B, 'L'}, {0x013C, 'l'}, {0x013D, 'L'}, {0x013E, 'l'},
    {0x0141, 'L'}, {0x0142, 'l'}, {0x0143, 'N'}, {0x0144, 'n'}, {0x0145, 'N'}, {0x0146, 'n'},
    {0x0147, 'N'}, {0x0148, 'n'}, {0x014C, 'O'}, {0x014D, 'o'}, {0x014E, 'O'}, {0x014F, 'o'},
    {0x0150, 'O'}, {0x0151, 'o'}, {0x0154, 'R'}, {0x0155, 'r'}, {0x0156, 'R'}, {0x0157, 'r'},
    {0x0158, 'R'}, {0x0159, 'r'}, {0x015A, 'S'}, {0x015B, 's'}, {0x015C, 'S'}, {0x015D, 's'},
    {0x015E, 'S'}, {0x015F, 's'}, {0x0162, 'T'}, {0x0163, 't'}, {0x0164, 'T'}, {0x0165, 't'},
    {0x0166, 'T'}, {0x0167, 't'}, {0x0168, 'U'}, {0x0169, 'u'}, {0x016A, 'U'}, {0x016B, 'u'},
    {0x016C, 'U'}, {0x016D, 'u'}, {0x016E, 'U'}, {0x016F, 'u'}, {0x0170, 'U'}, {0x0171, 'u'},
    {0x0172, 'U'}, {0x0173, 'u'}, {0x0174, 'W'}, {0x0175, 'w'}, {0x0176, 'Y'}, {0x0177, 'y'},
    {0x0179, 'Z'}, {0x017A, 'z'}, {0x017B, 'Z'}, {0x017C, 'z'}, {0x0180, 'b'}, {0x0189, '\xD0'},
    {0x0191, '\x83'}, {0x0197, 'I'}, {0x019A, 'l'}, {0x019F, 'O'}, {0x01A0, 'O'}, {0x01A1, 'o'},
    {0x01AB, 't'}, {0x01AE, 'T'}, {0x01AF, 'U'}, {0x01B0, 'u'}, {0x01B6, 'z'}, {0x01C0, '|'},
    {0x01C3, '!'}, {0x01CD, 'A'}, {0x01CE, 'a'}, {0x01CF, 'I'}, {0x01D0, 'i'}, {0x01D1, 'O'},
    {0x01D2, 'o'}, {0x01D3, 'U'}, {0x01D4, 'u'}, {0x01D5, 'U'}, {0x01D6, 'u'}, {0x01D7, 'U'},
    {0x01D8, 'u'}, {0x01D9, 'U'}, {0x01DA, 'u'}, {0x01DB, 'U'}, {0x01DC, 'u'}, {0x01DE, 'A'},
    {0x01DF, 'a'}, {0x01E4, 'G'}, {0x01E5, 'g'}, {0x01E6, 'G'}, {0x01E7, 'g'}, {0x01E8, 'K'},
    {0x01E9, 'k'}, {0x01EA, 'O'}, {0x01EB, 'o'}, {0x01EC, 'O'}, {0x01ED, 'o'}, {0x01F0, 'j'},
    {0x02B9, '\''}, {0x02BA, '"'}, {0x02BC, '\''}, {0x02C4, '^'}, {0x02C8, '\''}, {0x02C9, '\xAF'},
    {0x02CA, '\xB4'}, {0x02CB, '`'}, {0x02CD, '_'}, {0x02DA, '\xB0'}, {0x0300, '`'}, {0x0301, '\xB4'},
    {0x0302, '^'}, {0x0303, '~'}, {0x0304, '\xAF'}, {0x0305, '\xAF'}, {0x0308, '\xA8'}, {0x030A, '\xB0'},
    {0x030E, '"'}, {0x0327, '\xB8'}, {0x0331, '_'}, {0x0332, '_'}, {0x2000, ' '}, {0x2001, ' '},
    {0x2002, ' '}, {0x2003, ' '}, {0x2004, ' '}, {0x2005, ' '}, {0x2006, ' '}, {0x2010, '-'},
    {0x2011, '-'}, {0x2017, '='}, {0x2024, '\xB7'}, {0x2032, '\''}, {0x2035, '`'}, {0x2044, '/'},
    {0x2102, 'C'}, {0x2107, 'E'}, {0x210A, 'g'}, {0x210B, 'H'}, {0x210C, 'H'}, {0x210D, 'H'},
    {0x210E, 'h'}, {0x2110, 'I'}, {0x2111, 'I'}, {0x2112, 'L'}, {0x2113, 'l'}, {0x2115, 'N'},
    {0x2118, 'P'}, {0x2119, 'P'}, {0x211A, 'Q'}, {0x211B, 'R'}, {0x211C, 'R'}, {0x211D, 'R'},
    {0x2124, 'Z'}, {0x2128, 'Z'}, {0x212A, 'K'}, {0x212B, '\xC5'}, {0x212C, 'B'}, {0x212D, 'C'},
    {0x212E, 'e'}, {0x212F, 'e'}, {0x2130, 'E'}, {0x2131, 'F'}, {0x2133, 'M'}, {0x2134, 'o'},
    {0x2205, '\xD8'}, {0x2212, '-'}, {0x2213, '\xB1'}, {0x2215, '/'}, {0x2216, '\\'}, {0x2217, '*'},
    {0x2218, '\xB0'}, {0x2219, '\xB7'}, {0x221A, 'v'}, {0x221E, '8'}, {0x2223, '|'}, {0x2229, 'n'},
    {0x2236, ':'}, {0x223C, '~'}, {0x2248, '\x98'}, {0x2261, '='}, {0x2264, '='}, {0x2265, '='},
    {0x226A, '\xAB'}, {0x226B, '\xBB'}, {0x22C5, '\xB7'}, {0xFF01, '!'}, {0xFF02, '"'}, {0xFF03, '#'},
    {0xFF04, '$'}, {0xFF05, '%'}, {0xFF06, '&'}, {0xFF07, '\''}, {0xFF08, '('}, {0xFF09, ')'},
    {0xFF0A, '*'}, {0xFF0B, '+'}, {0xFF0C, ','}, {0xFF0D, '-'}, {0xFF0E, '.'}, {0xFF0F, '/'},
    {0xFF10, '0'}, {0xFF11, '1'}, {0xFF12, '2'}, {0xFF13, '3'}, {0xFF14, '4'}, {0xFF15, '5'},
    {0xFF16, '6'}, {0xFF17, '7'}, {0xFF18, '8'}, {0xFF19, '9'}, {0xFF1A, ':'}, {0xFF1B, ';'},
    {0xFF1C, '<'}, {0xFF1D, '='}, {0xFF1E, '>'}, {0xFF1F, '?'}, {0xFF20, '@'}, {0xFF21, 'A'},
    {0xFF22, 'B'}, {0xFF23, 'C'}, {0xFF24, 'D'}, {0xFF25, 'E'}, {0xFF26, 'F'}, {0xFF27, 'G'},
    {0xFF28, 'H'}, {0xFF29, 'I'}, {0xFF2A, 'J'}, {0xFF2B, 'K'}, {0xFF2C, 'L'}, {0xFF2D, 'M'},
    {0xFF2E, 'N'}, {0xFF2F, 'O'}, {0xFF30, 'P'}, {0xFF31, 'Q'}, {0xFF32, 'R'}, {0xFF33, 'S'},
    {0xFF34, 'T'}, {0xFF35, 'U'}, {0xFF36, 'V'}, {0xFF37, 'W'}, {0xFF38, 'X'}, {0xFF39, 'Y'},
    {0xFF3A, 'Z'}, {0xFF3B, '['}, {0xFF3C, '\\'}, {0xFF3D, ']'}, {0xFF3E, '^'}, {0xFF3F, '_'},
    {0xFF40, '`'}, {0xFF41, 'a'}, {0xFF42, 'b'}, {0xFF43, 'c'}, {0xFF44, 'd'}, {0xFF45, 'e'},
    {0xFF46, 'f'}, {0xFF47, 'g'}, {0xFF48, 'h'}, {0xFF49, 'i'}, {0xFF4A, 'j'}, {0xFF4B, 'k'},
    {0xFF4C, 'l'}, {0xFF4D, 'm'}, {0xFF4E, 'n'}, {0xFF4F, 'o'}, {0xFF50, 'p'}, {0xFF51, 'q'},
    {0xFF52, 'r'}, {0xFF53, 's'}, {0xFF54, 't'}, {0xFF55, 'u'}, {0xFF56, 'v'}, {0xFF57, 'w'},
    {0xFF58, 'x'}, {0xFF59, 'y'}, {0xFF5A, 'z'}, {0xFF5B, '{'}, {0xFF5C, '|'}, {0xFF5D, '}'},
    {0xFF5E, '~'},
};

// Tries three sources in turn: units below 0x80 and from 0xA0 to 0xFF give the byte of the same
// value; then cp1252High is scanned; then bestFits is searched; anything left becomes '?'.
char ansiOf(std::uint16_t unit) {
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return static_cast<char>(unit);
    // A linear scan of the 32 entries: the index of the match is the byte's offset from 0x80, so
    // entry 0 gives byte 0x80 and entry 31 gives 0x9F.
    for (std::size_t i = 0; i < cp1252High.size(); ++i)
        if (cp1252High[i] == unit) return static_cast<char>(0x80 + i);
    // lower_bound returns the first entry whose unit is not below the wanted one; it is a match
    // only when the units are equal, which the next line checks.
    const auto fit = std::lower_bound(std::begin(bestFits), std::end(bestFits), unit,
                                      [](const BestFit& entry, std::uint16_t wanted) { return entry.unit < wanted; });
    return fit != std::end(bestFits) && fit->unit == unit ? fit->ansi : '?';
}

// Each pair of bytes becomes one unit with no check for surrogates, so each half of a pair is
// converted on its own later.
std::vector<std::uint16_t> utf16Units(std::string_view bytes, bool bigEndian) {
    std::vector<std::uint16_t> units;
    // The exact count: 5 bytes reserve 2, and the loop runs for i = 0 and 2 but stops at 4 because
    // 5 < 5 fails.
    units.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {  // an odd last byte is no character
        const auto first = static_cast<std::uint8_t>(bytes[i]);
        const auto second = static_cast<std::uint8_t>(bytes[i + 1]);
        // Bytes 0x12 then 0x34 give 0x1234 big endian and 0x3412 little endian.
        units.push_back(static_cast<std::uint16_t>(bigEndian ? first << 8 | second : second << 8 | first));
    }
    return units;
}

// UTF-8 as UTF-16 units; a byte that starts no valid sequence gives one
// replacement character.
std::vector<std::uint16_t> utf8Units(std::string_view bytes) {
    std::vector<std::uint16_t> units;
    // An upper bound: each byte yields at most one unit, and a four-byte sequence yields only two.
    units.reserve(bytes.size());
    std::size_t i = 0;
    // The bound check makes a sequence cut off by the end of the input fail like a wrong byte
    // instead of reading past the end.
    auto continuation = [&](std::size_t at) {
        return at < bytes.size() && (static_cast<std::uint8_t>(bytes[at]) & 0xC0) == 0x80;
    };
    while (i < bytes.size()) {
        const auto lead = static_cast<std::uint8_t>(bytes[i]);
        // Lead bytes 0xC0 and 0xC1 could only start overlong two-byte forms, so they count as
        // invalid, as do 0x80 to 0xC1 and 0xF5 up; length 0 marks all of these.
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                                             : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
        // The lead's payload bits: 7, 5, 4 or 3 by length; for length 0 the value is never used,
        // since the loop does not run and the check below rejects it.
        std::uint32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        for (std::size_t k = 1; k < length; ++k) {
            // A missing continuation rejects the whole sequence but consumes only the lead byte,
            // so the bytes after it are read again as leads: E2 82 'A' gives two replacements and
            // then 'A'.
            if (!continuation(i + k)) {
                length = 0;
                break;
            }
            code = code << 6 | (static_cast<std::uint8_t>(bytes[i + k]) & 0x3F);
        }
        // Two-byte overlongs are already excluded by the lead range, so only three- and four-byte
        // forms are checked; E0 80 80 decodes to 0, below 0x800, and is rejected.
        const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
        // A lead of F4 can still decode above 0x10FFFF, and directly encoded surrogates are
        // invalid; each case skips one byte, like a bad lead.
        if (length == 0 || overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            units.push_back(replacement);
            ++i;
            continue;
        }
        // Code points above 0xFFFF are split into a surrogate pair: U+1F600 minus 0x10000 is
        // 0xF600, giving 0xD83D and 0xDE00, which ansiOf then turns into two characters.
        if (code >= 0x10000) {
            units.push_back(static_cast<std::uint16_t>(0xD800 + ((code - 0x10000) >> 10)));
            units.push_back(static_cast<std::uint16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<std::uint16_t>(code));
        }
        // Only a valid sequence advances past all its bytes.
        i += length;
    }
    return units;
}

}  // namespace

// A file without any of the marks comes back unchanged and never passes through ansiOf; a file
// holding only a mark gives an empty string.
std::string ansiTextOf(const std::string& bytes) {
    const std::string_view text = bytes;
    std::vector<std::uint16_t> units;
    if (text.starts_with(utf8Mark)) units = utf8Units(text.substr(utf8Mark.size()));
    else if (text.starts_with(utf16LeMark)) units = utf16Units(text.substr(utf16LeMark.size()), false);
    else if (text.starts_with(utf16BeMark)) units = utf16Units(text.substr(utf16BeMark.size()), true);
    else return bytes;
    std::string ansi;
    // Exact: ansiOf gives one character per unit.
    ansi.reserve(units.size());
    for (const std::uint16_t unit : units) ansi += ansiOf(unit);
    return ansi;
}

}  // namespace kob::platform
