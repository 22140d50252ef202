// Files as the course tool reads and writes them: bounded, regular files only, and written
// whole in their folder or not at all.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace course {

// A file read whole, or why it was not: "cannot be read (No such file or directory)", "is not
// a regular file", "is N bytes, more than the M ...".
struct FileRead {
    bool exists = false;  // something is there under the name
    std::string problem;  // empty when `bytes` holds the whole file
    std::string bytes;
};

// [mend: tool-bounded-reads]
// Reads a regular file of at most `limit` bytes. What is not a regular file (a FIFO, a device,
// a folder, a link to one of these) is refused without waiting on it, and no more than
// `limit` + 1 bytes are ever read.
FileRead readRegularFile(const std::filesystem::path& path, std::size_t limit);

// Whether a name in a folder is a regular file (links followed), without opening it.
bool isRegularFile(const std::filesystem::path& path);

// folder/name as the console finds it: the exact spelling, else the first name in name order
// that matches it without regard to case, else the exact spelling.
std::filesystem::path fileInFolder(const std::filesystem::path& folder, const std::string& name);

// Throws std::runtime_error "NAME: is not a regular file" when something other than a regular
// file or a link is under the name: a device or a FIFO is never replaced by a file.
void refuseNonRegularTarget(const std::filesystem::path& path);

// Puts `bytes` into folder/name: written to a temporary file in the folder, then renamed over
// the name, so the file is complete or absent, and a link of that name is replaced rather
// than followed out of the folder; a device, FIFO or folder of the name is refused
// (refuseNonRegularTarget) before anything is written. Throws std::runtime_error.
void replaceFileIn(const std::filesystem::path& folder, const std::string& name,
                   const std::string& bytes);

// A text from a course file fit to print: control bytes, bytes beyond ASCII and the
// backslash written as \xNN, so that no byte of a course reaches the terminal as a command.
std::string escaped(const std::string& text);
// The same for the control bytes alone (below 0x20, and 0x7F), for texts such as file names
// that may rightly hold letters beyond ASCII.
std::string controlsEscaped(const std::string& text);

}  // namespace course
