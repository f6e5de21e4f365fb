// Where things are in an INI file: its sections and keys with their line
// numbers, read by the same line rules as the profile functions (white space
// trimmed, ';' marks nothing, a line starting with '[' and holding a ']'
// starts a section named up to the last ']', a key is the text before the
// first '=', names compared without regard to ASCII case), and how the file
// is encoded. The values the module gets come from the profile functions
// themselves; this is only for pointing at lines.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kob::host {

struct IniKey {
    std::string name;   // as written, trimmed
    std::string value;  // trimmed, quotes not removed
    std::size_t line = 0;
};

struct IniSection {
    std::string name;  // as written, trimmed
    std::size_t line = 0;
    std::vector<IniKey> keys;
};

// How the file is written, as the profile functions tell by its first bytes.
enum class IniEncoding {
    Bytes,         // no byte-order mark: each byte a character of the ANSI code page
    Utf8WithMark,  // EF BB BF
    Utf16Le,       // FF FE: what Notepad saves as "Unicode"
    Utf16Be,       // FE FF
};

// "UTF-16 LE" and so on; empty for Bytes.
std::string_view encodingName(IniEncoding encoding);

struct IniText {
    std::vector<IniSection> sections;  // in file order, repeats included
    IniEncoding encoding = IniEncoding::Bytes;
    // The first line holding a character beyond ASCII (a byte-order mark
    // aside) and that line's text as UTF-8; 0 when there is none.
    std::size_t firstNonAsciiLine = 0;
    std::string firstNonAsciiText;
    // Lines that start with a byte-order mark past the file's start, where
    // files were joined: the mark is text there.
    std::vector<std::size_t> markLines;

    // The first section of that name: the only one the profile functions read.
    const IniSection* section(std::string_view name) const;
    // The first key of that name in the first section of that name.
    const IniKey* key(std::string_view section, std::string_view key) const;
};

// The file's bytes: UTF-16 (with its mark) is decoded, names and values are
// kept as UTF-8.
IniText parseIniText(std::string_view bytes);
// Nothing when the file cannot be read.
std::optional<IniText> readIniText(const std::filesystem::path& file);

bool equalNoCase(std::string_view a, std::string_view b);

}  // namespace kob::host
