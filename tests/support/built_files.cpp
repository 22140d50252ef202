#include "support/built_files.h"

#include <filesystem>

#include "platform/run/player_data.h"

namespace harness {

// The test program's own folder, where the build puts what it makes beside it.
std::string builtFile(const std::string& name) {
    static const std::string folder = con::programFolder();
    return folder + "/" + name;
}

}  // namespace harness
