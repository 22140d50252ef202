#include "platform/error.h"

#include <string>

namespace con {
namespace {

std::string describe(int number, const std::string& detail) {
    std::string text = "error " + std::to_string(number) + ": " + errorName(number);
    if (!detail.empty()) text += " (" + detail + ")";
    return text;
}

}  // namespace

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
