#include "course_check.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>
#include <utility>

#include "course_disk.h"
#include "course_files.h"
#include "course_render.h"
#include "shot/shot.h"

namespace course {

namespace fs = std::filesystem;

namespace {

const char* const ITEM_NAMES[7] = {"item 1", "the length", "tee x",  "tee y",
                                   "pin x",  "pin y",      "the par"};

std::string pointText(double x, double y) {
    auto t = [](double v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
        return s;
    };
    return "(" + t(x) + ", " + t(y) + ")";
}

bool inPlayArea(double x, double y) {
    return x >= PLAY_LEFT && x <= PLAY_RIGHT && y >= PLAY_TOP && y <= PLAY_BOTTOM;
}

// The lie the game finds for a ball at (x, y) on this picture.
bool inHazard(const con::FrameBuffer& frame, int x, int y) {
    return glen::classifyLie(static_cast<float>(byteAt(frame, x, y))) == glen::Lie::Hazard;
}

// Groups of four pixels of colour 0 and 3 alternating are hazards as well, easily painted by
// accident with a dithering brush: they are counted over the play area.
void warnOfHiddenHazards(const con::FrameBuffer& frame, const std::string& label,
                         std::vector<std::string>& warnings) {
    int count = 0, firstX = 0, firstY = 0;
    for (int y = PLAY_TOP; y <= PLAY_BOTTOM; ++y)
        for (int x = 0; x < con::SCREEN_WIDTH; x += 4)
            if (const std::uint8_t b = byteAt(frame, x, y); b == 0x33 || b == 0xCC) {
                if (count++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
    if (count > 0)
        warnings.push_back(label + counted(count, "group") +
                           " of four pixels of colours 0 and 3 alternating " +
                           (count == 1 ? "counts" : "count") +
                           " as the hazard colour, the first at " + pointText(firstX, firstY));
}

void checkHole(const DiskCourse& course, const fs::path& disk, int hole, bool lookAtPictures,
               CheckReport& report, int& par, int& yards) {
    std::vector<std::string>& problems = report.problems;
    const auto& items = course.holes[static_cast<std::size_t>(hole - 1)];
    const std::string label = "hole " + std::to_string(hole) + ": ";
    // A blocking problem is one the robot cannot play past: a value beyond what the game's
    // numbers hold or a picture it cannot load.
    auto problem = [&](const std::string& text, bool blocking = false) {
        problems.push_back(label + text);
        if (blocking) report.blocking[hole].push_back(label + text);
    };
    auto item = [&](int i) { return escaped(items[static_cast<std::size_t>(i)]); };

    double value[7] = {};
    bool numbers = true;
    for (int i = 1; i < 7; ++i) {
        if (auto v = plainNumber(items[static_cast<std::size_t>(i)])) {
            value[i] = *v;
        } else {
            problem(std::string(ITEM_NAMES[i]) + " \"" + item(i) + "\" is not a number", true);
            numbers = false;
        }
    }
    bool pictures = lookAtPictures;
    for (bool even : {true, false}) {
        if (!lookAtPictures) break;
        const std::string name = pictureFileName(course.name, hole, even);
        // As the game finds it: without regard to case.
        const PictureFile p = readPictureFile(fileInFolder(disk, name));
        if (!p.exists)
            problem("picture file " + name + " is missing", true);
        else if (!p.problem.empty())
            problem("picture file " + name + " " + p.problem, true);
        pictures = pictures && p.exists && p.problem.empty();
    }
    if (!numbers) return;
    // Only for the summary; a huge item must not overflow the sums.
    // [mend: tool-numbers-bounded] Values far beyond any course are held to a million before they become integers.
    auto sane = [](double v) { return static_cast<int>(std::clamp(v, -1e6, 1e6)); };
    par += sane(value[6]);
    yards += sane(value[1]);

    // The hole ends at nine strokes, so a par beyond 9 can never be made; a par of billions
    // is beyond the game's whole numbers.
    if (value[6] != std::floor(value[6]) || value[6] < 1 || value[6] > MAX_PAR)
        problem(
            "the par " + item(6) + " is not a whole number from 1 to " + std::to_string(MAX_PAR),
            true);

    // Only a name that names files in the folder is looked up: "../X" would read outside it.
    const con::FrameBuffer frame =
        pictures ? loadHolePicture(disk, course.name, hole) : con::FrameBuffer{};
    if (pictures) warnOfHiddenHazards(frame, label, report.warnings);
    const double teeX = value[2], teeY = value[3], pinX = value[4], pinY = value[5];
    for (auto [what, x, y] : {std::tuple{"tee", teeX, teeY}, std::tuple{"pin", pinX, pinY}}) {
        if (!inPlayArea(x, y)) {
            problem(std::string(what) + " " + pointText(x, y) +
                        " lies outside the play area (columns 8-311, rows 8-130)",
                    true);
        } else if (pictures && inHazard(frame, static_cast<int>(x), static_cast<int>(y))) {
            problem(std::string(what) + " " + pointText(x, y) + " lies in the hazard colour");
        }
    }

    // Without a sound picture there is nothing to look at: its problem is reported already.
    if (pictures && inPlayArea(pinX, pinY)) {
        int green = 0, hazard = 0, all = 0;
        const int px = static_cast<int>(pinX), py = static_cast<int>(pinY);
        for (int y = py - 7; y <= py + 7; ++y)
            for (int x = px - 7; x <= px + 7; ++x, ++all) {
                const int c = pixelAt(frame, x, y);
                green += c == 1;
                hazard += c == 2;
            }
        if (green < GREEN_SHARE * all || hazard > 0)
            problem("no green around the pin " + pointText(pinX, pinY) +
                    ": its square of 15 x 15 pixels needs " +
                    std::to_string(static_cast<int>(GREEN_SHARE * 100)) +
                    "% colour 1 and no hazard colour (has " + std::to_string(100 * green / all) +
                    "% and " + counted(hazard, "hazard pixel") + ")");
    }

    // The cup stands on the green: every pixel around it is colour 1, but for the flagpole
    // (colour 3) above it. The square above may pass on a fairway next to a green painted over.
    if (pictures && inPlayArea(pinX, pinY)) {
        const int px = static_cast<int>(pinX), py = static_cast<int>(pinY);
        int off = 0, colour = 1;
        for (int y = py - 1; y <= py + 1; ++y)
            for (int x = px - 1; x <= px + 1; ++x) {
                const int c = pixelAt(frame, x, y);
                if ((x == px && y == py) || (x == px && y == py - 1 && c == 3) || c == 1) continue;
                ++off;
                colour = c;
            }
        if (off > 0)
            problem("the pin " + pointText(pinX, pinY) + " does not stand on the green: " +
                    counted(off, "pixel") + " around it " + (off == 1 ? "is" : "are") +
                    " not colour 1 (one is colour " + std::to_string(colour) + ")");
    }
    // A par far from the usual yardage of its length.
    if (value[6] == std::floor(value[6]) && value[1] >= 0 && value[1] <= MAX_YARDS) {
        const int holePar = static_cast<int>(value[6]);
        bool usual = false;
        std::string bounds;
        for (const ParYards& p : PAR_YARDS) {
            usual = usual || (p.par == holePar && value[1] >= p.least && value[1] <= p.most);
            bounds += std::string(bounds.empty() ? "" : ", ") + "par " + std::to_string(p.par) +
                " " +
                (p.least == 0 ? "up to " + std::to_string(p.most)
                              : std::to_string(p.least) + "-" + std::to_string(p.most));
        }
        if (!usual && holePar >= 1 && holePar <= MAX_PAR)
            problem("the par " + item(6) + " is far from the length of " + item(1) + " yards (" +
                    bounds + " yards)");
    }

    std::vector<Point> via;
    if (!readViaPoints(items[0], via)) {
        problem("item 1 \"" + item(0) + "\" holds no readable dog-leg points");
        return;
    }
    std::vector<std::pair<double, double>> points{{teeX, teeY}};
    for (const Point& p : via) points.emplace_back(p.x, p.y);
    points.emplace_back(pinX, pinY);
    double pixels = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
        pixels += std::hypot(points[i].first - points[i - 1].first,
                             points[i].second - points[i - 1].second);
    const double line = 2 * pixels;
    const double tolerance =
        std::max<double>(LENGTH_TOLERANCE_YARDS, LENGTH_TOLERANCE_SHARE * line);
    if (value[1] < 0 || value[1] > MAX_YARDS)
        problem("the length of " + item(1) + " yards is not from 0 to " + std::to_string(MAX_YARDS),
                true);
    else if (std::abs(value[1] - line) > tolerance)
        problem("the length of " + item(1) + " yards is far from its line of play, " +
                std::to_string(std::lround(line)) + " yards (2 yards a pixel)");
}

}  // namespace

CheckReport checkDisk(const fs::path& disk) {
    CheckReport report;
    auto& problems = report.problems;
    DiskCourse course;
    try {
        course = readDiskCourse(disk);
    } catch (const con::ConsoleError& e) {
        problems.push_back("COURSE.DAT cannot be read (" + con::errorName(e.number) + ")");
        report.blocking[0] = problems;
        return report;
    } catch (const std::runtime_error& e) {
        problems.push_back(e.what());
        report.blocking[0] = problems;
        return report;
    }
    if (!validCourseName(course.name))
        problems.push_back("the course name \"" + escaped(course.name) +
                           "\" is not 1-8 letters or digits without blank or dot");

    const auto count = plainNumber(course.holeCount);
    if (!count) {
        problems.push_back("the hole count \"" + escaped(course.holeCount) + "\" is not a number");
    } else if (*count != std::floor(*count) || *count < 1) {
        problems.push_back("the hole count " + escaped(course.holeCount) +
                           " is not a whole number of 1 or more");
    } else if (*count > 19) {
        problems.push_back("the course has " + escaped(course.holeCount) +
                           " holes; the game keeps at most 19");
    }
    if (course.endedEarly)
        problems.push_back("COURSE.DAT ends before the items of hole " +
                           std::to_string(course.holes.size() + 1) + " are complete");
    // The course as a whole: none of its holes can be played.
    if (!problems.empty()) report.blocking[0] = problems;

    int par = 0, yards = 0;
    const int holes = static_cast<int>(std::min<std::size_t>(course.holes.size(), 19));
    // A name that cannot name files in the folder (a blank, a dot, a slash) is reported above;
    // its pictures are not looked for, so that the check reads nothing outside the folder.
    const bool pictures = validCourseName(course.name);
    for (int hole = 1; hole <= holes; ++hole)
        checkHole(course, disk, hole, pictures, report, par, yards);

    // The club file is the game's own rather than the course's, but without one in the game's
    // folder the game stops at start-up.
    const fs::path clubs = fileInFolder(disk, "distance.clb");
    if (const FileRead read = readRegularFile(clubs, MAX_CLUB_FILE_BYTES);
        read.exists && !read.problem.empty()) {
        problems.push_back(clubs.filename().string() + " " + read.problem);
        report.blocking[0].push_back(problems.back());
    } else if (!read.exists)
        report.notes.push_back(
            "no distance.clb: the game cannot start with this folder as its --home"
            " without one (build writes the default club values)");

    report.summary = escaped(course.name) + ": " +
        counted(static_cast<long>(course.holes.size()), "hole") + ", par " + std::to_string(par) +
        ", " + std::to_string(yards) + " yards";
    return report;
}

}  // namespace course
