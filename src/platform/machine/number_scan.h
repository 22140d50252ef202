// Reading a number at the start of a text, shared by textValue, inputNumber and number items.
#pragma once

#include <cstddef>
#include <string_view>

namespace con::io {

struct ScannedNumber {
    float value = 0;
    std::size_t end = 0;  // where the number's text ends (after skipped leading blanks)
    bool found = false;   // whether any number text was there (a digit, or &H and a digit)
};

// Leading blanks and tabs are skipped; then a sign, digits, a point, digits and an exponent
// (E or D, sign, digits), or "&H" and hexadecimal digits. Reading stops at the first character
// that cannot continue the number; an exponent letter without digits is not part of it.
ScannedNumber scanNumber(std::string_view text);

}  // namespace con::io
