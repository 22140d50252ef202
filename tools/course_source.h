// The readable source of a course: course.txt with its name, and one small text file per hole
// (holes/01.hole, holes/02.hole, ...) with the hole's data and the drawing of its picture.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace course {

struct Point {
    int x = 0, y = 0;
};

// A fill for the shapes: one colour, or a checkerboard of two (colour `a` where x + y is even).
struct Pattern {
    int a = 0, b = 0;
    bool solid() const { return a == b; }
};

// One drawing command of a hole picture, as written: the keyword, then its numbers and
// (for `macro`) the turtle text. Shapes also carry their pattern.
struct DrawCommand {
    std::string keyword;
    Pattern pattern;
    std::vector<float> numbers;
    std::string text;
    std::string where;  // "holes/03.hole:12", for messages
};

struct HoleSource {
    int number = 0;
    std::string name;
    int par = 0;
    Point tee, pin;
    std::vector<Point> via;  // dog-leg points of the line of play, tee to pin
    int greenRadius = 12;
    std::vector<DrawCommand> commands;
    // A painted picture (a PNG beside the source, "holes/05.png") instead of the commands: it
    // is taken as import takes it, and nothing is drawn over it.
    std::string picture;
    int length = 0;  // yards; 0: the length of the line of play
    std::string file;
};

struct CourseSource {
    std::string name;
    std::vector<HoleSource> holes;  // holes 1, 2, ... in order
};

// A mistake in a source file, with its file and line in the message.
struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads SRC/course.txt and SRC/holes/*.hole. Throws SourceError.
CourseSource readCourseSource(const std::filesystem::path& folder);
HoleSource parseHole(const std::string& text, const std::string& file);

// The line of play: tee, dog-leg points, pin.
std::vector<Point> lineOfPlay(Point tee, const std::vector<Point>& via, Point pin);
// Its length in yards, 2 yards a pixel, rounded to the nearest yard.
int lengthInYards(const std::vector<Point>& line);
// The hole's length: its own `length`, else that of its line of play.
int holeLength(const HoleSource& hole);

// Item 1 of a hole in COURSE.DAT: the hole's name, then its dog-leg points ("Burnside|150 95").
std::string spareItem(const HoleSource& hole);
// The dog-leg points read back from item 1; false when the item holds a malformed point list.
bool readViaPoints(const std::string& spare, std::vector<Point>& via);

// "1 hole", "2 holes": a count and its noun.
std::string counted(long n, const std::string& noun);

// A valid course name: 1-8 characters that a file name may hold, no blank, no dot.
bool validCourseName(const std::string& name);

}  // namespace course
