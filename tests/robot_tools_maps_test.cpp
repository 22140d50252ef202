// The robot on many threads gives one thread's figures, and its maps show the landings its
// report counts.
#include <gtest/gtest.h>

#include <cstdlib>

#include "course_disk.h"
#include "course_maps.h"
#include "course_robot.h"
#include "course_source.h"
#include "platform/media/png_file.h"
#include "support/duo_course.h"
#include "support/temp_folder.h"
#include "support/tool_run.h"

namespace {

namespace fs = std::filesystem;
using glen::HandicapClass;

const std::vector<HandicapClass> ALL = {HandicapClass::A, HandicapClass::B, HandicapClass::C,
                                        HandicapClass::D};

using Duo = harness::DuoCourse;

bool sameLandings(const std::vector<course::Landing>& a, const std::vector<course::Landing>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& l, const auto& m) {
        return l.fromX == m.fromX && l.fromY == m.fromY && l.x == m.x && l.y == m.y &&
            l.penalty == m.penalty;
    });
}

// Each thread plays on a console of its own; whichever thread plays which second, the plays
// and their sums are those of one thread.
TEST(CourseToolMaps, AnyNumberOfJobsGivesOneJobsAnalysis) {
    Duo duo;
    const course::Analysis one = course::analyseDisk(duo.disk.path, ALL, {}, 1);
    for (unsigned jobs : {7u, 0u}) {
        SCOPED_TRACE(jobs);
        const course::Analysis many = course::analyseDisk(duo.disk.path, ALL, {}, jobs);
        EXPECT_EQ(course::analysisTable(many), course::analysisTable(one));
        ASSERT_EQ(many.holes.size(), one.holes.size());
        for (std::size_t h = 0; h < one.holes.size(); ++h)
            for (HandicapClass c : ALL) {
                const auto i = static_cast<std::size_t>(c);
                EXPECT_TRUE(sameLandings(many.holes[h].byClass[i].landings,
                                         one.holes[h].byClass[i].landings));
                EXPECT_EQ(many.holes[h].byClass[i].closes, one.holes[h].byClass[i].closes);
            }
    }
    // A play of the analysis is the play of a fresh course: nothing carries from one to the next.
    const course::HolePlay alone =
        course::playHole(duo.disk.path, 2, HandicapClass::C, 0, course::PlayerModel::Person);
    const auto& c = one.holes[1].byClass[static_cast<std::size_t>(HandicapClass::C)];
    ASSERT_GE(c.landings.size(), alone.landings.size());
    EXPECT_TRUE(
        sameLandings({c.landings.begin(),
                      c.landings.begin() + static_cast<std::ptrdiff_t>(alone.landings.size())},
                     alone.landings));

    const harness::ToolRun a =
        harness::runCourseTool("analyse --class C --jobs 1 " + duo.disk.path.string());
    const harness::ToolRun b =
        harness::runCourseTool("analyse --class C --jobs 3 " + duo.disk.path.string());
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.out, b.out);
    for (const char* bad : {"--jobs 0", "--jobs", "--jobs x", "--jobs 257"})
        EXPECT_EQ(
            harness::runCourseTool(std::string("analyse ") + bad + " " + duo.disk.path.string())
                .status,
            2)
            << bad;
}

// The marks are the report's landings: a penalty mark for every penalty stroke counted, a close
// mark for every hole the nine-stroke rule closed, a landing point for every other swing; on
// the map each landing point on the picture is in its class's colour.
TEST(CourseToolMaps, TheMapsShowTheLandingsTheReportCounts) {
    Duo duo;
    const std::vector<HandicapClass> classes = {HandicapClass::B, HandicapClass::D};
    // The exact robot: its standing clock at second 0 closes holes, so every kind of mark shows.
    const course::Analysis analysis =
        course::analyseDisk(duo.disk.path, classes, {}, 0, course::PlayerModel::Exact);
    harness::TempDir maps;
    course::writeMaps(duo.disk.path, analysis, maps.path / "maps");
    int penalties = 0, closes = 0;
    for (const course::HoleSummary& h : analysis.holes) {
        SCOPED_TRACE(h.hole);
        const std::vector<course::MapMark> marks = course::mapMarks(analysis, h);
        for (HandicapClass c : classes) {
            const course::ClassSummary& s = h.byClass[static_cast<std::size_t>(c)];
            int penaltyMarks = 0, closeMarks = 0, landingMarks = 0;
            for (const course::MapMark& m : marks) {
                if (m.c != c) continue;
                penaltyMarks += m.kind == course::MapMark::Kind::Penalty;
                closeMarks += m.kind == course::MapMark::Kind::Close;
                landingMarks += m.kind != course::MapMark::Kind::Close;
            }
            EXPECT_EQ(penaltyMarks, s.penalties);
            EXPECT_EQ(closeMarks, s.nineStrokeRule);
            EXPECT_EQ(landingMarks, static_cast<int>(s.landings.size()));
            EXPECT_GE(landingMarks, s.plays);  // at least one swing a play
            penalties += s.penalties;
            closes += s.nineStrokeRule;
        }
        const con::RgbImage map =
            con::readPng((maps.path / "maps" / course::mapFileName(h.hole)).string());
        ASSERT_EQ(map.width, course::MAP_WIDTH);
        ASSERT_EQ(map.height, course::MAP_HEIGHT);
        for (const course::MapMark& m : marks) {
            if (m.kind == course::MapMark::Kind::Close || !course::onMap(m.x, m.y)) continue;
            const std::uint32_t drawn =
                map.pixels[static_cast<std::size_t>(course::mapIndex(m.x, m.y))] & 0xFFFFFF;
            EXPECT_TRUE(drawn == course::classColour(HandicapClass::B) ||
                        drawn == course::classColour(HandicapClass::D))
                << m.x << ", " << m.y << " is " << std::hex << drawn;
        }
    }
    // The fixture's burn and pond catch some balls at second 0, and some holes are closed.
    EXPECT_GT(penalties, 0);
    EXPECT_GT(closes, 0);

    const std::string page = harness::readFile(maps.path / "maps" / "index.html");
    for (const course::HoleSummary& h : analysis.holes) {
        EXPECT_NE(page.find("<img src=\"" + course::mapFileName(h.hole) + "\""), std::string::npos);
        EXPECT_NE(
            page.find("<h2>Hole " + std::to_string(h.hole) + ": par " + std::to_string(h.par)),
            std::string::npos);
    }
    EXPECT_NE(page.find("<h1>DUO"), std::string::npos);
    EXPECT_EQ(page.find("file:"), std::string::npos);  // relative names only, openable anywhere

    // Each class's swatch on the page reads as a filled square of its colour, white too: it
    // sits in a frame of dark ground at least 0.2em wide, not a thin line on the light page.
    const std::size_t rule = page.find(".swatch {");
    ASSERT_NE(rule, std::string::npos);
    const std::string css = page.substr(rule, page.find('}', rule) - rule);
    const std::size_t border = css.find("border: ");
    ASSERT_NE(border, std::string::npos) << css;
    // strtof, not scanf: "0.25em" is no exponent.
    char* after = nullptr;
    const float width = std::strtof(css.c_str() + border + 8, &after);
    const std::string rest(after);
    ASSERT_EQ(rest.rfind("em solid #", 0), 0u) << css;
    EXPECT_GE(width, 0.2f) << css;
    const std::string colour = rest.substr(10, 6);
    const auto lightness = [](std::uint32_t c) {
        return (0.3f * static_cast<float>(c >> 16 & 0xFF) +
                0.59f * static_cast<float>(c >> 8 & 0xFF) + 0.11f * static_cast<float>(c & 0xFF)) /
            255.0f;
    };
    const float ground =
        lightness(static_cast<std::uint32_t>(std::strtoul(colour.c_str(), nullptr, 16)));
    for (HandicapClass c : classes)
        EXPECT_GE(lightness(course::classColour(c)) - ground, 0.4f) << static_cast<int>(c);
    EXPECT_GE(lightness(course::classColour(HandicapClass::A)) - ground, 0.4f);
}

}  // namespace
