#include "platform/error.h"

#include <string>

namespace con {
namespace {

std::string describe(int number, const std::string& detail) {
    std::string text = "error " + std::to_string(number) + ": " + errorName(number);
    if (!detail.empty()) text += " (" + printableText(detail) + ")";
    return text;
}

}  // namespace

// \x1b, not the byte: a message read from a file or typed must not reach the terminal as a
// command, nor be cut at a NUL. The backslash is escaped too, so the text reads back as it was.
// [mend: bytes-in-messages] Control bytes, bytes beyond ASCII and the backslash are written as \xNN.
std::string printableText(std::string_view text) {
    static const char HEX[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto u = static_cast<unsigned char>(c);
        if (text.substr(i, ELLIPSIS.size()) == ELLIPSIS) {
            out += ELLIPSIS;
            i += ELLIPSIS.size() - 1;
        } else if (u < 0x20 || u >= 0x7F || c == '\\') {
            out += "\\x";
            out += HEX[u >> 4];
            out += HEX[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

// [mend: quoted-input-cut] A runaway token is quoted only so far.
std::string quotedText(std::string_view text) {
    if (text.size() <= QUOTED_TEXT) return std::string(text);
    return std::string(text.substr(0, QUOTED_TEXT)) + std::string(ELLIPSIS);
}

ConsoleError::ConsoleError(int errorNumber, const std::string& detailText)
    : std::runtime_error(describe(errorNumber, detailText)),
      number(errorNumber),
      detail(detailText) {}

std::string errorName(int number) {
    switch (number) {
    case SUBSCRIPT_OUT_OF_RANGE: return "subscript out of range";
    case TYPE_MISMATCH: return "type mismatch";
    case BAD_FILE_MODE: return "bad file mode";
    case FILE_NOT_FOUND: return "file not found";
    case DEVICE_IO_ERROR: return "device I/O error";
    case DISK_FULL: return "disk full";
    case INPUT_PAST_END: return "input past end";
    case BAD_FILE_NAME: return "bad file name";
    case DEVICE_UNAVAILABLE: return "device unavailable";
    case PERMISSION_DENIED: return "permission denied";
    case DISK_NOT_READY: return "disk not ready";
    case DISK_MEDIA_ERROR: return "disk-media error";
    case NOT_A_SCREEN_IMAGE: return "not a screen image";
    default: return "unknown error";
    }
}

}  // namespace con
