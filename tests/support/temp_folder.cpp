/*
 * Gives each test a private folder on disk and whole-file helpers to fill and inspect it. Failing
 * to make the folder or open a file throws std::runtime_error, so a test stops there instead of
 * comparing empty text.
 */
#include "support/temp_folder.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace harness {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "glen-test-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so the pattern holds the real name only after this
    // call.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path = pattern;
}

TempDir::~TempDir() {
    // With an error_code a failed removal cannot throw out of the destructor, which would end the
    // whole test program.
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void copyFixture(const std::string& name, const fs::path& to) {
    fs::create_directories(to);
    // Not recursive: subfolders of the fixture are skipped.
    for (const auto& entry : fs::directory_iterator(fs::path(GLEN_FIXTURE_DIR) / name))
        if (entry.is_regular_file())
            fs::copy_file(entry.path(), to / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
}

}  // namespace harness
