// The portable profile reader on tricky INI files: what the configuration
// reading relies on (defaults, empty values, truncation, integers) and the
// file conventions designers' files were written against.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "kob_platform/control.h"
#include "kob_platform/win32.h"
#include "temp_dir.h"

namespace kob::test {
namespace {

// Written with LF line ends; the tests also read it with CRLF, without the
// final line end and behind a UTF-8 byte order mark.
constexpr const char* trickyFile =
    "; a comment before any section\n"
    "Orphan = before any section\n"
    "\n"
    "[Config]\n"
    "MaxSounds = 12\n"
    "  VolumeVar\t=\ttabbed value\t\n"
    "Empty=\n"
    "Blank =    \n"
    "Quoted = \"  padded  \"\n"
    "Single = 'single'\n"
    "Unmatched = \"open\n"
    "Mixed = \"a'\n"
    "Lone = \"\n"
    "EmptyQuotes = \"\"\n"
    "Inner = say \"hi\"\n"
    "Inline = value ; not a comment\n"
    "Equals = a=b=c\n"
    "no equals sign here\n"
    "Key With Spaces = inner\n"
    "Repeated = first\n"
    "Repeated = second\n"
    ";Commented = hidden\n"
    "   ; Indented = hidden\n"
    "[ Sounds ]\n"
    "Sound01 = a.wav,50\n"
    "[config]\n"
    "Late = only in the repeated section\n"
    "MaxSounds = 99\n"
    "[Unclosed\n"
    "Inside = unclosed section\n"
    "[Tail] trailing text\n"
    "After = tail";

// One way of writing the same tricky text: a label shown through SCOPED_TRACE and the exact bytes
// put on disk.
struct Variant {
    const char* name;
    std::string bytes;
};

// Puts a '\r' before every '\n' and copies every other byte, so "a\nb" becomes "a\r\nb";
// trickyFile holds no '\r', so the result has only CRLF line ends.
std::string withCrlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Five byte forms of trickyFile that must all read the same. Without a final line end, the last
// value "tail" runs to the end of the file. The byte order mark form uses CRLF only; the LF case
// with a mark is covered by ByteOrderMarkBeforeFirstSection.
std::vector<Variant> trickyVariants() {
    const std::string lf = trickyFile;
    return {
        {"LF, no final line end", lf},
        {"LF, final line end", lf + "\n"},
        {"CRLF, no final line end", withCrlf(lf)},
        {"CRLF, final line end", withCrlf(lf + "\n")},
        {"byte order mark, CRLF", "\xEF\xBB\xBF" + withCrlf(lf + "\n")},
    };
}

// One lookup in trickyFile and what it must give in every variant.
struct TextCase {
    const char* section;
    const char* key;
    const char* expected;  // null: the default, "<default>"
};

// Rules these rows pin down. Section and key names match without regard to case, and a section
// name is trimmed ("[ Sounds ]"). Spaces and tabs around keys and values are dropped. One pair of
// quotes is stripped only when both ends carry the same quote. The first of two equal keys wins.
// Only the first section of a name is searched, so "[config]" adds nothing: MaxSounds stays 12 and
// Late is not found. A line before any section belongs to the empty section name, and text after
// ']' still opens the section.
constexpr TextCase textCases[] = {
    {"Config", "MaxSounds", "12"},
    {"CONFIG", "maxsounds", "12"},
    {"Config", "VolumeVar", "tabbed value"},
    {"Config", "Empty", ""},
    {"Config", "Blank", ""},
    {"Config", "Quoted", "  padded  "},
    {"Config", "Single", "single"},
    {"Config", "Unmatched", "\"open"},
    {"Config", "Mixed", "\"a'"},
    {"Config", "Lone", "\""},
    {"Config", "EmptyQuotes", ""},
    {"Config", "Inner", "say \"hi\""},
    {"Config", "Inline", "value ; not a comment"},
    {"Config", "Equals", "a=b=c"},
    {"Config", "no equals sign here", nullptr},
    {"Config", "Key With Spaces", "inner"},
    {"Config", "key with spaces", "inner"},
    {"Config", "KeyWithSpaces", nullptr},
    {"Config", "Repeated", "first"},
    {"Config", "Commented", nullptr},
    // ';' marks no comment: the line is the key ";Commented".
    {"Config", ";Commented", "hidden"},
    {"Config", "Indented", nullptr},
    {"Config", "Late", nullptr},
    {"Config", "Sound01", nullptr},
    {"Config", "Orphan", nullptr},
    {"", "Orphan", "before any section"},
    {"Sounds", "Sound01", "a.wav,50"},
    {"Sounds", "MaxSounds", nullptr},
    // Without ']' the line starts no section.
    {"Unclosed", "Inside", nullptr},
    {"Tail", "After", "tail"},
    {"Missing", "MaxSounds", nullptr},
    {"Config", "Missing", nullptr},
};

// Runs every row against every variant, so a rule that held only for LF, for CRLF or for a missing
// final line end would fail here.
TEST(ProfileString, ReadsTrickyFileWithEveryLineEnd) {
    TempDir dir;
    for (const Variant& variant : trickyVariants()) {
        SCOPED_TRACE(variant.name);
        // The same path is rewritten for each variant, so each pass must read the bytes just
        // written.
        const std::string path = dir.write("tricky.ini", variant.bytes).string();
        for (const TextCase& c : textCases) {
            SCOPED_TRACE(std::string(c.section) + "/" + c.key);
            // A null expectation means the "<default>" string passed below, so the count check
            // also covers the default's length, 9.
            const std::string expected = c.expected ? c.expected : "<default>";
            char buffer[64];
            // The '#' fill leaves any byte the call does not write visible in the compared string.
            std::memset(buffer, '#', sizeof buffer);
            const DWORD count =
                GetPrivateProfileStringA(c.section, c.key, "<default>", buffer, sizeof buffer, path.c_str());
            EXPECT_EQ(std::string(buffer), expected);
            // The count excludes the terminator: "12" gives 2.
            EXPECT_EQ(count, expected.size());
        }
    }
}

// Editors on Windows often save UTF-8 with a byte order mark; the section on
// the first line must still be found.
TEST(ProfileString, ByteOrderMarkBeforeFirstSection) {
    // Three places the mark must be skipped: before an LF file, before a CRLF file with no final
    // line end, and before spaces that precede the section.
    TempDir dir;
    const char* const files[] = {
        "\xEF\xBB\xBF[Config]\nMaxSounds=12\n",
        "\xEF\xBB\xBF[Config]\r\nMaxSounds=12",
        "\xEF\xBB\xBF  [Config]\nMaxSounds=12\n",
    };
    for (const char* bytes : files) {
        SCOPED_TRACE(bytes);
        const std::string path = dir.write("bom.ini", bytes).string();
        char buffer[8];
        EXPECT_EQ(GetPrivateProfileStringA("Config", "MaxSounds", "100", buffer, sizeof buffer, path.c_str()), 2u);
        EXPECT_STREQ(buffer, "12");
    }
}

// Notepad saves "Unicode" as UTF-16 LE with a mark. Such a file, UTF-16 BE
// and UTF-8 with a mark are read as text and handed over in Windows-1252:
// a character that code page lacks becomes a near letter where Windows has
// one, else '?' (two for one beyond U+FFFF).
// Without a mark, the bytes come as they are.
TEST(ProfileString, UnicodeFilesAreReadInTheAnsiCodePage) {
    // [Config] Accent=été Euro=€5 Other=ĀＢЖ Astral=a😀b, in UTF-16 units.
    const std::u16string text = u"[Config]\r\nAccent = \u00E9t\u00E9\r\nEuro=\u20AC5\r\nOther=\u0100\uFF22\u0416\r\n"
                                u"Astral=a\U0001F600b\r\n";
    // Writes the mark for the chosen order, then each 16-bit unit. The character beyond U+FFFF is
    // already two surrogate units in the u16string, so it becomes four bytes.
    auto utf16 = [&](bool bigEndian) {
        std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (const char16_t unit : text) {
            // For U+00E9 the high byte is 0x00 and the low byte 0xE9, so little-endian writes E9
            // 00 and big-endian writes 00 E9.
            const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
            out += bigEndian ? std::string{high, low} : std::string{low, high};
        }
        return out;
    };
    // The literals are split after each hex escape ("\xAC" "5") so that a following digit or
    // letter is not read as part of the escape.
    const std::string utf8 = "[Config]\r\nAccent = \xC3\xA9t\xC3\xA9\r\nEuro=\xE2\x82\xAC" "5\r\nOther=\xC4\x80\xEF\xBC\xA2\xD0\x96"
                             "\r\nAstral=a\xF0\x9F\x98\x80" "b\r\n";
    // Expected bytes per file for each key. Only the file without a mark keeps its UTF-8 bytes
    // unchanged.
    const struct {
        const char* name;
        std::string bytes;
        const char* accent;
        const char* euro;
        const char* other;
        const char* astral;
    } files[] = {
        {"UTF-16 LE", utf16(false), "\xE9t\xE9", "\x80" "5", "AB?", "a??b"},
        {"UTF-16 BE", utf16(true), "\xE9t\xE9", "\x80" "5", "AB?", "a??b"},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + utf8, "\xE9t\xE9", "\x80" "5", "AB?", "a??b"},
        {"UTF-8 without a mark", utf8, "\xC3\xA9t\xC3\xA9", "\xE2\x82\xAC" "5", "\xC4\x80\xEF\xBC\xA2\xD0\x96",
         "a\xF0\x9F\x98\x80" "b"},
    };
    TempDir dir;
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const std::string path = dir.write("unicode.ini", file.bytes).string();
        char buffer[32];
        // The section is asked for as "config", so case-blind matching must hold after conversion
        // too.
        for (const auto& [key, expected] : {std::pair{"Accent", file.accent}, std::pair{"Euro", file.euro},
                                            std::pair{"Other", file.other}, std::pair{"Astral", file.astral}}) {
            const DWORD length = GetPrivateProfileStringA("config", key, "none", buffer, sizeof buffer, path.c_str());
            EXPECT_EQ(std::string(buffer, length), expected) << key;
        }
    }
}

// Windows looks for a file named without any folder in its own folder, which
// the host names; with a folder (even ".\") a name is relative to the
// working folder as before.
TEST(ProfileString, ABareNameIsLookedForInTheWindowsFolder) {
    TempDir dir;
    // These names differ in case from what is asked for: "Windows" is set below as "windows", and
    // "KOB.ini" is read as "kob.ini".
    dir.write("work/kob.ini", "[S]\nWhere=working folder\n");
    dir.write("Windows/KOB.ini", "[S]\nWhere=windows folder\n");
    WorkingDirectory here(dir.path() / "work");
    // Ignores the count and returns only the text, which is "default" when the file or key is not
    // found.
    auto where = [](const char* file) {
        char buffer[32];
        GetPrivateProfileStringA("S", "Where", "default", buffer, sizeof buffer, file);
        return std::string(buffer);
    };
    // Clears any Windows folder a previous test set, so the empty-folder case really starts empty.
    kob::platform::reset();
    EXPECT_EQ(kob::platform::windowsFolder(), "");
    EXPECT_EQ(where("kob.ini"), "default");  // no Windows folder: nothing there
    EXPECT_EQ(where(".\\kob.ini"), "working folder");

    kob::platform::setWindowsFolder((dir.path() / "windows").string());  // found without regard to case
    EXPECT_EQ(where("kob.ini"), "windows folder");
    // A name with a trailing dot and space still reaches the same file.
    EXPECT_EQ(where("kob.ini. "), "windows folder");
    EXPECT_EQ(where(".\\kob.ini"), "working folder");
    EXPECT_EQ(where("./kob.ini"), "working folder");
    EXPECT_EQ(where("absent.ini"), "default");
    // The integer reader resolves the bare name the same way. The key is absent, so the default
    // comes back.
    EXPECT_EQ(GetPrivateProfileIntA("S", "Missing", 7, "kob.ini"), 7u);

    kob::platform::reset();  // forgets the Windows folder
    EXPECT_EQ(where("kob.ini"), "default");
}

// A missing file, an empty name and a null name all copy the default and return its length, 3 for
// "100".
TEST(ProfileString, MissingFileGivesDefault) {
    TempDir dir;
    const std::string missing = (dir.path() / "absent.ini").string();
    char buffer[16];
    EXPECT_EQ(GetPrivateProfileStringA("Config", "MaxSounds", "100", buffer, sizeof buffer, missing.c_str()), 3u);
    EXPECT_STREQ(buffer, "100");
    EXPECT_EQ(GetPrivateProfileStringA("Config", "MaxSounds", "100", buffer, sizeof buffer, ""), 3u);
    EXPECT_STREQ(buffer, "100");
    EXPECT_EQ(GetPrivateProfileStringA("Config", "MaxSounds", "100", buffer, sizeof buffer, nullptr), 3u);
    EXPECT_STREQ(buffer, "100");
}

// A null default gives "", and trailing spaces are trimmed from a default while leading ones are
// kept. A null section, null key or empty key gives the default, not a value from the file.
TEST(ProfileString, DefaultsAreNormalised) {
    TempDir dir;
    const std::string path = dir.write("a.ini", "[Config]\nKey=value\n").string();
    struct Case {
        const char* section;
        const char* key;
        const char* defaultValue;
        const char* expected;
    };
    const Case cases[] = {
        {"Config", "Missing", nullptr, ""},
        {"Config", "Missing", "kept  ", "kept"},
        {"Config", "Missing", "  lead", "  lead"},
        {nullptr, "Key", "dflt", "dflt"},
        {"Config", nullptr, "dflt", "dflt"},
        {"Config", "", "dflt", "dflt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defaultValue ? c.defaultValue : "(null default)");
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        const DWORD count = GetPrivateProfileStringA(c.section, c.key, c.defaultValue, buffer, sizeof buffer,
                                                     path.c_str());
        EXPECT_STREQ(buffer, c.expected);
        EXPECT_EQ(count, std::strlen(c.expected));
    }
}

// A value longer than the buffer is cut to the buffer's size less one; the
// return value counts what was copied, and nothing past the buffer is written.
TEST(ProfileString, TruncatesToBufferSize) {
    // Rows for size 1 and 2 show the cut: one byte always goes to the terminator, so size 1 yields
    // "", and size 6 yields "abcde". A default is cut the same way: "xyz" at size 2 yields "x".
    TempDir dir;
    const std::string path = dir.write("long.ini", "[S]\nKey = abcdef\n").string();
    struct Case {
        const char* key;
        DWORD size;
        const char* expected;
    };
    const Case cases[] = {
        {"Key", 1, ""},         {"Key", 2, "a"},          {"Key", 6, "abcde"},     {"Key", 7, "abcdef"},
        {"Key", 32, "abcdef"},  {"Missing", 2, "x"},      {"Missing", 3, "xy"},    {"Missing", 4, "xyz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " size " + std::to_string(c.size));
        char buffer[40];
        std::memset(buffer, '#', sizeof buffer);
        const DWORD count = GetPrivateProfileStringA("S", c.key, "xyz", buffer, c.size, path.c_str());
        EXPECT_STREQ(buffer, c.expected);
        EXPECT_EQ(count, std::strlen(c.expected));
        // Every byte from index size to the end of the 40-byte array must still be '#'. ASSERT
        // stops at the first stray write and reports its index.
        for (std::size_t i = c.size; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], '#') << "written at " << i;
    }
}

// With size 0 nothing can hold even the terminator, so the call returns 0 and leaves buffer[0]
// alone. A null buffer returns 0 even with a nonzero size.
TEST(ProfileString, ZeroSizeOrNullBufferWritesNothing) {
    TempDir dir;
    const std::string path = dir.write("a.ini", "[S]\nKey=value\n").string();
    char buffer[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(GetPrivateProfileStringA("S", "Key", "d", buffer, 0, path.c_str()), 0u);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(GetPrivateProfileStringA("S", "Key", "d", nullptr, 4, path.c_str()), 0u);
}

// The file name is a Windows path, as a designer writes it in the panel.
TEST(ProfileString, FindsFileByWindowsPath) {
    // The name uses backslashes and a case ("Gauges", "KOB_VORLO.INI") unlike the one written to
    // disk; it must still resolve from the working folder.
    TempDir dir;
    dir.write("gauges/kob_vorlo.ini", "[Config]\nMaxSounds=7\n");
    WorkingDirectory here(dir.path());
    char buffer[8];
    EXPECT_EQ(GetPrivateProfileStringA("Config", "MaxSounds", "100", buffer, sizeof buffer,
                                       ".\\Gauges\\KOB_VORLO.INI"),
              1u);
    EXPECT_STREQ(buffer, "7");
}

// The last two lines end in CRLF inside an otherwise LF file, so mixed line ends must trim the
// same way.
constexpr const char* integerFile =
    "[Ints]\n"
    "Plain=42\n"
    "Negative=-1\n"
    "Plus=+7\n"
    "LeadingZeros=007\n"
    "Trailing=12abc\n"
    "Letters=abc\n"
    "Empty=\n"
    "Blank=   \n"
    "SignOnly=-\n"
    "SpaceAfterSign=- 5\n"
    "DoubleSign=--5\n"
    "Quoted=\"-3\"\n"
    "QuotedSpace=\" 8\"\n"
    "QuotedEmpty=\"\"\n"
    "Hex=0x10\n"
    "Fraction=3.9\n"
    "Comma=50,60\n"
    "Max=2147483647\n"
    "Min=-2147483648\n"
    "Huge=99999999999\n"
    "HugeNegative=-99999999999\n"
    "Padded =   15   \r\n"
    "Tabbed\t=\t-6\t\r\n";

// Decimal digits after an optional sign are read up to the first other character. A value with no
// digits gives 0, not the default. A value that is empty after trimming or quote stripping gives
// the default. "0x10" reads as hexadecimal 16. Wrap example: 99999999999 − 23 × 4294967296 =
// 1215752191.
TEST(ProfileInt, ReadsLeadingSignAndDigits) {
    TempDir dir;
    const std::string path = dir.write("ints.ini", integerFile).string();
    struct Case {
        const char* section;
        const char* key;
        INT expected;
    };
    // A nonzero default keeps a 0 result apart from a default one.
    constexpr INT dflt = 77;
    const Case cases[] = {
        {"Ints", "Plain", 42},
        {"ints", "PLAIN", 42},
        {"Ints", "Negative", -1},
        {"Ints", "Plus", 7},
        {"Ints", "LeadingZeros", 7},
        {"Ints", "Trailing", 12},
        {"Ints", "Letters", 0},
        {"Ints", "Empty", dflt},
        {"Ints", "Blank", dflt},
        {"Ints", "SignOnly", 0},
        {"Ints", "SpaceAfterSign", 0},
        {"Ints", "DoubleSign", 0},
        {"Ints", "Quoted", -3},
        {"Ints", "QuotedSpace", 8},
        {"Ints", "QuotedEmpty", dflt},
        {"Ints", "Hex", 16},
        {"Ints", "Fraction", 3},
        {"Ints", "Comma", 50},
        {"Ints", "Max", 2147483647},
        {"Ints", "Min", -2147483647 - 1},
        // Beyond 32 bits the value wraps around.
        {"Ints", "Huge", static_cast<INT>(static_cast<std::uint32_t>(99999999999ull))},
        {"Ints", "HugeNegative", static_cast<INT>(0u - static_cast<std::uint32_t>(99999999999ull))},
        {"Ints", "Padded", 15},
        {"Ints", "Tabbed", -6},
        {"Ints", "Missing", dflt},
        {"Missing", "Plain", dflt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        // The call returns an unsigned value, so -1 comes back as 0xFFFFFFFF; the cast to INT
        // recovers the sign for comparison.
        EXPECT_EQ(static_cast<INT>(GetPrivateProfileIntA(c.section, c.key, dflt, path.c_str())), c.expected);
    }
}

// The default goes back unchanged as an unsigned bit pattern, so -5 survives the round trip
// through the cast.
TEST(ProfileInt, MissingFileGivesDefaultEvenWhenNegative) {
    TempDir dir;
    const std::string missing = (dir.path() / "absent.ini").string();
    EXPECT_EQ(static_cast<INT>(GetPrivateProfileIntA("Config", "ErrorFlag", -5, missing.c_str())), -5);
    EXPECT_EQ(GetPrivateProfileIntA("Config", "ResetVolumeVar", 1, missing.c_str()), 1u);
    EXPECT_EQ(GetPrivateProfileIntA("Config", "ResetVolumeVar", 1, nullptr), 1u);
}

}  // namespace
}  // namespace kob::test
