// A temporary folder for a test, and the bytes of the files in it.
#pragma once

#include <filesystem>
#include <string>

namespace harness {

// A fresh temporary folder, removed with everything in it at the end of its scope.
struct TempDir {
    std::filesystem::path path;
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& bytes);
// Copies every file of a fixture folder (tests/fixtures/NAME) into a folder.
void copyFixture(const std::string& name, const std::filesystem::path& to);

}  // namespace harness
