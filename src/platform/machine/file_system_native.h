// What the file system's implementation on each operating system shares with the rest.
#pragma once

#include <cstddef>
#include <string_view>

namespace con::io {

// Leaves room for the temporary file's name (a dot, the name, twenty more) within the system's
// 255.
constexpr std::size_t MAX_NAME = 230;
// The launcher names its temporaries the same way. A mark no person would type: ".glen-" alone
// took a player's ".notes.glen-backup" for one.
// [mend: temporaries-of-killed-games] The mark no name a person would choose holds; a temporary is locked while written.
constexpr std::string_view TEMPORARY_MARK = ".glen-partial-";
constexpr std::size_t TEMPORARY_RANDOM = 6;  // mkostemp's XXXXXX
constexpr std::size_t MAX_FILE_BYTES = 64u
    << 20;  // far beyond any game file; refuses a runaway read

}  // namespace con::io
