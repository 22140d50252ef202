// DUO, the course tool's two-hole source (tests/fixtures/coursetool-two), built by the tool
// into a folder: the small course of the tool's tests, and edits that damage its files.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "course_disk.h"
#include "course_source.h"
#include "support/temp_folder.h"

namespace harness {

inline const std::filesystem::path DUO_SOURCE =
    std::filesystem::path(GLEN_FIXTURE_DIR) / "coursetool-two";

// Builds DUO into `disk`, as `glenbrassie-course build` does.
inline void buildDuo(const std::filesystem::path& disk) {
    course::buildCourse(course::readCourseSource(DUO_SOURCE), DUO_SOURCE, disk);
}

// DUO built in a fresh folder.
struct DuoCourse {
    TempDir disk;
    DuoCourse() { buildDuo(disk.path); }
    con::FrameBuffer hole(int n) const { return course::loadHolePicture(disk.path, "DUO", n); }
    // The two picture files of hole n, as stored.
    std::string files(int n) const {
        return readFile(disk.path / ("DUO.u" + std::to_string(n))) +
            readFile(disk.path / ("DUO.l" + std::to_string(n)));
    }
};

// Replaces the first `from` in a file by `to`; the test fails when the file has no `from`.
inline void replaceInFile(const std::filesystem::path& file, const std::string& from,
                          const std::string& to) {
    std::string text = readFile(file);
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " not in " << file;
    text.replace(at, from.size(), to);
    writeFile(file, text);
}

}  // namespace harness
