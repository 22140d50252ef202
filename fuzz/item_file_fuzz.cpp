// The item-file reader on any bytes: every read either gives an item of at most 255 characters
// and moves on, or ends with "input past end"; and a number read back from its written form
// writes the same text again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/console.h"

namespace {

// The significant digits of a printed number: " 1E+28" and "-.001" are "1".
std::string digitsOf(const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (c == 'E' || c == 'D') break;
        if (c >= '0' && c <= '9' && !(digits.empty() && c == '0')) digits += c;
    }
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    return digits;
}

}  // namespace

// A power of ten printed to seven digits may read back as the float just below it, where floats
// lie further apart than seven digits do (1E+28 reads as 9.99999944E+27): that prints as
// 9.999999 of the decade below, and is the only way the text may change.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte chooses, bit by bit, whether each read is a text item or a number item.
    const unsigned pattern = data[0];
    con::ItemFile file;
    file.name = "a:FUZZ.DAT";
    file.mode = con::FileMode::Input;
    file.data.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    file.open = true;

    for (std::size_t read = 0;; ++read) {
        if (read > file.data.size() + 1) std::abort();  // a read that does not move on
        std::size_t before = file.position;
        try {
            if (pattern >> (read % 8) & 1) {
                float value = con::readNumberItem(file);
                // What writeNumber stores must read back to a value that writes the same.
                std::string text = con::numberText(value);
                std::string again = con::numberText(con::textValue(text));
                if (again != text && !(digitsOf(text) == "1" && digitsOf(again) == "9999999"))
                    std::abort();
            } else {
                std::string text = con::readItem(file);
                if (text.size() > 255) std::abort();
            }
        } catch (const con::ConsoleError& e) {
            if (e.number != con::INPUT_PAST_END || before < file.data.size()) std::abort();
            break;
        }
        if (file.position > file.data.size()) std::abort();
    }
    return 0;
}
