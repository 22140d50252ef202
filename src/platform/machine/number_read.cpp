#include <cfloat>
#include <cmath>
#include <string>

#include "platform/console.h"
#include "platform/machine/decimal.h"
#include "platform/machine/number_scan.h"

namespace con {
namespace io {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

ScannedNumber scanNumber(std::string_view text) {
    ScannedNumber result;
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    result.end = i;

    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::string digits;  // the mantissa as read: "123.45"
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
    const decimal::Read narrow = decimal::readFloat(digits);
    float value = static_cast<float>(narrow.value);
    if (narrow.outOfRange) {
        // Too small underflows to 0; too large saturates rather than giving an infinity. Which
        // one it is depends on the digits as well as the exponent ("1000e-40" is small,
        // ".0001e40" large); a double tells them apart, and beyond its range the exponent does.
        const decimal::Read wide = decimal::readDouble(digits);
        const bool large = wide.outOfRange ? exponent > 0 : std::fabs(wide.value) > 1;
        value = large ? FLT_MAX : 0.0f;
    }
    if (value == 0) negative = false;  // "-0" is 0
    result.value = negative ? -value : value;
    return result;
}

}  // namespace io

float textValue(std::string_view text) { return io::scanNumber(text).value; }

bool startsWithNumber(std::string_view text) { return io::scanNumber(text).found; }

bool isNumberText(std::string_view text) {
    const io::ScannedNumber n = io::scanNumber(text);
    return n.found && text.find_first_not_of(' ', n.end) == std::string_view::npos;
}

}  // namespace con
