// The slot names and the integer reading of config_rules.h; the decimal
// reading is in leading_decimal.cpp.
#include "config/config_rules.h"

#include <cctype>
#include <cstring>

namespace kob {

// Digits are produced least significant first, padded with zeros up to slotIndexDigits, then
// copied in reverse after the prefix. The suffix is copied with its terminator.
void indexedName(char (&name)[indexedNameSize], const char* prefix, int index, const char* suffix) {
    char digits[12];
    std::size_t count = 0;
    unsigned value = static_cast<unsigned>(index);
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count < slotIndexDigits) digits[count++] = '0';
    std::size_t length = std::strlen(prefix);
    std::memcpy(name, prefix, length);
    while (count > 0) name[length++] = digits[--count];
    std::memcpy(name + length, suffix, std::strlen(suffix) + 1);
}

// Skips leading whitespace, takes an optional sign, then digits. The count covers everything
// consumed, or is 0 when no digit follows. For example, " -12x" gives -12 and 4.
LeadingInteger readLeadingInteger(const char* text) {
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    const char* digits = p;
    long long value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        value = value * 10 + (*p - '0');
        // Capping at 2^31 keeps -2147483648 exact after negation, while "3000000000" is then
        // clamped to 2147483647.
        if (value > 0x80000000LL) value = 0x80000000LL;  // saturate; the callers bound it anyway
    }
    value = negative ? -value : value;
    if (value > 0x7FFFFFFFLL) value = 0x7FFFFFFFLL;
    return {static_cast<int>(value), p != digits ? static_cast<std::size_t>(p - text) : 0};
}

}  // namespace kob
