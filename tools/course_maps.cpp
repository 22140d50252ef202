/*
 * Turns an analysis into one PNG map for each hole and an HTML page that links them. writeMaps
 * leads: its threads take holes one by one, load the picture, have drawHoleMap paint it and keep
 * the encoded PNG, and the files are written only after all threads have ended. mapMarks flattens
 * the landings and closes of a hole into one list, which drawHoleMap walks several times to paint
 * its layers in order. Marks are held in picture pixels and scaled to map pixels only when drawn.
 * Each map has its own Canvas, so the threads share no pixels.
 */
#include "course_maps.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <exception>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "course_disk.h"
#include "course_files.h"
#include "course_png.h"
#include "platform/machine/font.h"

namespace course {

namespace fs = std::filesystem;
using glen::HandicapClass;

namespace {

// The background is also the frame colour of the swatches on the HTML page.
constexpr std::uint32_t LEGEND_BACKGROUND = 0x202020, LEGEND_TEXT = 0xF0F0F0;

// The picture darkened to this share, so that the marks stand out on every colour.
constexpr float PICTURE_BRIGHTNESS = 0.45f;

// Each 8-bit channel is taken out, scaled, rounded and put back in its place. At 0.45, 0xFF gives
// 114.75, rounded to 115, so white becomes 0x737373. The share must not exceed 1, or a channel
// would spill into the next.
std::uint32_t scaled(std::uint32_t c, float share) {
    const auto part = [&](int shift) {
        return static_cast<std::uint32_t>(std::nearbyint((c >> shift & 0xFF) * share)) << shift;
    };
    return part(16) | part(8) | part(0);
}

// Averages two colours without unpacking them. The mask drops the bit that each shift brings in
// from the neighbouring channel, and two halves add up to at most 0xFE, so nothing carries over:
// white with black gives 0x7F7F7F.
std::uint32_t blend(std::uint32_t a, std::uint32_t b) {
    return ((a >> 1) & 0x7F7F7F) + ((b >> 1) & 0x7F7F7F);
}

// Landing points are whole pixels, but far off the picture they may be large: kept in range
// before they become ints.
int wholePixel(float v) { return static_cast<int>(std::clamp(std::floor(v), -1e6f, 1e6f)); }

// The pixels of one map, row by row, starting black. Writes go through bounds checks, so shapes
// may hang over an edge without care by the caller.
struct Canvas {
    std::vector<std::uint32_t> pixels =
        std::vector<std::uint32_t>(static_cast<std::size_t>(MAP_WIDTH * MAP_HEIGHT));
    void set(int x, int y, std::uint32_t c) {
        if (x >= 0 && x < MAP_WIDTH && y >= 0 && y < MAP_HEIGHT)
            pixels[static_cast<std::size_t>(y * MAP_WIDTH + x)] = c;
    }
    // Cut at the end of the picture rather than of the map, so paths stay out of the legend. Each
    // further path over a pixel halves what is left of the picture there, so busy routes look
    // stronger.
    void dim(int x, int y, std::uint32_t c) {
        if (x >= 0 && x < MAP_WIDTH && y >= 0 && y < MAP_PICTURE_HEIGHT) {
            std::uint32_t& p = pixels[static_cast<std::size_t>(y * MAP_WIDTH + x)];
            p = blend(p, c);
        }
    }
    // Both corners belong to the box: a box from 30 to 32 is three pixels wide.
    void box(int x1, int y1, int x2, int y2, std::uint32_t c) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) set(x, y, c);
    }
    // A line of map pixels, cut to the picture part of the map.
    template <typename Plot>
    static void line(long x1, long y1, long x2, long y2, Plot plot) {
        // Bresenham's line, with dy held negative so that one error term serves every slope. From
        // (0,0) to (3,1) the error starts at 3 - 1 = 2 and the points are (0,0), (1,0), (2,1),
        // (3,1).
        const long dx = std::labs(x2 - x1), dy = -std::labs(y2 - y1);
        const long sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
        long error = dx + dy;
        for (int steps = 0; steps < 4 * MAP_WIDTH; ++steps) {
            plot(static_cast<int>(x1), static_cast<int>(y1));
            if (x1 == x2 && y1 == y2) break;
            // Taken once, before either test changes the error, so that one step can move in both
            // x and y.
            const long e2 = 2 * error;
            if (e2 >= dy) {
                error += dy;
                x1 += sx;
            }
            if (e2 <= dx) {
                error += dx;
                y1 += sy;
            }
        }
    }
    void text(int x, int y, const std::string& t, std::uint32_t c, int size = 2) {
        for (const char ch : t) {
            // The cast keeps bytes above 0x7F from becoming negative where char is signed.
            const con::Glyph& g = con::glyph(static_cast<unsigned char>(ch));
            for (int row = 0; row < 8; ++row)
                for (int bit = 0; bit < 8; ++bit)
                    if (g[static_cast<std::size_t>(row)] & (0x80 >> bit))
                        box(x + bit * size, y + row * size, x + bit * size + size - 1,
                            y + row * size + size - 1, c);
            // A character takes 16 map pixels at the default size; the legend's positions are
            // worked out from this. Text is not wrapped, and what runs past the right edge is cut
            // by set.
            x += 8 * size;
        }
    }
};

// The middle of a picture pixel's block of map pixels: picture column 10 covers 30 to 32, and its
// centre is 10 * 3 + 1 = 31.
int centre(int v) { return v * MAP_SCALE + MAP_SCALE / 2; }

// The map's picture coordinates are kept within a few screens of the picture, so that a
// path's length in steps stays bounded.
int nearPicture(int v) { return std::clamp(v, -2 * con::SCREEN_WIDTH, 3 * con::SCREEN_WIDTH); }

// x and y are picture pixels, while the arms reach 5 map pixels each way. Near the bottom an arm
// can run into the legend's rows, which are painted over afterwards.
void drawCross(Canvas& canvas, int x, int y, std::uint32_t c) {
    for (int d = -5; d <= 5; ++d) {
        canvas.set(centre(x) + d, centre(y) + d, c);
        canvas.set(centre(x) + d, centre(y) - d, c);
    }
}

// Only the outline, 13 map pixels a side, so that a landing point in the middle stays visible.
void drawSquare(Canvas& canvas, int x, int y, std::uint32_t c) {
    const int cx = centre(x), cy = centre(y);
    for (int d = -6; d <= 6; ++d) {
        canvas.set(cx + d, cy - 6, c);
        canvas.set(cx + d, cy + 6, c);
        canvas.set(cx - 6, cy + d, c);
        canvas.set(cx + 6, cy + d, c);
    }
}

// The text is made printable first, then the markup characters are replaced in a single pass, so
// the ampersands added here are not replaced again. Quotes are included because the course name
// also goes into an attribute.
std::string htmlText(const std::string& text) {
    std::string out;
    for (const char c : escaped(text)) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Eight bytes hold the hash sign, six digits and the closing zero; the mask keeps the number to
// six digits.
std::string rgbText(std::uint32_t c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", c & 0xFFFFFF);
    return text;
}

// Used in the legend, the page's headings and the pictures' alternative text, for example "Hole 7:
// par 4, 380 yards".
std::string holeTitle(const HoleSummary& h) {
    return "Hole " + std::to_string(h.hole) + ": par " + std::to_string(h.par) + ", " +
        std::to_string(h.yards) + " yards";
}

}  // namespace

std::uint32_t classColour(HandicapClass c) {
    switch (c) {
    case HandicapClass::A: return 0xFFFFFF;  // white
    case HandicapClass::B: return 0xFFE000;  // yellow
    case HandicapClass::C: return 0x00E0FF;  // sky blue
    case HandicapClass::D: return 0xFF40FF;  // pink
    }
    // Reached only by a value outside the four classes.
    return 0xFFFFFF;
}

bool onMap(int x, int y) {
    return x >= 0 && x < con::SCREEN_WIDTH && y >= 0 && y < con::SCREEN_HEIGHT;
}

// An index into the vector that drawHoleMap returns, valid only for points that pass onMap.
// Picture point (0, 0) has its centre at (1, 1), so its index is 960 + 1 = 961.
int mapIndex(int x, int y) { return centre(y) * MAP_WIDTH + centre(x); }

// Coordinates are floored, not cut towards zero: 12.9 becomes 12, but -0.5 becomes -1 and so
// counts as off the picture instead of landing in column 0.
std::vector<MapMark> mapMarks(const Analysis& analysis, const HoleSummary& hole) {
    std::vector<MapMark> marks;
    for (const HandicapClass c : analysis.classes) {
        // The class's enum value is its place in byClass.
        const ClassSummary& s = hole.byClass[static_cast<std::size_t>(c)];
        for (const Landing& l : s.landings)
            marks.push_back({l.penalty ? MapMark::Kind::Penalty : MapMark::Kind::Landing, c,
                             wholePixel(l.x), wholePixel(l.y), wholePixel(l.fromX),
                             wholePixel(l.fromY)});
        // A close has no swing behind it, so its fromX and fromY stay 0 and must not be read as a
        // position.
        for (const auto& [x, y] : s.closes)
            marks.push_back({MapMark::Kind::Close, c, wholePixel(x), wholePixel(y)});
    }
    return marks;
}

// Paints in layers, where later ones cover earlier ones: picture, paths, crosses and squares,
// landing points, legend.
std::vector<std::uint32_t> drawHoleMap(const con::FrameBuffer& picture, const Analysis& analysis,
                                       const HoleSummary& hole) {
    Canvas canvas;
    // A picture has four colours only, so they are darkened once here and looked up by pixel
    // value.
    std::uint32_t colours[4];
    for (int c = 0; c < 4; ++c) colours[c] = scaled(holeColour(0, c), PICTURE_BRIGHTNESS);
    for (int y = 0; y < con::SCREEN_HEIGHT; ++y)
        for (int x = 0; x < con::SCREEN_WIDTH; ++x) {
            const std::uint32_t c = colours[pixelAt(picture, x, y)];
            // Each picture pixel becomes a block of MAP_SCALE by MAP_SCALE map pixels.
            canvas.box(x * MAP_SCALE, y * MAP_SCALE, x * MAP_SCALE + MAP_SCALE - 1,
                       y * MAP_SCALE + MAP_SCALE - 1, c);
        }
    const std::vector<MapMark> marks = mapMarks(analysis, hole);
    // Paths first and faint, then the crosses and squares, then the landing points on top, so
    // that no landing point is hidden.
    for (const MapMark& m : marks)
        if (m.kind != MapMark::Kind::Close)
            Canvas::line(centre(nearPicture(m.fromX)), centre(nearPicture(m.fromY)),
                         centre(nearPicture(m.x)), centre(nearPicture(m.y)),
                         [&](int x, int y) { canvas.dim(x, y, classColour(m.c)); });
    // A mark off the picture gets no cross or square, though the part of its path that crosses the
    // picture has been drawn.
    for (const MapMark& m : marks) {
        if (!onMap(m.x, m.y)) continue;
        if (m.kind == MapMark::Kind::Penalty) drawCross(canvas, m.x, m.y, classColour(m.c));
        if (m.kind == MapMark::Kind::Close) drawSquare(canvas, m.x, m.y, classColour(m.c));
    }
    int offPicture = 0;
    for (const MapMark& m : marks) {
        // Penalties pass on, since they are landings too: they get a point in the middle of their
        // cross and are counted when off the picture.
        if (m.kind == MapMark::Kind::Close) continue;
        if (!onMap(m.x, m.y)) {
            ++offPicture;
            continue;
        }
        canvas.box(m.x * MAP_SCALE, m.y * MAP_SCALE, m.x * MAP_SCALE + MAP_SCALE - 1,
                   m.y * MAP_SCALE + MAP_SCALE - 1, classColour(m.c));
    }

    // The legend: the hole, then a sample of each class's colour and of the marks.
    canvas.box(0, MAP_PICTURE_HEIGHT, MAP_WIDTH - 1, MAP_HEIGHT - 1, LEGEND_BACKGROUND);
    // The course name is made printable, as it comes from the course's data.
    std::string title = escaped(analysis.courseName) + " " + holeTitle(hole);
    if (offPicture > 0) title += " (" + counted(offPicture, "landing") + " off the picture)";
    canvas.text(8, MAP_PICTURE_HEIGHT + 6, title, LEGEND_TEXT);
    const int y = MAP_PICTURE_HEIGHT + 32;
    canvas.text(8, y, "class", LEGEND_TEXT);
    // Past the left margin of 8, the five letters of "class" and one blank at 16 pixels each: the
    // first sample starts at 104.
    int x = 8 + 6 * 16;
    for (const HandicapClass c : analysis.classes) {
        // Nine pixels square and centred on y + 8, the middle of the 16-pixel text line.
        canvas.box(x, y + 4, x + 8, y + 12, classColour(c));
        canvas.text(x + 14, y, std::string(1, static_cast<char>('A' + static_cast<int>(c))),
                    classColour(c));
        // 14 for the swatch and its gap, 16 for the letter and 16 of space make 46 a class; after
        // four classes x is 104 + 184 = 288.
        x += 14 + 16 + 16;
    }
    x += 16;
    const int px = x + 8;
    // Drawn by hand because the sample is placed in map pixels, while drawCross takes picture
    // pixels and scales them.
    for (int d = -5; d <= 5; ++d) {
        canvas.set(px + d, y + 8 + d, LEGEND_TEXT);
        canvas.set(px + d, y + 8 - d, LEGEND_TEXT);
    }
    canvas.text(px + 12, y, "penalty", LEGEND_TEXT);
    // Skips the seven letters of "penalty" and a blank, 8 * 16 = 128 pixels, then leaves 16 for
    // the gap and the square's left half.
    const int sx = px + 12 + 8 * 16 + 16;
    // The same outline as drawSquare, six pixels either side of (sx, y + 8).
    for (int d = -6; d <= 6; ++d) {
        canvas.set(sx + d, y + 2, LEGEND_TEXT);
        canvas.set(sx + d, y + 14, LEGEND_TEXT);
        canvas.set(sx - 6, y + 8 + d, LEGEND_TEXT);
        canvas.set(sx + 6, y + 8 + d, LEGEND_TEXT);
    }
    canvas.text(sx + 12, y, "9-stroke close", LEGEND_TEXT);
    // Which model played, at the right end of the line, so that a map on its own says so.
    const std::string player =
        analysis.player == PlayerModel::Person ? "the person" : "exact robot";
    // Set from the right by the text's own width: "exact robot" has 11 characters, 176 pixels, and
    // starts at 960 - 8 - 176 = 776. With four classes the text before it ends at 704.
    canvas.text(MAP_WIDTH - 8 - 16 * static_cast<int>(player.size()), y, player, LEGEND_TEXT);
    return canvas.pixels;
}

// Two digits keep the files in hole order when sorted by name. The page takes its picture names
// from here as well, so the two agree.
std::string mapFileName(int hole) {
    char name[16];
    std::snprintf(name, sizeof name, "hole%02d.png", hole);
    return name;
}

// Builds the whole page in memory: a summary table first, then a section for each hole with its
// class table and map.
std::string indexPage(const Analysis& a) {
    std::ostringstream out;
    const std::string name = htmlText(a.courseName);
    out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        << "<title>" << name << ": where the robot's balls land</title>\n"
        << "<style>\nbody { font-family: sans-serif; background: #f4f4f0; margin: 2em; }\n"
        << "table { border-collapse: collapse; margin: 0.5em 0; }\n"
        << "td, th { border: 1px solid #999; padding: 0.2em 0.6em; text-align: right; }\n"
        << "th:first-child, td:first-child { text-align: left; }\n"
        // [mend: maps-swatches]
        // The swatch sits in a frame of the maps' dark legend ground, as on the maps: a thin
        // border on the light page made class A's white read as a hollow square.
        << ".swatch { display: inline-block; width: 0.9em; height: 0.9em; border: 0.25em solid "
        << rgbText(LEGEND_BACKGROUND) << "; }\n"
        << "img { max-width: 100%; height: auto; }\n</style>\n</head>\n<body>\n"
        << "<h1>" << name << ": where the robot's balls land</h1>\n"
        << "<p>" << htmlText(playedBy(a))
        << " On the maps "
           "each class has its colour; a path runs from where the ball lay to where it landed, a "
           "cross marks a penalty (a landing in the hazard colour), a square a hole closed by the "
           "nine-stroke rule where the ball lay. The putts on the green are not drawn.</p>\n";
    // The course at a glance: each hole's figures side by side, linked to its map.
    out << "<table>\n<tr><th>Hole</th><th>Par</th><th>Yards</th>";
    for (const HandicapClass c : a.classes)
        out << "<th>" << static_cast<char>('A' + static_cast<int>(c))
            << ": against par, penalties, closes</th>";
    out << "</tr>\n";
    for (const HoleSummary& h : a.holes) {
        out << "<tr><td><a href=\"#hole" << h.hole << "\">" << h.hole << "</a></td><td>" << h.par
            << "</td><td>" << h.yards << "</td>";
        // The same class order as in the heading row, so each cell falls under its own class.
        for (const HandicapClass c : a.classes) {
            const ClassSummary& s = h.byClass[static_cast<std::size_t>(c)];
            char mean[32];
            // The sign is always written: half a stroke over par shows as +0.50, level par as
            // +0.00.
            std::snprintf(mean, sizeof mean, "%+.2f", s.meanOverPar());
            out << "<td>" << mean << ", " << s.penalties << ", " << s.nineStrokeRule << "</td>";
        }
        out << "</tr>\n";
    }
    out << "</table>\n";
    for (const HoleSummary& h : a.holes) {
        const std::string title = holeTitle(h);
        // The id matches the link in the summary table, so hole 7's number there jumps to "hole7".
        out << "<section id=\"hole" << h.hole << "\">\n<h2>" << title << "</h2>\n"
            << "<table>\n<tr><th>Class</th><th>Mean strokes against par</th>"
            << "<th>Penalty strokes</th><th>Nine-stroke closes</th></tr>\n";
        for (const HandicapClass c : a.classes) {
            const ClassSummary& s = h.byClass[static_cast<std::size_t>(c)];
            char mean[32];
            std::snprintf(mean, sizeof mean, "%+.2f", s.meanOverPar());
            out << "<tr><td><span class=\"swatch\" style=\"background: " << rgbText(classColour(c))
                << "\"></span> " << static_cast<char>('A' + static_cast<int>(c)) << "</td><td>"
                << mean << "</td><td>" << s.penalties << "</td><td>" << s.nineStrokeRule << " of "
                << s.plays << "</td></tr>\n";
        }
        // With the width and height given, a browser can keep the space before the picture has
        // loaded.
        out << "</table>\n<img src=\"" << mapFileName(h.hole) << "\" width=\"" << MAP_WIDTH
            << "\" height=\"" << MAP_HEIGHT << "\" alt=\"" << name << " " << title << "\">\n"
            << "</section>\n";
    }
    out << "</body>\n</html>\n";
    return out.str();
}

void writeMaps(const fs::path& disk, const Analysis& analysis, const fs::path& dir, unsigned jobs) {
    std::error_code error;
    // The error is not looked at here: the test below settles it, for a folder that was already
    // there as for one that could not be made.
    fs::create_directories(dir, error);
    if (!fs::is_directory(dir))
        throw std::runtime_error(dir.string() + " is no folder and cannot be made one");
    // Drawing and compressing a map is most of the work: the holes are shared out among
    // threads as the plays are, and the files written in order afterwards.
    std::vector<std::string> pngs(analysis.holes.size());
    // One slot for each hole, as in `pngs`. A thread writes only to the slots of holes it has
    // drawn from `next`, so no lock is needed.
    std::vector<std::exception_ptr> failures(analysis.holes.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        // The atomic increment gives each hole to exactly one thread. At the end every thread
        // draws one number past the last hole and stops.
        for (std::size_t i; (i = next++) < analysis.holes.size();) {
            // An exception that left a thread's function would end the program, so it is kept and
            // thrown again after the joins.
            try {
                const HoleSummary& h = analysis.holes[i];
                const con::FrameBuffer picture = loadHolePicture(disk, analysis.courseName, h.hole);
                pngs[i] = encodeRgbPng(MAP_WIDTH, MAP_HEIGHT, drawHoleMap(picture, analysis, h));
            } catch (...) { failures[i] = std::current_exception(); }
        }
    };
    // No more threads than holes. With no holes this is 0: no thread starts, work returns at once,
    // and only the page is written.
    const std::size_t threads =
        std::min<std::size_t>(jobs == 0 ? coreCount() : jobs, analysis.holes.size());
    std::vector<std::thread> workers;
    // Counts from 1 because the calling thread works too: for 8 threads, 7 are started.
    for (std::size_t t = 1; t < threads; ++t) workers.emplace_back(work);
    work();
    // All threads must have ended before `failures` and `pngs` are read.
    for (std::thread& w : workers) w.join();
    // Searched in hole order, so with several failures the earliest hole's is reported, whichever
    // thread met it first. No map has been written at this point.
    for (const std::exception_ptr& f : failures)
        if (f) std::rethrow_exception(f);
    for (std::size_t i = 0; i < analysis.holes.size(); ++i)
        replaceFileIn(dir, mapFileName(analysis.holes[i].hole), pngs[i]);
    // Written last, so that the new page appears only once all the maps it names are in place.
    replaceFileIn(dir, "index.html", indexPage(analysis));
}

}  // namespace course
