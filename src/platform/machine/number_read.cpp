#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/console.h"
#include "platform/machine/number_scan.h"

namespace con {
namespace io {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexDigit(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

ScannedNumber scanNumber(std::string_view text) {
    ScannedNumber result;
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    result.end = i;

    // "&H1F": a 16-bit integer, so &HFFFF is -1; further digits shift the older ones out.
    if (i + 1 < text.size() && text[i] == '&' && (text[i + 1] == 'H' || text[i + 1] == 'h')) {
        std::size_t j = i + 2;
        unsigned bits = 0;
        while (j < text.size() && hexDigit(text[j]) >= 0)
            bits = ((bits << 4) | hexDigit(text[j++])) & 0xFFFF;
        if (j == i + 2) return result;
        result.value = static_cast<float>(static_cast<std::int16_t>(bits));
        result.end = j;
        result.found = true;
        return result;
    }

    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::string digits;  // mantissa for from_chars: "123.45"
    std::size_t mantissaDigits = 0;
    while (i < text.size() && isDigit(text[i])) {
        digits += text[i++];
        ++mantissaDigits;
    }
    if (i < text.size() && text[i] == '.') {
        digits += text[i++];
        while (i < text.size() && isDigit(text[i])) {
            digits += text[i++];
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0) return result;
    result.end = i;
    result.found = true;

    long exponent = 0;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        std::size_t j = i + 1;
        bool negativeExponent = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            negativeExponent = text[j++] == '-';
        std::size_t firstDigit = j;
        while (j < text.size() && isDigit(text[j])) {
            if (exponent < 100000) exponent = exponent * 10 + (text[j] - '0');
            ++j;
        }
        if (j > firstDigit) {
            result.end = j;
            if (negativeExponent) exponent = -exponent;
        } else {
            exponent = 0;
        }
    }

    // One correctly rounded conversion of the whole decimal text to single precision.
    if (digits.front() == '.') digits.insert(digits.begin(), '0');
    if (digits.back() == '.') digits.pop_back();
    digits += 'e';
    digits += std::to_string(exponent);
    float value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        // Too small underflows to 0; too large saturates rather than giving an infinity. Which
        // one it is depends on the digits as well as the exponent ("1000e-40" is small,
        // ".0001e40" large); a double tells them apart, and beyond its range the exponent does.
        double wide = 0;
        const auto widened = std::from_chars(digits.data(), digits.data() + digits.size(), wide);
        const bool large =
            widened.ec == std::errc::result_out_of_range ? exponent > 0 : std::fabs(wide) > 1;
        value = large ? FLT_MAX : 0.0f;
    }
    if (value == 0) negative = false;  // "-0" is 0
    result.value = negative ? -value : value;
    return result;
}

}  // namespace io

float textValue(std::string_view text) { return io::scanNumber(text).value; }

}  // namespace con
