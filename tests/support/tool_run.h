// Running the course tool's command line from a test, its output kept.
#pragma once

#include <cstdlib>
#include <string>

#include "support/built_files.h"
#include "support/temp_folder.h"

namespace harness {

struct ToolRun {
    int status = -1;  // the exit status, -1 when the tool did not exit
    std::string out, err;
};

inline ToolRun runCourseTool(const std::string& arguments) {
    TempDir io;
    const std::string command = harness::builtFile(GLEN_COURSE_TOOL) + " " + arguments + " >" +
        (io.path / "out").string() + " 2>" + (io.path / "err").string() + " </dev/null";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(io.path / "out"),
            readFile(io.path / "err")};
}

}  // namespace harness
