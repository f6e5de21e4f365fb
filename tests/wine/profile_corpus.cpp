/*
 * Builds the INI files and the query list that the profile probe reads in both builds. Files come
 * from text constants, and some are re-encoded: `withCrlf` gives CRLF line ends, `utf16` writes a
 * byte-order mark and either byte order, `utf8` converts from UTF-16 by joining surrogate pairs,
 * and `characterBlocksText` makes one value per character range. `profileQueries` pairs each file
 * with sections and keys, and `queryList` flattens the queries to one pipe-separated line each.
 * Both `windowsFolderCorpus` and `profileCorpus` hold a file named `bareName` with different
 * "Where" values, so the answer shows which folder was read.
 */
#include "profile_corpus.h"

#include "host/check/utf8.h"

namespace kob::test::wine {
namespace {

// Puts '\r' before every '\n', so "a\nb" becomes "a\r\nb". Text that already has "\r\n" would get
// a doubled '\r', so it is used only on LF-only text.
std::string withCrlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Ends without a final newline, which "tricky_final_newline.ini" adds. It holds comments, a key
// before any section, keys without '=' or without a name, a repeated key, a section repeated in
// another case ("[config]"), and malformed or indented headers.
const std::string trickyText =
    "; a comment before any section\n"
    "Orphan = before any section\n"
    "\n"
    "[Config]\n"
    "MaxSounds = 12\n"
    "  VolumeVar\t=\ttabbed value\t\n"
    "Empty=\n"
    "Blank =    \n"
    "Inline = value ; not a comment\n"
    "Hash = # not a comment either\n"
    "Equals = a=b=c\n"
    "no equals sign here\n"
    "=value without a key\n"
    "Key With Spaces = inner\n"
    "Key\tWith\tTabs = tabbed name\n"
    "Repeated = first\n"
    "Repeated = second\n"
    ";Commented = hidden\n"
    "   ; Indented = hidden\n"
    "# HashComment = shown?\n"
    "Long = " + std::string(40, 'L') + "\n"
    "VeryLong = " + std::string(400, 'V') + "\n"
    "[ Sounds ]\n"
    "Sound01 = a.wav,50\n"
    "[config]\n"
    "Late = only in the repeated section\n"
    "MaxSounds = 99\n"
    "[Unclosed\n"
    "Inside = unclosed section\n"
    "[Tail] trailing text\n"
    "InTail = tail value\n"
    "[]\n"
    "InEmpty = empty section name\n"
    "[a]b]\n"
    "Bracket = first bracket ends it\n"
    "  [Indented]\n"
    "InIndented = yes\n"
    "[\tTabbed\t]\n"
    "InTabbed = yes\n"
    "[Last]\n"
    "After = tail";

// Values with balanced, unbalanced, mixed, inner and surrounding quotes, plus quoted digit strings
// of lengths 1, 2, 3 and 6 beside an unquoted one.
const std::string quotesText =
    "[Quotes]\n"
    "Double = \"  padded  \"\n"
    "Single = 'single'\n"
    "Open = \"open\n"
    "Mixed = \"a'\n"
    "Lone = \"\n"
    "LoneSingle = '\n"
    "EmptyQuotes = \"\"\n"
    "Inner = say \"hi\"\n"
    "Leading = \"x\" y\n"
    "Trailing = x \"y\"\n"
    "Spaced =   \"spaced\"   \n"
    "Tabbed =\t\"tabbed\"\t\n"
    "Number = \"15\"\n"
    "SingleNumber = '16'\n"
    "QuotedBlank = \"   \"\n"
    "Q1 = \"1\"\n"
    "Q2 = \"12\"\n"
    "Q3 = \"123\"\n"
    "Q6 = \"123456\"\n"
    "S3 = '123'\n"
    "Unquoted6 = 123456\n";

// Integer readings: signs, hex and octal-looking forms, junk after the digits, the edges of the
// 32-bit signed and unsigned ranges, and values far past them.
const std::string integersText =
    "[Ints]\n"
    "Plain = 42\n"
    "Negative = -42\n"
    "Plus = +42\n"
    "Padded =    7   \n"
    "Suffix = 12abc\n"
    "Letters = abc\n"
    "Minus = -\n"
    "DoubleMinus = --5\n"
    "SpacedMinus = - 5\n"
    "PlusMinus = +-3\n"
    "Hex = 0x10\n"
    "HexUpper = 0X1f\n"
    "Octal = 010\n"
    "Decimal = 3.9\n"
    "Max = 2147483647\n"
    "OverMax = 2147483648\n"
    "UnsignedMax = 4294967295\n"
    "OverUnsigned = 4294967296\n"
    "Min = -2147483648\n"
    "UnderMin = -2147483649\n"
    "Huge = 99999999999999999999\n"
    "Empty =\n"
    "Blank =    \n"
    "TwoNumbers = 1 2\n"
    "LeadingZeros = 007\n"
    "Tab =\t5\t\n"
    "ErrorFlag = -1\n"
    "HexBig = 0x1F\n"
    "HexUpperPrefix = 0X10\n"
    "HexBadDigit = 0xfg\n"
    "HexEmpty = 0x\n"
    "HexNegative = -0x10\n"
    "HexPlus = +0x10\n"
    "HexQuoted = \"0x10\"\n"
    "HexHuge = 0x123456789\n"
    "HexFull = 0xFFFFFFFF\n"
    "LeadingSpaceSign = + 4\n";

// Values with characters from ASCII, from Windows-1252 (e, euro sign) and
// from beyond it (A with macron, Cyrillic, CJK, one beyond U+FFFF), as
// UTF-16: what a Unicode file holds.
const std::u16string unicodeText =
    u"[Config]\r\n"
    u"MaxSounds = 7\r\n"
    u"Plain = engine.wav,80\r\n"
    u"Accent = moteur_\u00E9t\u00E9.wav\r\n"
    u"Euro = \u20AC5\r\n"
    u"Macron = \u0100bc\r\n"
    u"Cyrillic = \u0416\u0443\u043A\r\n"
    u"Cjk = \u97F3.wav\r\n"
    u"Astral = a\U0001F600b\r\n"
    u"Cl\u00E9 = accented key\r\n"
    u"Nbsp = v\u00A0\r\n"
    u"\uFEFFMarked = after a mark\r\n"
    u"\uFEFF[Sounds]\r\n"
    u"Sound00 = in sounds\r\n"
    u"[Ints]\r\n"
    u"Number = 42\r\n"
    u"Negative = -0x10";

// Writes the byte-order mark for the chosen order, then each 16-bit unit as two bytes; 'A' (0x41)
// becomes 41 00 in little-endian and 00 41 in big-endian. Surrogate pairs pass through unit by
// unit.
std::string utf16(const std::u16string& text, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        out += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return out;
}

std::string utf8(const std::u16string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        // Joins a high surrogate with the next unit. U+1F600 is D83D DE00, which gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600.
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < text.size())
            code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
        host::appendUtf8(out, code);
    }
    return out;
}

// The UTF-8 byte-order mark, put at the start of some files and in the middle of others.
const std::string utf8Mark = "\xEF\xBB\xBF";

// Blocks of characters beyond Windows-1252, each as one value between two
// x's: which of them come out as a near letter or sign ("best fit") and
// which as '?'.
struct CharacterBlock {
    const char* key;
    char16_t first;
    // Inclusive: every unit from `first` through `last` goes into the value.
    char16_t last;
};
constexpr CharacterBlock characterBlocks[] = {
    {"LatinA", 0x0100, 0x017F},  {"LatinB", 0x0180, 0x024F},     {"Spacing", 0x02B0, 0x02FF},
    {"Combining", 0x0300, 0x036F}, {"Punctuation", 0x2000, 0x206F}, {"Letterlike", 0x2100, 0x214F},
    {"Arrows", 0x2190, 0x21FF},  {"Math", 0x2200, 0x22FF},       {"Fullwidth", 0xFF01, 0xFF5E},
    {"C1", 0x0080, 0x009F},
};

// Writes one line per block, in the form key, " = x", the characters, then "x". For example,
// "Combining" holds 112 characters and "C1" holds 32. The loop never reaches 0xFFFF, so `c` cannot
// wrap.
std::u16string characterBlocksText() {
    std::u16string text = u"[Blocks]\r\n";
    for (const CharacterBlock& block : characterBlocks) {
        text += std::u16string(block.key, block.key + std::char_traits<char>::length(block.key)) + u" = x";
        for (char16_t c = block.first; c <= block.last; ++c) text += c;
        text += u"x\r\n";
    }
    return text;
}

// A byte-order mark where files were joined: the line after it is not the
// section it looks like.
const std::string markInsideText =
    "[Config]\nMaxSounds = 3\n" + utf8Mark + "[Sounds]\nSound00 = after the mark\n" + utf8Mark +
    "Marked = after a mark\n";

// Named without a folder, this file is looked for in the Windows folder; one of
// the same name in the working folder must not be read instead.
const std::string bareName = "kob_probe_bare.ini";

}  // namespace

// Meant for the Windows folder; its "Where" value differs from the working-folder file of the same
// name.
std::vector<ProfileFile> windowsFolderCorpus() {
    return {{bareName, "[S]\nWhere = in the Windows folder\n"}};
}

// All of these go into the working folder; "missing.ini" is queried but never written.
std::vector<ProfileFile> profileCorpus() {
    return {
        {"tricky.ini", trickyText},
        {"tricky_crlf.ini", withCrlf(trickyText)},
        {"tricky_final_newline.ini", trickyText + "\n"},
        {"bom.ini", "\xEF\xBB\xBF[Config]\nMaxSounds = 5\nName = after bom\n"},
        {"bom_crlf.ini", "\xEF\xBB\xBF[Config]\r\nMaxSounds = 6\r\n"},
        {"quotes.ini", quotesText},
        {"integers.ini", integersText},
        {"integers_crlf.ini", withCrlf(integersText)},
        {"empty.ini", ""},
        {"no_final_newline.ini", "[S]\nKey=last"},
        {"empty_last_value.ini", "[S]\nKey="},
        {"section_only.ini", "[S]"},
        {"blank_lines.ini", "\n\n  \n[S]\n\n\nKey = v\n\n"},
        {"broken_header.ini", "[A]\nK1 = 1\n[Broken\nK2 = 2\n[B]\nK3 = 3\n"},
        {"empty_header_first.ini", "[]\nK = 1\n[A]\nK = 2\n"},
        {"orphans.ini", "K = orphan\n; comment = c\n[A]\nK = 2\n"},
        {"repeated.ini", "[A]\nK = 1\n[B]\nK = b\n[a]\nK = 2\nL = later\n"},
        {"utf16le.ini", utf16(unicodeText, false)},
        {"utf16be.ini", utf16(unicodeText, true)},
        {"utf8_mark.ini", utf8Mark + utf8(unicodeText) + "\r\nBroken = a\xFF\xC3(b\r\n"},
        {"utf8_no_mark.ini", utf8(unicodeText)},
        {"mark_inside.ini", markInsideText},
        {"mark_inside_utf8.ini", utf8Mark + markInsideText},
        {"blocks_utf16.ini", utf16(characterBlocksText(), false)},
        {"ansi_nbsp.ini", "[S]\nNbsp = v\xA0\n\xA0Lead = x\nAccent = \xE9t\xE9\n"},
        {bareName, "[S]\nWhere = in the working folder\n"},
    };
}

std::vector<ProfileQuery> profileQueries() {
    std::vector<ProfileQuery> queries;
    // Each key becomes one query. Files are named with ".\\" so they resolve in the working
    // folder. The default "dflt  " has two trailing spaces, which shows whether a returned default
    // is trimmed.
    auto ask = [&](const std::string& file, const std::string& section, const std::vector<std::string>& keys,
                   const std::string& defaultValue = "dflt  ") {
        for (const std::string& key : keys) queries.push_back({".\\" + file, section, key, defaultValue});
    };
    // Includes case and space variants, the empty key, names of commented-out lines, and keys that
    // exist only outside [Config] ("Late" in [config], "Orphan" before any section).
    const std::vector<std::string> configKeys = {
        "MaxSounds", "maxsounds", " MaxSounds ", "VolumeVar", "Empty", "Blank", "Inline", "Hash",
        "Equals", "no equals sign here", "", "Key With Spaces", "key with spaces", "Key  With Spaces",
        "Key\tWith\tTabs", "Repeated", "Commented", ";Commented", "Indented", "# HashComment", "HashComment",
        "Long", "VeryLong", "Late", "Orphan", "Missing"};
    // The same questions go to the LF, CRLF and final-newline variants of the same text.
    for (const char* file : {"tricky.ini", "tricky_crlf.ini", "tricky_final_newline.ini"}) {
        ask(file, "Config", configKeys);
        // "Late" lives only in the later "[config]", so this shows whether the two sections are
        // read as one.
        ask(file, "CONFIG", {"MaxSounds", "Late"});
        ask(file, " Config ", {"MaxSounds"});
        ask(file, "Sounds", {"Sound01", "sound01"});
        ask(file, " Sounds ", {"Sound01"});
        ask(file, "Unclosed", {"Inside"});
        ask(file, "Tail", {"InTail"});
        ask(file, "Tail] trailing text", {"InTail"});
        // "InEmpty" sits under "[]" and "Orphan" sits before any header; both are asked under the
        // empty name.
        ask(file, "", {"InEmpty", "Orphan"});
        ask(file, "a", {"Bracket"});
        // "[a]b]" is asked both as "a" and as "a]b".
        ask(file, "a]b", {"Bracket"});
        ask(file, "Indented", {"InIndented"});
        ask(file, "Tabbed", {"InTabbed"});
        ask(file, "Last", {"After"});
        ask(file, "Missing", {"MaxSounds"});
    }
    // Empty and whitespace-bearing defaults, to see how a default comes back for a missing key and
    // for a found one.
    ask("tricky.ini", "Config", {"MaxSounds", "Missing"}, "");
    ask("tricky.ini", "Config", {"Missing"}, "  lead and trail  ");
    ask("tricky.ini", "Config", {"Missing"}, "tab\t");
    for (const char* file : {"bom.ini", "bom_crlf.ini"}) ask(file, "Config", {"MaxSounds", "Name"});
    ask("quotes.ini", "Quotes",
        {"Double", "Single", "Open", "Mixed", "Lone", "LoneSingle", "EmptyQuotes", "Inner", "Leading", "Trailing",
         "Spaced", "Tabbed", "Number", "SingleNumber", "QuotedBlank", "Q1", "Q2", "Q3", "Q6", "S3", "Unquoted6"});
    for (const char* file : {"integers.ini", "integers_crlf.ini"})
        ask(file, "Ints",
            {"Plain", "Negative", "Plus", "Padded", "Suffix", "Letters", "Minus", "DoubleMinus", "SpacedMinus",
             "PlusMinus", "Hex", "HexUpper", "Octal", "Decimal", "Max", "OverMax", "UnsignedMax", "OverUnsigned",
             "Min", "UnderMin", "Huge", "Empty", "Blank", "TwoNumbers", "LeadingZeros", "Tab", "ErrorFlag", "HexBig", "HexUpperPrefix",
             "HexBadDigit", "HexEmpty", "HexNegative", "HexPlus", "HexQuoted", "HexHuge", "HexFull",
             "LeadingSpaceSign"});
    ask("empty.ini", "S", {"Key"});
    ask("no_final_newline.ini", "S", {"Key"});
    ask("empty_last_value.ini", "S", {"Key"});
    ask("section_only.ini", "S", {"Key"});
    ask("blank_lines.ini", "S", {"Key"});
    // The file does not exist, so the answer comes from the default alone.
    ask("missing.ini", "S", {"Key"});
    ask("broken_header.ini", "A", {"K1", "K2", "K3"});
    ask("broken_header.ini", "Broken", {"K2"});
    ask("broken_header.ini", "B", {"K3"});
    ask("empty_header_first.ini", "", {"K"});
    ask("empty_header_first.ini", "A", {"K"});
    // "; comment" is the key part of a commented line before any section.
    ask("orphans.ini", "", {"K", "; comment"});
    ask("orphans.ini", " ", {"K"});
    ask("orphans.ini", "A", {"K"});
    ask("repeated.ini", "A", {"K", "L"});
    ask("repeated.ini", "a", {"K", "L"});
    // "Broken" exists only in "utf8_mark.ini". It lands under [Ints] there, because `unicodeText`
    // ends without a line break and the appended text starts with one. The accented key is asked
    // in a one-byte spelling, in upper case, and in its two-byte UTF-8 spelling.
    const std::vector<std::string> unicodeKeys = {"MaxSounds", "Plain", "Accent", "Euro", "Macron", "Cyrillic",
                                                  "Cjk", "Astral", "Cl\xE9", "CL\xC9", "Cl\xC3\xA9", "Nbsp",
                                                  "Marked", "Sound00", "Broken"};
    for (const char* file : {"utf16le.ini", "utf16be.ini", "utf8_mark.ini", "utf8_no_mark.ini"}) {
        ask(file, "Config", unicodeKeys);
        ask(file, "Sounds", {"Sound00"});
        ask(file, "Ints", {"Number", "Negative", "Broken"});
    }
    // One query per block, keyed by the block's name.
    for (const CharacterBlock& block : characterBlocks) ask("blocks_utf16.ini", "Blocks", {block.key});
    for (const char* file : {"mark_inside.ini", "mark_inside_utf8.ini"}) {
        // "Sound00" is also asked under [Config], because the marked "[Sounds]" line may not start
        // a new section.
        ask(file, "Config", {"MaxSounds", "Sound00", "Marked"});
        ask(file, "Sounds", {"Sound00"});
    }
    // "Lead" is preceded by a lone 0xA0 byte on its line.
    ask("ansi_nbsp.ini", "S", {"Nbsp", "Lead", "Accent"});
    // The same file by its bare name (the Windows folder's) and with a folder (the working folder's).
    for (const std::string& file : {bareName, std::string("KOB_PROBE_BARE.INI"), ".\\" + bareName})
        queries.push_back({file, "S", "Where", "dflt  "});
    return queries;
}

// Writes one line per query, with file, section, key and default joined by '|'. No field may
// contain '|' or a line break.
std::string queryList(const std::vector<ProfileQuery>& queries) {
    std::string out;
    for (const ProfileQuery& query : queries)
        out += query.file + "|" + query.section + "|" + query.key + "|" + query.defaultValue + "\n";
    return out;
}

}  // namespace kob::test::wine
