/*
 * Builds a ModuleImage by running objdump and readelf as child processes and parsing their text
 * output with regexes and word splits. Both readers first fill the section table and the byte
 * blocks from objdump -h and -s. readPe then walks objdump -p once with a small state machine to
 * collect pointer size, image base, imports, exports and relocations. readElf takes the class,
 * dynamic symbols and relocations from readelf instead. The query methods read only that stored
 * state: bytes finds the block holding an address, and u32, pointer and cString build on it, with
 * pointer also checking the relocation sets.
 */
#include "module_image.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "host/process/child_process.h"

namespace kob::test {
namespace {

// Parses hexadecimal text without needing a 0x prefix. std::stoull stops at the first non-hex
// character, throws std::invalid_argument when there is no hex digit at the start, and throws
// std::out_of_range past 64 bits.
std::uint64_t hex(const std::string& text) { return std::stoull(text, nullptr, 16); }

// getline drops the final newline, so text ending in "\n" gives no trailing empty line.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Splits on any run of whitespace, so column alignment in readelf output does not matter; a blank
// line gives no words.
std::vector<std::string> wordsOf(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// Used only in error messages, in lower case with a 0x prefix: 4096 becomes "0x1000".
std::string hexText(std::uint64_t value) {
    std::ostringstream out;
    out << "0x" << std::hex << value;
    return out.str();
}

}  // namespace

// objdump -h: one line per section (index, name, size, VMA, LMA, file offset,
// alignment), then a line of its flags.
void ModuleImage::readSections(const std::string& headerDump) {
    // Groups 1, 2 and 3 capture name, size and VMA; LMA and file offset are matched but dropped.
    // The trailing 2**n alignment column anchors the match, so flag lines and headings fail it.
    static const std::regex sectionLine(
        R"(^\s*\d+\s+(\S+)\s+([0-9a-f]+)\s+([0-9a-f]+)\s+[0-9a-f]+\s+[0-9a-f]+\s+2\*\*\d+\s*$)");
    const auto lines = linesOf(headerDump);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::smatch m;
        if (!std::regex_match(lines[i], m, sectionLine)) continue;
        // start takes the VMA (m[3]) and size takes m[2], so later lookups work on load addresses,
        // not file offsets.
        Section section{m[1], hex(m[3]), hex(m[2]), false};
        // The flags line follows its section line, and code is set when it contains CODE; a
        // section line that is last in the dump keeps code false.
        if (i + 1 < lines.size()) section.code = lines[i + 1].find("CODE") != std::string::npos;
        sections_.push_back(section);
    }
    if (sections_.empty()) throw std::runtime_error(file_ + ": objdump listed no sections");
}

// objdump -s: per section a heading, then lines of an address and sixteen
// bytes in four groups; the groups take 36 columns whatever the line's length.
void ModuleImage::readContents(const std::string& contentDump) {
    // current points at the mapped vector being filled. std::map element pointers stay valid as
    // other keys are inserted, so it can be kept across lines.
    std::vector<std::uint8_t>* current = nullptr;
    // The address that the next data line must start at to extend the current block.
    std::uint64_t expected = 0;
    for (const auto& line : linesOf(contentDump)) {
        // A heading always ends the block, so each section starts its own block even when it
        // directly follows the previous one in memory.
        if (line.rfind("Contents of section ", 0) == 0) {
            current = nullptr;
            continue;
        }
        // Data lines begin with a space; the file heading and blank lines are skipped.
        if (line.size() < 2 || line[0] != ' ') continue;
        const std::size_t addressEnd = line.find(' ', 1);
        if (addressEnd == std::string::npos) continue;
        const std::uint64_t address = hex(line.substr(1, addressEnd - 1));
        std::string digits;
        // The 36 columns after the address hold the four hex groups (32 digits plus 4 spaces), so
        // the ASCII column that follows never reaches digits. A short last line simply yields
        // fewer digits.
        for (char c : line.substr(addressEnd, 36))
            if (c != ' ') digits += c;
        // A new block opens after a heading or at a gap. For example, a line at 0x1000 with 16
        // bytes sets expected to 0x1010; a following line at 0x1020 then opens contents_[0x1020].
        if (!current || address != expected) {
            current = &contents_[address];
            expected = address;
        }
        // Each pair of digits becomes one byte; a leftover odd digit is ignored.
        for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
            current->push_back(static_cast<std::uint8_t>(hex(digits.substr(i, 2))));
        expected += digits.size() / 2;
    }
}

// Sections and contents come first. Then one pass over objdump -p collects raw values, and exports
// and relocations are resolved against ImageBase only after the loop, so the order of parts in the
// dump does not matter for them.
ModuleImage ModuleImage::readPe(const std::filesystem::path& file, const std::string& objdump) {
    ModuleImage image;
    image.file_ = file.string();
    image.readSections(process::childOutput({objdump, "-h", image.file_}));
    image.readContents(process::childOutput({objdump, "-s", image.file_}));

    // In the PE optional header, 010b marks PE32 (4-byte pointers) and 020b marks PE32+ (8-byte
    // pointers).
    static const std::regex magic(R"(^Magic\s+(010b|020b)\b.*)");
    static const std::regex imageBase(R"(^ImageBase\s+([0-9a-f]+)\s*$)");
    static const std::regex dllName(R"(^\s*DLL Name: (\S+)\s*$)");
    // Captures the ordinal index and the RVA of one Export Address Table entry.
    static const std::regex exportAddress(R"(^\s*\[\s*(\d+)\] \+base\[\s*\d+\]\s+([0-9a-f]+) Export RVA\s*$)");
    static const std::regex exportName(R"(^\s*\[\s*(\d+)\] (\S+)\s*$)");
    // objdump -p lists each import as its hint table address, its hint or
    // ordinal, and its name; an import by ordinal has no name.
    static const std::regex importedName(R"(^\s+[0-9a-f]+\s+(\d+)\s+(\S+)\s*$)");
    static const std::regex importedOrdinal(R"(^\s+[0-9a-f]+\s+(\d+)\s*$)");
    // Captures the relocated RVA in brackets and the relocation type; other types never match.
    static const std::regex relocation(R"(^\s*reloc\s+\d+\s+offset\s+[0-9a-f]+\s+\[([0-9a-f]+)\]\s+(HIGHLOW|DIR64)\s*$)");

    std::uint64_t base = 0;
    std::map<std::string, std::uint64_t> exportRvas;  // by ordinal index, as text
    std::map<std::string, std::string> exportOrdinals;  // name to ordinal index
    // Records which table the current line belongs to, because the loose import and export entry
    // patterns are only trusted inside their own table.
    enum class Part { Other, Imports, ExportAddresses, ExportNames } part = Part::Other;
    std::set<std::string>* importsOfLibrary = nullptr;
    std::vector<std::uint64_t> relocationRvas;
    for (const auto& line : linesOf(process::childOutput({objdump, "-p", image.file_}))) {
        std::smatch m;
        // The import part runs from its heading to the next line that starts at column 0. Indented
        // DLL and entry lines keep it open, and leaving it drops the current library, so later
        // lines cannot add imports.
        if (line.rfind("The Import Tables", 0) == 0) {
            part = Part::Imports;
        } else if (part == Part::Imports && !line.empty() && !std::isspace(static_cast<unsigned char>(line[0]))) {
            part = Part::Other;  // the next part of the dump
            importsOfLibrary = nullptr;
        }
        if (line.rfind("Export Address Table -- ", 0) == 0) {
            part = Part::ExportAddresses;
        } else if (line.rfind("[Ordinal/Name Pointer] Table", 0) == 0) {
            part = Part::ExportNames;
        } else if (line.empty()) {
            if (part == Part::ExportNames) part = Part::Other;
        } else if (std::regex_match(line, m, magic)) {
            image.pointerSize_ = m[1] == "010b" ? 4 : 8;
        } else if (std::regex_match(line, m, imageBase)) {
            base = hex(m[1]);
        } else if (std::regex_match(line, m, dllName)) {
            // importedLibraries_ keeps the dump's spelling and order. importedFunctions_ is keyed
            // by the lower-cased name, so KERNEL32.dll and kernel32.dll share one set.
            image.importedLibraries_.push_back(m[1]);
            std::string library = m[1];
            for (char& c : library) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            importsOfLibrary = &image.importedFunctions_[library];
        } else if (part == Part::Imports && importsOfLibrary && std::regex_match(line, m, importedName)) {
            importsOfLibrary->insert(m[2]);
        } else if (part == Part::Imports && importsOfLibrary && std::regex_match(line, m, importedOrdinal)) {
            importsOfLibrary->insert("#" + m[1].str());
        } else if (part == Part::ExportAddresses && std::regex_match(line, m, exportAddress)) {
            exportRvas[m[1]] = hex(m[2]);
        } else if (part == Part::ExportNames && std::regex_match(line, m, exportName)) {
            exportOrdinals[m[2]] = m[1];
        } else if (std::regex_match(line, m, relocation)) {
            // Keeps HIGHLOW entries when pointers are 4 bytes and DIR64 entries otherwise, judged
            // by pointerSize_ as known at that line. While it is still 0, only DIR64 passes.
            if ((m[2] == "HIGHLOW") == (image.pointerSize_ == 4)) relocationRvas.push_back(hex(m[1]));
        }
    }
    if (image.pointerSize_ == 0) throw std::runtime_error(image.file_ + ": objdump shows no PE optional header");
    // Joins names to addresses through the ordinal index text. For example, Foo at index "3",
    // entry [3] at RVA 0x1200 and ImageBase 0x10000000 give 0x10001200. A name with no address
    // entry throws, and address entries with no name are dropped.
    for (const auto& [name, ordinal] : exportOrdinals) {
        auto rva = exportRvas.find(ordinal);
        if (rva == exportRvas.end())
            throw std::runtime_error(image.file_ + ": export " + name + " has no address");
        image.exports_[name] = base + rva->second;
    }
    // Stored as absolute addresses at the preferred base, the same addresses that pointer() is
    // called with. No relocationValues_ are set for PE.
    for (auto rva : relocationRvas) image.relocatedPointers_.insert(base + rva);
    return image;
}

// Unlike readPe, no base is added: symbol values and relocation offsets are used exactly as
// readelf prints them.
ModuleImage ModuleImage::readElf(const std::filesystem::path& file, const std::string& objdump,
                                 const std::string& readelf) {
    ModuleImage image;
    image.file_ = file.string();
    image.readSections(process::childOutput({objdump, "-h", image.file_}));
    image.readContents(process::childOutput({objdump, "-s", image.file_}));

    const std::string header = process::childOutput({readelf, "-h", image.file_});
    // The ELF class is found by searching the header text; ELF64 is checked first.
    if (header.find("ELF64") != std::string::npos)
        image.pointerSize_ = 8;
    else if (header.find("ELF32") != std::string::npos)
        image.pointerSize_ = 4;
    else
        throw std::runtime_error(image.file_ + ": readelf shows no ELF class");

    // Num: Value Size Type Bind Vis Ndx Name; defined global symbols are the exports.
    for (const auto& line : linesOf(process::childOutput({readelf, "--dyn-syms", "-W", image.file_}))) {
        const auto words = wordsOf(line);
        // Data rows have at least eight words and an index ending in ':'. The heading row also
        // ends in ':', so its "Ndx" is what excludes it, and UND rows are undefined symbols.
        if (words.size() < 8 || words[0].back() != ':' || words[6] == "UND" || words[6] == "Ndx") continue;
        if (words[4] != "GLOBAL" && words[4] != "WEAK") continue;
        // Strips the symbol version, so "foo@@VER_1" becomes "foo"; a later row with the same name
        // overwrites the earlier address.
        std::string name = words[7].substr(0, words[7].find('@'));
        image.exports_[name] = hex(words[1]);
    }
    // Offset Info Type [Symbol value, Symbol name +] Addend.
    for (const auto& line : linesOf(process::childOutput({readelf, "-r", "-W", image.file_}))) {
        const auto words = wordsOf(line);
        if (words.size() < 4) continue;
        // For RELATIVE rows the target is the addend, which is the last word.
        if (words[2] == "R_X86_64_RELATIVE" || words[2] == "R_386_RELATIVE") {
            const std::uint64_t at = hex(words[0]);
            image.relocatedPointers_.insert(at);
            image.relocationValues_[at] = hex(words.back());
        } else if (words[2] == "R_X86_64_64" && words.size() >= 7) {
            // For R_X86_64_64 the value is symbol value (fourth word) plus addend (last word).
            // With the "+" between them such a row has seven words, hence the size check.
            const std::uint64_t at = hex(words[0]);
            image.relocatedPointers_.insert(at);
            image.relocationValues_[at] = hex(words[3]) + hex(words.back());
        }
    }
    return image;
}

// exports_ is a std::map, so the names come out sorted.
std::vector<std::string> ModuleImage::exportNames() const {
    std::vector<std::string> names;
    for (const auto& entry : exports_) names.push_back(entry.first);
    return names;
}

std::uint64_t ModuleImage::exportAddress(const std::string& name) const {
    auto found = exports_.find(name);
    if (found == exports_.end()) throw std::runtime_error(file_ + ": no export " + name);
    return found->second;
}

// Linear scan over half-open ranges [start, start+size); the first matching section wins.
const ModuleImage::Section* ModuleImage::sectionAt(std::uint64_t address) const {
    for (const auto& section : sections_)
        if (address >= section.start && address < section.start + section.size) return &section;
    return nullptr;
}

bool ModuleImage::contains(std::uint64_t address) const { return sectionAt(address) != nullptr; }

bool ModuleImage::isCode(std::uint64_t address) const {
    const Section* section = sectionAt(address);
    return section && section->code;
}

// upper_bound finds the first block starting after address, so the block before it is the only
// candidate. With blocks at 0x1000 (32 bytes) and 0x2000, address 0x1010 gives offset 0x10: 16
// bytes fit, 17 throw. A read never crosses into the next block, even when the blocks are
// adjacent.
std::vector<std::uint8_t> ModuleImage::bytes(std::uint64_t address, std::size_t size) const {
    auto block = contents_.upper_bound(address);
    if (block == contents_.begin())
        throw std::runtime_error(file_ + ": no contents at " + hexText(address));
    --block;
    const std::uint64_t offset = address - block->first;
    if (offset + size > block->second.size())
        throw std::runtime_error(file_ + ": no contents for " + std::to_string(size) + " bytes at " +
                                 hexText(address));
    return {block->second.begin() + static_cast<std::ptrdiff_t>(offset),
            block->second.begin() + static_cast<std::ptrdiff_t>(offset + size)};
}

std::uint32_t ModuleImage::u32(std::uint64_t address) const {
    const auto b = bytes(address, 4);
    // Little-endian. b[3] is widened first because shifting a promoted int by 24 can reach its
    // sign bit.
    return static_cast<std::uint32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24);
}

std::uint64_t ModuleImage::pointer(std::uint64_t address) const {
    const auto b = bytes(address, pointerSize_);
    std::uint64_t stored = 0;
    // Assembles little-endian bytes from the highest down, using 4 or 8 bytes by pointerSize_.
    for (std::size_t i = pointerSize_; i-- > 0;) stored = stored << 8 | b[i];
    if (!relocatedPointers_.contains(address)) {
        if (stored != 0)
            throw std::runtime_error(file_ + ": the pointer at " + hexText(address) + " (" + hexText(stored) +
                                     ") has no relocation");
        return 0;
    }
    // PE pointers have no relocationValues_ entry, so they return the stored bytes, which already
    // assume the preferred base. ELF RELATIVE and R_X86_64_64 sites return the computed value
    // instead.
    auto value = relocationValues_.find(address);
    return value != relocationValues_.end() ? value->second : stored;
}

// Reads one byte at a time through bytes(), so a string with no NUL before its block ends throws.
std::string ModuleImage::cString(std::uint64_t address) const {
    std::string text;
    for (;; ++address) {
        const auto b = bytes(address, 1);
        if (b[0] == 0) return text;
        text += static_cast<char>(b[0]);
    }
}

}  // namespace kob::test
