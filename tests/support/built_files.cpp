#include "support/built_files.h"

#include <filesystem>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace harness {

namespace {

// The folder of the running test program.
std::filesystem::path programFolder() {
#ifdef _WIN32
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    return std::filesystem::path(path).parent_path();
#else
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
#endif
}

}  // namespace

std::string builtFile(const std::string& name) {
    static const std::filesystem::path folder = programFolder();
    return (folder / name).string();
}

}  // namespace harness
