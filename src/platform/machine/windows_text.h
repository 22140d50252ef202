// Text between the game (UTF-8 everywhere) and Windows' wide API (UTF-16). Windows only.
#pragma once

#include <string>
#include <string_view>

namespace con::io {

// UTF-16 for the API; text that is not UTF-8 comes back empty (no file has such a name).
std::wstring wideText(std::string_view utf8);
std::string utf8Text(std::wstring_view wide);
// An errno value for a Win32 error code, so that Windows' failures read as Linux's do.
int errnoForWindowsError(unsigned long code);

}  // namespace con::io
