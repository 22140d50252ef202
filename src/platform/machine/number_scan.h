// Reading a number at the start of a text, shared by textValue, inputNumber and number items.
#pragma once

#include <cstddef>
#include <string_view>

namespace con::io {

struct ScannedNumber {
    float value = 0;
    std::size_t end = 0;  // where the number's text ends (after skipped leading blanks)
    bool found = false;   // whether any number text was there (at least one digit)
};

// The one scanner of the number syntax. Leading blanks and tabs are skipped; then a sign,
// digits, a point, digits and an exponent (E or D, sign, digits). Reading stops at the first
// character that cannot continue the number; an exponent letter without digits is not part of
// it. There is no other form: "&H10" holds no number.
ScannedNumber scanNumber(std::string_view text);

}  // namespace con::io
