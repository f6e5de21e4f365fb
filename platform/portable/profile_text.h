// The text of a profile file as the 8-bit ("A") profile calls see it.
#pragma once

#include <string>

namespace kob::platform {

// A file that starts with a byte order mark (UTF-16 little or big endian,
// or UTF-8) is decoded and handed over in the ANSI code page, as Windows
// converts a Unicode file's text for the calls that take and give 8-bit
// strings: the portable platform's ANSI code page is Windows-1252, a
// character it lacks becomes a near letter or sign where Windows has one
// (A with macron: 'A') and '?' otherwise, one per UTF-16 unit (so two for a
// character beyond U+FFFF). A file without a mark is taken byte for byte.
std::string ansiTextOf(const std::string& bytes);

}  // namespace kob::platform
