// What the build made beside the test program: the game, the launcher, the course tool, the
// built course. Found from where the test program itself is, so that no build folder's path is
// compiled into a test and one compiler cache serves every build folder.
#pragma once

#include <string>

namespace harness {

// NAME (GLEN_GAME, GLEN_LAUNCHER, GLEN_COURSE_TOOL, GLEN_COURSE_DISK, GLEN_COURSE_B_DISK) in
// the test program's folder.
std::string builtFile(const std::string& name);

}  // namespace harness
