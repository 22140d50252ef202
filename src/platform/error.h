// The two ways out of the middle of the program: an error number that the game's error routine
// handles, and the end of the program, which unwinds to main with its exit status.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace con {

enum ErrorNumber : int {
    SUBSCRIPT_OUT_OF_RANGE = 9,
    TYPE_MISMATCH = 13,
    FILE_NOT_FOUND = 53,
    BAD_FILE_MODE = 54,  // reading a file opened for output, or writing one for input
    DEVICE_IO_ERROR = 57,
    DISK_FULL = 61,
    INPUT_PAST_END = 62,
    BAD_FILE_NAME = 64,
    DEVICE_UNAVAILABLE = 68,
    PERMISSION_DENIED = 70,
    DISK_NOT_READY = 71,
    DISK_MEDIA_ERROR = 72,
    NOT_A_SCREEN_IMAGE = 73,  // the console's own: no 0xFD screen-image header
};

// what() reads "error 53: file not found (a:COURSE.DAT)".
struct ConsoleError : std::runtime_error {
    int number;
    std::string detail;  // what failed, usually the file name as the game gave it
    explicit ConsoleError(int errorNumber, const std::string& detail = "");
};

// A text fit for a terminal or the console's screen: control bytes, bytes beyond ASCII and the
// backslash written as \xNN ("\x1b"); only the ellipsis that quotedText cuts with stays as it is.
std::string printableText(std::string_view text);

// A piece of the player's input as a message quotes it: at most QUOTED_TEXT bytes of it, then
// "…" where it was cut, so that a runaway token (a 5 MB line) is not written out whole.
inline constexpr std::size_t QUOTED_TEXT = 60;
inline constexpr std::string_view ELLIPSIS = "\xe2\x80\xa6";  // "…" in UTF-8
std::string quotedText(std::string_view text);

// A short name of an error for the one-line report ("file not found").
std::string errorName(int number);

enum class EndReason { Ended, ScriptEnded, Error };

// Thrown to end the program; caught only in main (and in test harnesses).
struct ProgramEnd {
    int status = 0;
    EndReason reason = EndReason::Ended;
};

}  // namespace con
