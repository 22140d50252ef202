// Checking a data-disk folder for everything that would spoil a round on it.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace course {

struct CheckReport {
    std::vector<std::string> problems;  // one line each, "hole 3: ..."
    std::vector<std::string> warnings;  // worth a look, but nothing is wrong
    std::vector<std::string> notes;     // about the folder around the course
    std::string summary;                // "GLENLINK: 18 holes, par 72, 6512 yards"
    // The problems no hole can be played past, by hole (0: the course as a whole): a file that
    // cannot be read, a value beyond the game's range. Each is in `problems` too.
    std::map<int, std::vector<std::string>> blocking;
};

// Every hole needs a green: its pin square (the points from which a landing ball reaches the
// green, 7 pixels each way) mostly of colour 1 and free of the hazard colour.
constexpr double GREEN_SHARE = 0.75;
// A length may differ from the line of play by this many yards, or this share, whichever is more.
constexpr int LENGTH_TOLERANCE_YARDS = 10;
constexpr double LENGTH_TOLERANCE_SHARE = 0.05;
// The largest par (the hole ends at nine strokes) and length a hole may have.
constexpr int MAX_PAR = 9;
constexpr int MAX_YARDS = 65535;

// The usual yardage of each par (men's tees): a par this far from its length is a slip.
struct ParYards {
    int par, least, most;
};
inline constexpr ParYards PAR_YARDS[] = {{3, 0, 260}, {4, 220, 490}, {5, 430, 720}};

CheckReport checkDisk(const std::filesystem::path& disk);

}  // namespace course
