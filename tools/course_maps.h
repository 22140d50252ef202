// Maps of an analysis: each hole's picture with the robot's ball paths and landing points
// drawn over it, and one page that shows them all with their figures.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "course_robot.h"
#include "platform/console.h"

namespace course {

constexpr int MAP_SCALE = 3;                              // map pixels a picture pixel
constexpr int MAP_WIDTH = con::SCREEN_WIDTH * MAP_SCALE;  // 960
constexpr int MAP_PICTURE_HEIGHT = con::SCREEN_HEIGHT * MAP_SCALE;
constexpr int MAP_LEGEND_HEIGHT = 56;
constexpr int MAP_HEIGHT = MAP_PICTURE_HEIGHT + MAP_LEGEND_HEIGHT;

// The colour of a handicap class's marks, bright on the darkened picture.
std::uint32_t classColour(glen::HandicapClass c);

// One mark of a map, in picture pixels: a landing point (every swing), a penalty (a landing
// in the hazard colour) or a hole closed by the nine-stroke rule (where the ball lay).
struct MapMark {
    enum class Kind { Landing, Penalty, Close };
    Kind kind;
    glen::HandicapClass c;
    int x, y;
    int fromX = 0, fromY = 0;  // landings and penalties: where the swing began
};

// The marks of one hole, class by class in the analysis's order: what the map draws.
std::vector<MapMark> mapMarks(const Analysis& analysis, const HoleSummary& hole);

// Whether a picture point lies on the map (landings off the picture are counted, not drawn).
bool onMap(int x, int y);
// The map pixel at the centre of a picture point's mark.
int mapIndex(int x, int y);

// The map of one hole, 0xRRGGBB row by row, MAP_WIDTH x MAP_HEIGHT.
std::vector<std::uint32_t> drawHoleMap(const con::FrameBuffer& picture, const Analysis& analysis,
                                       const HoleSummary& hole);

// "hole07.png"
std::string mapFileName(int hole);

// The page of every map with its figures; it names its maps by file name alone, so that the
// folder can be opened from the disk anywhere.
std::string indexPage(const Analysis& analysis);

// Writes the maps and DIR/index.html (the folder made if need be; each file whole or not at
// all, a link of its name replaced), drawing on `jobs` threads (0: one a core). Throws
// std::runtime_error.
void writeMaps(const std::filesystem::path& disk, const Analysis& analysis,
               const std::filesystem::path& dir, unsigned jobs = 1);

}  // namespace course
