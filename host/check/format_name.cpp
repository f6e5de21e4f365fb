/*
 * Turns a WAVEFORMATEX into the name a designer knows. A plain record is named by its tag through
 * a fixed table. An extensible record is named by the sub-format code that the buffer rules
 * extract, through the same table. When cbSize is too small or the sub-format cannot be read, only
 * the width is named.
 */
#include "host/check/format_name.h"

#include <cstdio>

#include "kob_platform/buffer_rules.h"

namespace kob::host {
namespace {

std::string bits(WORD bitsPerSample) { return std::to_string(bitsPerSample) + "-bit "; }

// The formats a designer meets inside WAV files, by their tag; PCM and float
// also by their width.
std::string tagName(DWORD tag, WORD bitsPerSample) {
    switch (tag) {
        case platform::formatTagPcm: return bits(bitsPerSample) + "PCM";
        case platform::formatTagFloat: return bits(bitsPerSample) + "float";
        case 0x0002: return "MS ADPCM";
        case 0x0006: return "A-law";
        case 0x0007: return "mu-law";
        case 0x0011: return "IMA ADPCM";
        case 0x0031: return "GSM 6.10";
        case 0x0050: return "MPEG audio (layer 1 or 2) inside a WAV";
        case 0x0055: return "MP3 inside a WAV";
        default: break;
    }
    char hex[16];
    // An unknown tag is shown in decimal and as four hex digits, so tag 353 becomes "format tag
    // 353 (0x0161)".
    std::snprintf(hex, sizeof hex, "0x%04lX", static_cast<unsigned long>(tag));
    return "format tag " + std::to_string(tag) + " (" + hex + ")";
}

}  // namespace

std::string formatName(const WAVEFORMATEX& format) {
    // cbSize is tested before subFormatCodeOf, so the sub-format is never read from a record too
    // short to hold it.
    if (format.wFormatTag != platform::formatTagExtensible) return tagName(format.wFormatTag, format.wBitsPerSample);
    if (format.cbSize < platform::extensibleExtraBytes) return bits(format.wBitsPerSample) + "extensible record";
    DWORD code = 0;
    if (!platform::subFormatCodeOf(format, code))
        return bits(format.wBitsPerSample) + "extensible record of an unknown sub-format";
    // The sub-format code goes through the same tag table, so a PCM sub-format at 24 bits reads
    // "24-bit PCM in an extensible record".
    return tagName(code, format.wBitsPerSample) + " in an extensible record";
}

}  // namespace kob::host
