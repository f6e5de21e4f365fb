// readLeadingDecimal: a decimal text to the nearest double, ties to even,
// as a correctly rounding strtod gives it, in the module's own code. The C
// runtime's converters either round less exactly (msvcrt's strtod on older
// systems) or bring the C runtime's locale and lock machinery into the DLL
// (mingw-w64's own), and the number here is always written with a '.'.
//
// The digits become an exact integer D and a power of ten E; D * 10^E is
// divided out in big integers to 55-57 bits and a remainder, then rounded once
// to the 53 bits of a double (fewer for subnormals) and assembled bit by bit,
// so the x87 unit's precision and rounding settings play no part.
#include <bit>
#include <cctype>
#include <cstdint>
#include <cstring>

#include "config/config_rules.h"

namespace kob {
namespace {

// Past this many significant digits only whether any further digit is non-zero
// matters: every double and every midpoint between two doubles has at most 767
// significant digits, so the kept digits and a trailing 1 for "more, not all
// zero" fall between the same midpoints as the full text.
constexpr int maxDigits = 800;

// Beyond these bounds of digit count plus exponent the value overflows
// (>= 10^310) or is below half the smallest subnormal (< 10^-330).
constexpr long long overflowPower = 310;
constexpr long long underflowPower = -330;

// D < 10^801 and 10^1131 need 3758 bits; the division shifts by 57 more.
class BigInteger {
public:
    static constexpr int maxLimbs = 136;

    explicit BigInteger(std::uint32_t value = 0) {
        limbs_[0] = value;
        size_ = value != 0 ? 1 : 0;
    }

    void multiplyAdd(std::uint32_t factor, std::uint32_t addend) {
        std::uint64_t carry = addend;
        for (int i = 0; i < size_; ++i) {
            const std::uint64_t product = std::uint64_t{limbs_[i]} * factor + carry;
            limbs_[i] = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) limbs_[size_++] = static_cast<std::uint32_t>(carry);
    }

    void multiplyByPowerOfTen(long long power) {
        for (; power >= 9; power -= 9) multiplyAdd(1000000000u, 0);
        std::uint32_t rest = 1;
        for (; power > 0; --power) rest *= 10;
        multiplyAdd(rest, 0);
    }

    int bitLength() const {
        if (size_ == 0) return 0;
        return (size_ - 1) * 32 + static_cast<int>(std::bit_width(limbs_[size_ - 1]));
    }

    void shiftLeft(int bits) {
        if (size_ == 0 || bits == 0) return;
        const int limbShift = bits / 32;
        const int bitShift = bits % 32;
        int newSize = size_ + limbShift + 1;
        for (int i = newSize - 1; i >= limbShift; --i) {
            const int from = i - limbShift;
            std::uint64_t value = from < size_ ? limbs_[from] : 0;
            value <<= bitShift;
            if (bitShift != 0 && from >= 1 && from - 1 < size_) value |= limbs_[from - 1] >> (32 - bitShift);
            limbs_[i] = static_cast<std::uint32_t>(value);
        }
        for (int i = 0; i < limbShift; ++i) limbs_[i] = 0;
        while (newSize > 0 && limbs_[newSize - 1] == 0) --newSize;
        size_ = newSize;
    }

    void shiftRightOne() {
        for (int i = 0; i < size_; ++i) {
            std::uint32_t high = i + 1 < size_ ? limbs_[i + 1] : 0;
            limbs_[i] = limbs_[i] >> 1 | high << 31;
        }
        while (size_ > 0 && limbs_[size_ - 1] == 0) --size_;
    }

    friend int compare(const BigInteger& a, const BigInteger& b) {
        if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
        for (int i = a.size_ - 1; i >= 0; --i)
            if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
        return 0;
    }

    // *this -= smaller, which is not greater.
    void subtract(const BigInteger& smaller) {
        std::int64_t borrow = 0;
        for (int i = 0; i < size_; ++i) {
            std::int64_t difference = std::int64_t{limbs_[i]} - borrow - (i < smaller.size_ ? smaller.limbs_[i] : 0);
            borrow = difference < 0 ? 1 : 0;
            limbs_[i] = static_cast<std::uint32_t>(difference + (borrow << 32));
        }
        while (size_ > 0 && limbs_[size_ - 1] == 0) --size_;
    }

    bool isZero() const { return size_ == 0; }

private:
    std::uint32_t limbs_[maxLimbs + 1] = {};
    int size_ = 0;
};

double fromBits(bool negative, std::uint64_t magnitude) {
    return std::bit_cast<double>(magnitude | (negative ? std::uint64_t{1} << 63 : 0));
}

constexpr std::uint64_t infinityBits = std::uint64_t{0x7FF} << 52;

// digits[0..count) (count >= 1, digits[0] != 0) times 10^power, rounded.
double roundToDouble(bool negative, const unsigned char* digits, int count, long long power) {
    if (count + power > overflowPower) return fromBits(negative, infinityBits);
    if (count + power < underflowPower) return fromBits(negative, 0);

    BigInteger numerator;
    for (int i = 0; i < count; ++i) numerator.multiplyAdd(10, digits[i]);
    BigInteger denominator(1);
    if (power >= 0)
        numerator.multiplyByPowerOfTen(power);
    else
        denominator.multiplyByPowerOfTen(-power);

    // numerator * 2^shift / denominator lies in (2^55, 2^57).
    const int shift = 56 - (numerator.bitLength() - denominator.bitLength());
    if (shift > 0)
        numerator.shiftLeft(shift);
    else
        denominator.shiftLeft(-shift);
    std::uint64_t quotient = 0;
    denominator.shiftLeft(57);
    for (int bit = 56; bit >= 0; --bit) {
        denominator.shiftRightOne();
        if (compare(numerator, denominator) >= 0) {
            numerator.subtract(denominator);
            quotient |= std::uint64_t{1} << bit;
        }
    }
    const bool inexact = !numerator.isZero();

    // The value is (quotient + a fraction) * 2^-shift. Keep 53 bits, or as
    // many as reach down to the smallest subnormal's 2^-1074.
    const int length = static_cast<int>(std::bit_width(quotient));
    const int normalDrop = length - 53;
    const int subnormalDrop = shift - 1074;
    const int drop = normalDrop > subnormalDrop ? normalDrop : subnormalDrop;
    if (drop > length) return fromBits(negative, 0);  // below half the smallest subnormal
    std::uint64_t mantissa = quotient >> drop;
    const std::uint64_t rest = quotient & ((std::uint64_t{1} << drop) - 1);
    const std::uint64_t half = std::uint64_t{1} << (drop - 1);
    if (rest > half || (rest == half && (inexact || (mantissa & 1) != 0))) ++mantissa;
    long long exponent = static_cast<long long>(drop) - shift;  // of the mantissa's last bit
    if (mantissa == std::uint64_t{1} << 53) {
        mantissa >>= 1;
        ++exponent;
    }
    constexpr std::uint64_t hiddenBit = std::uint64_t{1} << 52;
    if (mantissa < hiddenBit) return fromBits(negative, mantissa);  // subnormal, exponent -1074
    const long long biased = exponent + 1075;
    if (biased >= 0x7FF) return fromBits(negative, infinityBits);
    return fromBits(negative, static_cast<std::uint64_t>(biased) << 52 | (mantissa - hiddenBit));
}

}  // namespace

LeadingDecimal readLeadingDecimal(const char* text) {
    // Only the plain decimal form counts; "inf", "nan" and hex are not numbers here.
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';

    unsigned char digits[maxDigits + 1];
    int count = 0;
    long long power = 0;  // the value is digits * 10^power
    bool droppedNonZero = false;
    std::size_t seen = 0;
    auto take = [&](int digit, bool fraction) {
        ++seen;
        if (count == 0 && digit == 0) {
            if (fraction) --power;  // a leading zero only moves the point
        } else if (count < maxDigits) {
            digits[count++] = static_cast<unsigned char>(digit);
            if (fraction) --power;
        } else {
            if (!fraction) ++power;
            droppedNonZero = droppedNonZero || digit != 0;
        }
    };
    while (std::isdigit(static_cast<unsigned char>(*p))) take(*p++ - '0', false);
    if (*p == '.') {
        ++p;
        while (std::isdigit(static_cast<unsigned char>(*p))) take(*p++ - '0', true);
    }
    if (seen == 0) return {};
    if (*p == 'e' || *p == 'E') {
        const char* exponent = p + 1;
        bool negativeExponent = false;
        if (*exponent == '+' || *exponent == '-') negativeExponent = *exponent++ == '-';
        // Without a digit the 'e' is not part of the number.
        if (std::isdigit(static_cast<unsigned char>(*exponent))) {
            long long value = 0;
            // Past a billion the result is infinite or zero whatever the digits.
            for (; std::isdigit(static_cast<unsigned char>(*exponent)); ++exponent)
                if (value < 1000000000) value = value * 10 + (*exponent - '0');
            power += negativeExponent ? -value : value;
        }
    }
    if (count == 0) return {negative ? -0.0 : 0.0, true};
    if (droppedNonZero) {
        digits[count++] = 1;
        --power;
    }
    return {roundToDouble(negative, digits, count, power), true};
}

double parseLeadingDecimal(const char* text) { return readLeadingDecimal(text).value; }

}  // namespace kob
