// Decimal digits of single-precision numbers, written and read by the game's own code so that
// every build gives the same text: the browser's C++ library has no floating-point
// std::to_chars or std::from_chars, and the game's numbers must not depend on the library.
#pragma once

#include <string>
#include <string_view>

namespace con::decimal {

// A positive number as digits[0].digits[1..count-1] times ten to the exponent; no trailing
// zeros unless count is 1.
struct Digits {
    char digits[10] = {};
    int count = 0;
    int exponent = 0;
};

// magnitude (finite, above 0) correctly rounded to `significant` digits (1-9), halves to even.
Digits rounded(float magnitude, int significant);

// The fewest digits that read back as magnitude (finite, above 0); of two such, the nearer.
Digits shortest(float magnitude);

// The shortest text that reads back as value, in fixed or scientific form, whichever is shorter
// (fixed on a tie): "0.2", "-3", "1e+10", "1.5e-05", "inf", "nan".
std::string shortestText(float value);

// A decimal number text ("123.45e-7", no blanks, no sign) read as the nearest value, halves to
// even. outOfRange: the value is beyond the type's range (infinity) or so small that it is 0
// although a digit is not; the value is then 0.
struct Read {
    double value = 0;
    bool outOfRange = false;
};
Read readFloat(std::string_view text);   // single precision (value holds the float)
Read readDouble(std::string_view text);  // double precision

}  // namespace con::decimal
