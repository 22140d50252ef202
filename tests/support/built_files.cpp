#include "support/built_files.h"

#include <filesystem>

namespace harness {

std::string builtFile(const std::string& name) {
    static const std::filesystem::path folder =
        std::filesystem::read_symlink("/proc/self/exe").parent_path();
    return (folder / name).string();
}

}  // namespace harness
