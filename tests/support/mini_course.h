// The MINI course, a two-hole fixture, in a fresh folder, and headless runs of the program on
// it with every drive and the home folder there.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/temp_folder.h"

namespace harness {

struct MiniCourse {
    harness::TempDir dir;
    MiniCourse() { harness::copyFixture("mini", dir.path); }
    std::filesystem::path file(const std::string& name) const { return dir.path / name; }
    std::vector<std::string> options() const {
        std::string d = dir.path.string();
        return {"--drive", "a=" + d, "--drive", "b=" + d,  "--drive",  "c=" + d, "--drive",
                "d=" + d,  "--home", d,         "--clock", "10:00:00", "--date", "06-21-1987"};
    }
    harness::Result run(const std::string& keys) const { return harness::run(keys, options()); }
};

// The keys of a new game on MINI up to the first hole: no Tandy, drive A, handicap 10,
// no continuation, ANN, no club review, holes 1 to 2.
inline const std::string NEW_GAME_KEYS = "n1 10{Enter}nANN{Enter}n1{Enter}2{Enter}";

}  // namespace harness
