#include "platform/machine/decimal.h"

#include <fast_float/fast_float.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace con::decimal {
namespace {

// The exact decimal digits of a positive finite float, without leading zeros, and the
// power of ten of the first one. A float is m times 2 to the e with m below 2^24 and e from -149
// to 104, so at most 112 digits: m times 5^-e (shifted by e places) or m times 2^e.
struct Exact {
    char digits[120];
    int count = 0;
    int exponent = 0;
};

Exact exactDigits(float magnitude) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int field = static_cast<int>((bits >> 23) & 0xFF);
    std::uint32_t m = bits & 0x7FFFFF;
    int e = -149;
    if (field != 0) {
        m |= 0x800000;
        e = field - 150;
    }

    // Little-endian limbs of nine decimal digits.
    constexpr std::uint64_t BASE = 1000000000;
    std::uint64_t limbs[16] = {m % BASE, m / BASE};
    int used = m >= BASE ? 2 : 1;
    auto multiply = [&](std::uint64_t factor) {
        std::uint64_t carry = 0;
        for (int i = 0; i < used; ++i) {
            const std::uint64_t product = limbs[i] * factor + carry;
            limbs[i] = product % BASE;
            carry = product / BASE;
        }
        while (carry != 0) {
            limbs[used++] = carry % BASE;
            carry /= BASE;
        }
    };
    // Factors below 2^31 keep a limb times a factor within 64 bits.
    for (int left = e; left > 0; left -= 30) multiply(std::uint64_t{1} << (left < 30 ? left : 30));
    for (int left = -e; left > 0; left -= 13) {
        std::uint64_t power = 1;
        for (int i = 0; i < (left < 13 ? left : 13); ++i) power *= 5;
        multiply(power);
    }

    Exact x;
    char top[12];
    int topCount = 0;
    for (std::uint64_t v = limbs[used - 1]; v != 0; v /= 10)
        top[topCount++] = static_cast<char>('0' + v % 10);
    while (topCount > 0) x.digits[x.count++] = top[--topCount];
    for (int i = used - 2; i >= 0; --i) {
        std::uint64_t v = limbs[i];
        for (int d = 8; d >= 0; --d) {
            x.digits[x.count + d] = static_cast<char>('0' + v % 10);
            v /= 10;
        }
        x.count += 9;
    }
    // The value is the digits times ten to the min(e, 0).
    x.exponent = x.count - 1 + (e < 0 ? e : 0);
    return x;
}

void dropTrailingZeros(Digits& d) {
    while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
}

// The first `count` digits, and the same plus one in the last place.
Digits truncated(const Exact& x, int count) {
    Digits d;
    d.count = count < x.count ? count : x.count;
    std::memcpy(d.digits, x.digits, static_cast<std::size_t>(d.count));
    d.exponent = x.exponent;
    return d;
}

Digits nextUp(Digits d) {
    int i = d.count - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i >= 0) {
        ++d.digits[i];
    } else {
        d.digits[0] = '1';
        d.count = 1;
        ++d.exponent;
    }
    return d;
}

// Whether the digits after the first `count` are more than half a unit of the last kept one,
// or exactly half with an odd last digit.
bool roundsUp(const Exact& x, int count) {
    if (x.count <= count) return false;
    const char first = x.digits[count];
    if (first != '5') return first > '5';
    for (int i = count + 1; i < x.count; ++i)
        if (x.digits[i] != '0') return true;
    return (x.digits[count - 1] - '0') % 2 == 1;
}

Digits roundedFrom(const Exact& x, int count) {
    Digits d = truncated(x, count);
    if (roundsUp(x, count)) d = nextUp(d);
    dropTrailingZeros(d);
    return d;
}

bool readsBackAs(const Digits& d, float magnitude) {
    char text[32];
    int n = 0;
    for (int i = 0; i < d.count; ++i) text[n++] = d.digits[i];
    text[n++] = 'e';
    n += std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), "%d",
                       d.exponent - (d.count - 1));
    float value = 0;
    fast_float::from_chars(text, text + n, value);
    return value == magnitude;
}

std::string exponentText(int exponent) {
    std::string text(1, exponent < 0 ? '-' : '+');
    const int e = exponent < 0 ? -exponent : exponent;
    if (e < 10) text += '0';
    text += std::to_string(e);
    return text;
}

Read readAs(std::string_view text, bool single) {
    Read result;
    const char* begin = text.data();
    const char* end = begin + text.size();
    bool nonzeroDigit = false;
    for (const char c : text) {
        if (c == 'e' || c == 'E') break;
        if (c >= '1' && c <= '9') nonzeroDigit = true;
    }
    if (single) {
        float value = 0;
        fast_float::from_chars(begin, end, value);
        result.value = static_cast<double>(value);
    } else {
        fast_float::from_chars(begin, end, result.value);
    }
    if (std::isinf(result.value) || (result.value == 0 && nonzeroDigit)) {
        result.value = 0;
        result.outOfRange = true;
    }
    return result;
}

}  // namespace

Digits rounded(float magnitude, int significant) {
    return roundedFrom(exactDigits(magnitude), significant);
}

Digits shortest(float magnitude) {
    const Exact x = exactDigits(magnitude);
    for (int count = 1; count < 9; ++count) {
        if (x.count <= count) return roundedFrom(x, count);
        // The nearer of the two candidates first; the farther one may still read back when the
        // gap below the value is narrower than the gap above (at a power of two).
        const Digits down = truncated(x, count), up = nextUp(down);
        const bool upNearer = roundsUp(x, count);
        Digits nearer = upNearer ? up : down, farther = upNearer ? down : up;
        dropTrailingZeros(nearer);
        dropTrailingZeros(farther);
        if (readsBackAs(nearer, magnitude)) return nearer;
        if (readsBackAs(farther, magnitude)) return farther;
    }
    return roundedFrom(x, 9);  // nine digits always read back
}

std::string shortestText(float value) {
    std::string text = std::signbit(value) ? "-" : "";
    if (std::isnan(value)) return text + "nan";
    if (std::isinf(value)) return text + "inf";
    if (value == 0) return text + "0";
    const float magnitude = std::fabs(value);
    const Digits d = shortest(magnitude);
    const int x = d.exponent;

    std::string scientific(1, d.digits[0]);
    if (d.count > 1)
        scientific += '.' + std::string(d.digits + 1, static_cast<std::size_t>(d.count - 1));
    scientific += 'e' + exponentText(x);

    std::string fixed;
    if (x < 0) {
        fixed = "0." + std::string(static_cast<std::size_t>(-x - 1), '0') +
            std::string(d.digits, static_cast<std::size_t>(d.count));
    } else if (d.count > x + 1) {
        fixed = std::string(d.digits, static_cast<std::size_t>(x + 1)) + '.' +
            std::string(d.digits + x + 1, static_cast<std::size_t>(d.count - x - 1));
    } else {
        // A whole number in fixed form is written exactly, as printf's %.0f would write it:
        // 123456790528, not the 123456790000 that reads back as the same value.
        const Exact exact = exactDigits(magnitude);
        fixed = std::string(exact.digits,
                            static_cast<std::size_t>(exact.count < x + 1 ? exact.count : x + 1));
        fixed.resize(static_cast<std::size_t>(x + 1), '0');
    }
    return text + (fixed.size() <= scientific.size() ? fixed : scientific);
}

Read readFloat(std::string_view text) { return readAs(text, true); }
Read readDouble(std::string_view text) { return readAs(text, false); }

}  // namespace con::decimal
