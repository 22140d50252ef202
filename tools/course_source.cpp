/*
 * Turns the text source of a course into checked structures, and holds small helpers for lengths,
 * names and counts. readCourseSource takes the name from course.txt, then hands the numbered hole
 * files in turn to parseHole, which strips a line, splits it into words and branches on the first.
 * A mistake ends the whole read with a SourceError, so a caller gets a complete course or none.
 * Drawing commands are checked here for form only and kept in file order; nothing is drawn.
 * spareItem and readViaPoints are a pair: one writes the dog-leg points into a text item, the
 * other reads them back.
 */
#include "course_source.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string_view>
#include <utility>

#include "course_files.h"

namespace course {

namespace {

// A source file is a page of text; the bound keeps a FIFO, a device or a huge file from
// hanging the build or filling the memory.
constexpr std::size_t MAX_SOURCE_FILE_BYTES = std::size_t{1} << 20;

std::string readText(const std::filesystem::path& path) {
    FileRead file = readRegularFile(path, MAX_SOURCE_FILE_BYTES);
    if (!file.problem.empty()) throw SourceError(path.string() + ": " + file.problem);
    // A member of a local is not moved on return by itself, so without std::move the whole text
    // would be copied.
    return std::move(file.bytes);
}

// [mend: every-blank-is-a-blank]
// Every kind of blank separates words and ends lines alike: a form feed or a vertical tab from
// an editor is a blank, never part of a word.
constexpr const char* BLANKS = " \t\v\f\r\n";

// For the last word `end` is npos: it goes to substr as the count, which takes the rest, and the
// next search from npos finds nothing, which ends the loop.
std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    for (std::size_t at = line.find_first_not_of(BLANKS); at != std::string::npos;) {
        const std::size_t end = line.find_first_of(BLANKS, at);
        words.push_back(line.substr(at, end == std::string::npos ? end : end - at));
        at = line.find_first_not_of(BLANKS, end);
    }
    return words;
}

// The line without its comment and surrounding blanks.
std::string stripLine(std::string line) {
    // The cut is at the first '#' wherever it stands, so neither a name nor a macro text can hold
    // one.
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    const auto first = line.find_first_not_of(BLANKS);
    if (first == std::string::npos) return "";
    const auto last = line.find_last_not_of(BLANKS);
    return line.substr(first, last - first + 1);
}

constexpr float MAX_NUMBER = 65535;  // the largest line style

// The whole word must be used up, so "12px" fails while "0x0F0F" gives 3855. `value` may be
// written even when the result is false, so test the result first.
bool parseNumber(const std::string& word, float& value) {
    const char* begin = word.c_str();
    char* end = nullptr;
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        value = static_cast<float>(std::strtoul(begin + 2, &end, 16));
    } else {
        // strtof also accepts "inf" and "nan", and turns 1e99 into infinity; the isfinite test
        // below refuses them.
        value = std::strtof(begin, &end);
    }
    // Far beyond the screen every number means the same; the bound keeps them sane.
    return end != begin && *end == '\0' && std::isfinite(value) && std::abs(value) <= MAX_NUMBER;
}

const std::map<std::string, Pattern>& namedPatterns() {
    // The colours keep the game's meanings: 2 is the hazard, 1 the grass, 3 sand and paths.
    static const std::map<std::string, Pattern> patterns = {
        {"plain", {0, 0}}, {"edge", {0, 0}},   {"fairway", {1, 1}}, {"green", {1, 1}},
        {"rough", {1, 0}}, {"sand", {3, 3}},   {"path", {3, 3}},    {"gorse", {3, 1}},
        {"water", {2, 0}}, {"hazard", {2, 2}},
    };
    return patterns;
}

// Takes a name, one digit for a solid colour, or two digits with a slash: "3/1" gives {3, 1}, the
// same as "gorse". `p` is left alone when the word is no pattern.
bool parsePattern(const std::string& word, Pattern& p) {
    if (auto it = namedPatterns().find(word); it != namedPatterns().end()) {
        p = it->second;
        return true;
    }
    auto colour = [](char c) { return c >= '0' && c <= '3'; };
    if (word.size() == 1 && colour(word[0])) {
        p = {word[0] - '0', word[0] - '0'};
        return true;
    }
    if (word.size() == 3 && colour(word[0]) && word[1] == '/' && colour(word[2])) {
        p = {word[0] - '0', word[2] - '0'};
        return true;
    }
    return false;
}

// What parseHole demands of one drawing keyword; the counts leave out the keyword and its pattern
// or colour word.
struct Shape {
    bool pattern;       // the first word after the keyword is a pattern, else a colour 0-3
    std::size_t least;  // numbers at least
    std::size_t most;   // numbers at most
    bool pairs;         // the numbers after the fixed ones come in pairs (points)
};

// A keyword absent from this table ends in parseHole's "unknown keyword". The least counts follow
// from the points: poly's 6 are three points, band's 5 are one number of its own and two points.
const std::map<std::string, Shape>& drawingKeywords() {
    static const std::map<std::string, Shape> shapes = {
        {"paint", {true, 0, 0, false}},    {"box", {true, 4, 4, false}},
        {"disc", {true, 3, 4, false}},     {"band", {true, 5, 1000, true}},
        {"poly", {true, 6, 1000, true}},   {"line", {false, 4, 5, false}},
        {"outline", {false, 4, 4, false}}, {"ellipse", {false, 3, 3, false}},
        {"arc", {false, 5, 5, false}},     {"pixel", {false, 2, 2, false}},
        {"fill", {false, 2, 3, false}},
    };
    return shapes;
}

}  // namespace

// Lines may come in any order. A repeated name, par, tee or pin replaces the earlier one, while
// via points and drawing commands add up in the order written.
HoleSource parseHole(const std::string& text, const std::string& file) {
    HoleSource hole;
    hole.file = file;
    // Flags are needed because the defaults cannot show a missing line: a tee at 0 0 is a value
    // the file may give.
    bool haveName = false, havePar = false, haveTee = false, havePin = false;
    std::istringstream in(text);
    int lineNumber = 0;
    for (std::string raw; std::getline(in, raw);) {
        // Counted before empty lines are skipped, so that messages give the line number an editor
        // shows.
        ++lineNumber;
        const std::string where = file + ":" + std::to_string(lineNumber);
        // Builds its text once, on the way out of the loop.
        // NOLINTNEXTLINE(performance-inefficient-string-concatenation)
        auto fail = [&](const std::string& what) { throw SourceError(where + ": " + what); };
        const std::string line = stripLine(raw);
        if (line.empty()) continue;
        const auto words = splitWords(line);
        // A line that is not empty after stripLine has at least one word, so words[0] exists.
        const std::string& key = words[0];
        auto numbersFrom = [&](std::size_t first) {
            std::vector<float> numbers;
            for (std::size_t i = first; i < words.size(); ++i) {
                float v = 0;
                if (!parseNumber(words[i], v))
                    fail("'" + words[i] + "' is not a number from -65535 to 65535");
                numbers.push_back(v);
            }
            return numbers;
        };
        auto point = [&]() {
            const auto n = numbersFrom(1);
            if (n.size() != 2) fail(key + " needs X Y");
            for (float v : n)
                if (v != std::floor(v)) fail(key + " needs whole pixel numbers");
            // parseNumber's bound of 65535 keeps these casts within an int.
            return Point{static_cast<int>(n[0]), static_cast<int>(n[1])};
        };
        if (key == "name") {
            // Taken from the line and not from `words`, so the blanks inside a name survive; the
            // line starts with the keyword, whose four letters are cut off.
            hole.name = stripLine(line.substr(4));
            std::replace_if(
                hole.name.begin(), hole.name.end(),
                [](char c) { return std::string_view(BLANKS).find(c) != std::string_view::npos; },
                ' ');
            if (hole.name.empty()) fail("name needs a text");
            // The '|' would end the name early in the text spareItem writes, and readViaPoints
            // would take what follows for a point.
            if (hole.name.find_first_of(",|\"") != std::string::npos)
                fail("a hole name may not hold a comma, '|' or a double quote");
            haveName = true;
        } else if (key == "par") {
            const auto n = numbersFrom(1);
            if (n.size() != 1 || n[0] < 1 || n[0] > 9 || n[0] != std::floor(n[0]))
                fail("par needs a whole number from 1 to 9");
            hole.par = static_cast<int>(n[0]);
            havePar = true;
        } else if (key == "tee") {
            hole.tee = point();
            haveTee = true;
        } else if (key == "pin") {
            hole.pin = point();
            havePin = true;
        } else if (key == "via") {
            hole.via.push_back(point());
        } else if (key == "picture") {
            hole.picture = stripLine(line.substr(7));
            // Only a file inside the source folder: a shared course must not read elsewhere.
            const std::filesystem::path path(hole.picture);
            bool inside = !hole.picture.empty() && path.is_relative();
            // Any ".." part is refused, even in a path that would come back inside, such as
            // a/../b.png.
            for (const auto& part : path) inside = inside && part != "..";
            if (!inside) fail("picture needs a PNG file inside the course's folder");
        } else if (key == "length") {
            const auto n = numbersFrom(1);
            // Only the lower bound is tested here, as parseNumber has already refused anything
            // above 65535.
            if (n.size() != 1 || n[0] < 1 || n[0] != std::floor(n[0]))
                fail("length needs a whole number of yards from 1 to 65535");
            hole.length = static_cast<int>(n[0]);
        } else if (key == "green") {
            const auto n = numbersFrom(1);
            if (n.size() != 1 || n[0] < 8 || n[0] > 40) fail("green needs a radius from 8 to 40");
            // A fraction is allowed and cut off: 12.5 gives 12.
            hole.greenRadius = static_cast<int>(n[0]);
        } else if (key == "macro") {
            // A macro line has no pattern word, so the command carries solid colour 3; the text
            // after the five letters is kept whole, not split into numbers.
            DrawCommand c{key, {3, 3}, {}, stripLine(line.substr(5)), where};
            if (c.text.empty()) fail("macro needs its commands");
            hole.commands.push_back(c);
        } else if (auto it = drawingKeywords().find(key); it != drawingKeywords().end()) {
            const Shape& shape = it->second;
            DrawCommand c{key, {}, {}, "", where};
            if (words.size() < 2) fail(key + " needs a " + (shape.pattern ? "pattern" : "colour"));
            if (shape.pattern) {
                if (!parsePattern(words[1], c.pattern)) fail("'" + words[1] + "' is no pattern");
            } else {
                Pattern p;
                // The length test comes first because parsePattern alone would also accept "green"
                // or "3/1" where a single colour is wanted.
                if (words[1].size() != 1 || !parsePattern(words[1], p))
                    fail("'" + words[1] + "' is no colour 0-3");
                c.pattern = p;
            }
            c.numbers = numbersFrom(2);
            const std::size_t n = c.numbers.size();
            // For band the odd number is set aside before pairing: 7 numbers leave 6, three
            // points, while 6 leave 5 and fail.
            if (n < shape.least || n > shape.most ||
                (shape.pairs && (n - (key == "band" ? 1 : 0)) % 2 != 0))
                fail(key + " has the wrong count of numbers");
            // A negative radius draws nothing: a slip of the pen, not a shape.
            if (key == "disc")
                for (std::size_t i = 2; i < n; ++i)
                    if (c.numbers[i] < 0) fail("disc needs radii of 0 or more");
            hole.commands.push_back(c);
        } else {
            fail("unknown keyword '" + key + "'");
        }
    }
    // Asked only after the last line, since the required lines may stand anywhere in the file.
    auto missing = [&](const char* what) { throw SourceError(file + ": no " + what + " line"); };
    if (!haveName) missing("name");
    if (!havePar) missing("par");
    if (!haveTee) missing("tee");
    if (!havePin) missing("pin");
    if (!hole.picture.empty() && !hole.commands.empty())
        throw SourceError(file + ": a hole with a picture has no drawing commands");
    return hole;
}

CourseSource readCourseSource(const std::filesystem::path& folder) {
    CourseSource source;
    const auto courseFile = folder / "course.txt";
    std::istringstream in(readText(courseFile));
    int lineNumber = 0;
    for (std::string raw; std::getline(in, raw);) {
        ++lineNumber;
        const std::string line = stripLine(raw);
        if (line.empty()) continue;
        const auto words = splitWords(line);
        if (words[0] == "name" && words.size() == 2) {
            source.name = words[1];
        } else {
            throw SourceError(courseFile.string() + ":" + std::to_string(lineNumber) +
                              ": expected 'name NAME'");
        }
    }
    // This also catches a course.txt without a name line, which leaves the name empty.
    if (!validCourseName(source.name))
        throw SourceError(courseFile.string() +
                          ": the course name must be 1-8 letters or digits, no blank, no dot");

    std::vector<std::filesystem::path> files;
    const auto holes = folder / "holes";
    if (std::filesystem::is_directory(holes))
        for (const auto& entry : std::filesystem::directory_iterator(holes))
            if (entry.path().extension() == ".hole") files.push_back(entry.path());
    // A directory is listed in no fixed order. The sort is by text, so with ten holes "10.hole"
    // comes before "2.hole" and is refused below; leading zeros keep the turn.
    std::sort(files.begin(), files.end());
    if (files.empty()) throw SourceError(holes.string() + ": no .hole files");
    for (const auto& path : files) {
        const std::string stem = path.stem().string();
        const int number = std::atoi(stem.c_str());
        // Gaps and doubles both fail: after 01 the next must be 2. The digit test is needed
        // because atoi reads "01x" as 1.
        if (number != static_cast<int>(source.holes.size()) + 1 ||
            stem.find_first_not_of("0123456789") != std::string::npos)
            throw SourceError(path.string() + ": hole files must be numbered 01, 02, ... in turn");
        HoleSource hole = parseHole(readText(path), "holes/" + path.filename().string());
        hole.number = number;
        source.holes.push_back(std::move(hole));
    }
    if (source.holes.size() > 19) throw SourceError("a course holds at most 19 holes");
    return source;
}

std::vector<Point> lineOfPlay(Point tee, const std::vector<Point>& via, Point pin) {
    std::vector<Point> line{tee};
    line.insert(line.end(), via.begin(), via.end());
    line.push_back(pin);
    return line;
}

// The legs are added unrounded and rounded once at the end. From 0,0 by 30,40 to 30,100 is 50 + 60
// = 110 pixels, so 220 yards; fewer than two points give 0.
int lengthInYards(const std::vector<Point>& line) {
    double pixels = 0;
    for (std::size_t i = 1; i < line.size(); ++i)
        pixels += std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
    return static_cast<int>(std::lround(2 * pixels));
}

int holeLength(const HoleSource& hole) {
    return hole.length > 0 ? hole.length : lengthInYards(lineOfPlay(hole.tee, hole.via, hole.pin));
}

std::string spareItem(const HoleSource& hole) {
    std::string item = hole.name;
    for (const Point& p : hole.via) item += "|" + std::to_string(p.x) + " " + std::to_string(p.y);
    return item;
}

// A text without '|' is valid and gives no points. "A|150 95|200 60" gives two; "A|150 95 7" fails
// on the extra word. On false, `via` keeps the points read before the bad one.
bool readViaPoints(const std::string& spare, std::vector<Point>& via) {
    via.clear();
    std::size_t bar = spare.find('|');
    while (bar != std::string::npos) {
        const std::size_t next = spare.find('|', bar + 1);
        const std::string part =
            spare.substr(bar + 1, next == std::string::npos ? next : next - bar - 1);
        std::istringstream in(part);
        Point p;
        std::string rest;
        if (!(in >> p.x >> p.y) || (in >> rest)) return false;
        via.push_back(p);
        bar = next;
    }
    return true;
}

std::string counted(long n, const std::string& noun) {
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

bool validCourseName(const std::string& name) {
    // The size is tested here because all_of is true for an empty name. The lambda takes unsigned
    // char since isalnum is undefined for negative values.
    if (name.empty() || name.size() > 8) return false;
    // Letters, digits and the few marks every file system takes in a name.
    return std::all_of(name.begin(), name.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}

}  // namespace course
