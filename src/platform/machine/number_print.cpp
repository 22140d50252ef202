// The number format of the console: " 7", "-.5", " 33.33333", " 1.677722E+07".
#include <cmath>
#include <cstdlib>

#include "platform/console.h"
#include "platform/machine/decimal.h"

namespace con {

namespace {
constexpr int DIGITS = 7;  // significant digits of a single-precision number
}

std::string numberText(float value) {
    if (std::isnan(value)) return " NaN";
    // An overflowed result saturates, as the console's arithmetic did: the text stays a number.
    if (std::isinf(value)) return value < 0 ? "-3.402823E+38" : " 3.402823E+38";

    char out[24];
    int n = 0;
    out[n++] = std::signbit(value) && value != 0 ? '-' : ' ';
    if (value == 0) {
        out[n++] = '0';
        return std::string(out, static_cast<std::size_t>(n));
    }

    // [kept: numbers-correctly-rounded]
    // Correctly rounded to seven significant digits.
    const decimal::Digits rounded = decimal::rounded(std::fabs(value), DIGITS);
    const char* digits = rounded.digits;  // no trailing zeros
    const int count = rounded.count;
    const int exponent = rounded.exponent;

    // Fixed form below 1E+07 while at most seven digits follow the point.
    const bool fixed = exponent < DIGITS && (exponent >= 0 || count - exponent - 1 <= DIGITS);
    if (fixed && exponent >= 0) {
        for (int i = 0; i <= exponent; ++i) out[n++] = i < count ? digits[i] : '0';
        if (count > exponent + 1) {
            out[n++] = '.';
            for (int i = exponent + 1; i < count; ++i) out[n++] = digits[i];
        }
    } else if (fixed) {
        out[n++] = '.';
        for (int i = 1; i < -exponent; ++i) out[n++] = '0';
        for (int i = 0; i < count; ++i) out[n++] = digits[i];
    } else {
        out[n++] = digits[0];
        if (count > 1) {
            out[n++] = '.';
            for (int i = 1; i < count; ++i) out[n++] = digits[i];
        }
        out[n++] = 'E';
        out[n++] = exponent < 0 ? '-' : '+';
        const int e = std::abs(exponent);
        out[n++] = static_cast<char>('0' + e / 10);
        out[n++] = static_cast<char>('0' + e % 10);
    }
    return std::string(out, static_cast<std::size_t>(n));
}

std::string shortestNumberText(float value) { return decimal::shortestText(value); }

}  // namespace con
