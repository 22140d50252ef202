// Strokes played on the MINI course's first hole: tee (60, 100), pin (260, 100), a patch of
// the hazard colour at x 160-191, y 40-55, everything else colour 1. At second 30 of the clock
// a handicap of 10 plays every stroke at its full length and along the needle.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/screen_cells.h"
#include "support/screen_reader.h"
#include "support/temp_folder.h"

namespace {

const std::string START = "n1 10{Enter}nAnn{Enter}n1{Enter}2{Enter}";
const std::string RIGHT = std::string(12, '<');  // the needle snapped to pointing right

harness::Result playMini(const std::string& keys, const std::string& clubFile = "") {
    harness::TempDir dir;
    harness::copyFixture("mini", dir.path);
    if (!clubFile.empty()) harness::writeFile(dir.path / "distance.clb", clubFile);
    return harness::run(
        START + keys,
        {"--drive", "a=" + dir.path.string(), "--home", dir.path.string(), "--clock", "10:00:30"});
}

harness::CellLine row(const harness::Result& r, const std::string& snap, int rowNumber) {
    return harness::snapshotRow(r.text(snap), rowNumber);
}

TEST(HoleStrokeTest, HazardCostsAPenaltyStrokeAndLeavesItsMark) {
    // Wood No. 1, eight coarse steps clockwise (figure 154), full: 125 pixels to (172, 45).
    harness::Result r = playMini("w1" + std::string(8, '<') + "{Enter}f{snap next}");
    nlohmann::json s = r.json("next")["state"];
    ASSERT_FALSE(s.is_null()) << r.stderrText;
    EXPECT_EQ(s["ballX"], 172);
    EXPECT_EQ(s["ballY"], 45);
    EXPECT_EQ(s["lieByte"], 0xAA);
    EXPECT_EQ(s["holeStrokes"], 2);
    EXPECT_EQ(s["roundStrokes"], 2);
    EXPECT_EQ(s["penaltyTaken"], 0);
    EXPECT_EQ(s["shotPower"], 0);
    EXPECT_NE(r.soundLog.find("tone 130 4\ntone 0 2\ntone 50 20\n"), std::string::npos);
    std::vector<std::uint8_t> fb = r.frame("next");
    EXPECT_EQ(harness::pixelOf(fb, 172, 45), 3);  // the ball in its hazard mark
    EXPECT_EQ(harness::pixelOf(fb, 169, 42), 2);
    // The next stroke's panel: 103.8 pixels to go are 208 yards.
    EXPECT_EQ(row(r, "next", 22).substr(29, 10), "YTG    208");
    EXPECT_EQ(row(r, "next", 23).substr(29, 10), "Stroke   2");
    EXPECT_EQ(row(r, "next", 18).substr(1, 12), "Select Club:");
}

TEST(HoleStrokeTest, OnTheGreenWaitsForSpace) {
    // Wood No. 1 to (185, 100), then Iron No. 6 (140 yards) to (255, 100): 5 pixels short.
    harness::Result r = playMini("w1" + RIGHT + "{Enter}f" + "i6" + RIGHT + "{Enter}f" +
                                 "{snap green0}h{Enter}{snap green1}c {snap green2}v{Enter}" +
                                 "{snap green3}rRqQgG{Esc}{snap green4} {snap putt}");
    ASSERT_FALSE(r.frame("green0").empty()) << r.stderrText;
    EXPECT_EQ(row(r, "green0", 18).substr(1, 13), "On the GREEN ");
    EXPECT_EQ(row(r, "green0", 19).substr(1, 13), "Press <SPACE>");
    EXPECT_EQ(row(r, "green0", 22).substr(29, 10), "YTG     10");
    EXPECT_EQ(row(r, "green0", 23).substr(29, 10), "Stroke   2");
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(r.frame("green" + std::to_string(i)), r.frame("green0")) << i;
    }
    nlohmann::json s = r.json("green0")["state"];
    EXPECT_EQ(s["greenBallX"], 109);
    EXPECT_EQ(s["greenBallY"], 99);
    EXPECT_EQ(s["pinOffsetX"], 5);
    EXPECT_EQ(s["pinOffsetY"], 0);
    // The rising sweep greets the green: 51 tones from 1000 to 6000.
    EXPECT_NE(r.soundLog.find("tone 1000 0.2\ntone 1100 0.2\n"), std::string::npos);
    EXPECT_NE(r.soundLog.find("tone 6000 0.2\n"), std::string::npos);
    // Space goes to the green.
    EXPECT_EQ(r.json("putt")["state"]["pinX"], 159);
}

TEST(HoleStrokeTest, SecondZeroShortensAndTurnsTheStroke) {
    // Struck at second 0: 0.4 of the length and 0.1 radian counter-clockwise, for every
    // handicap. Wood No. 1 pointing right goes 50 pixels, a little up the screen.
    harness::Result r = playMini("w1" + RIGHT + "{Enter}{time 10:00:00}f{snap next}");
    nlohmann::json s = r.json("next")["state"];
    ASSERT_FALSE(s.is_null()) << r.stderrText;
    EXPECT_EQ(s["ballX"], 109);
    EXPECT_EQ(s["ballY"], 95);
    EXPECT_EQ(s["holeStrokes"], 1);
    EXPECT_NE(r.soundLog.find("beep\ntone 130 10\nbeep\n"), std::string::npos) << r.soundLog;
}

TEST(HoleStrokeTest, HoledFromTheTeeWithAFourHundredYardWood) {
    const std::string clubs =
        " 400 , 230 , 215 , 200 , 190 , 190 , 180 , 170 , 160 \r\n"
        " 150 , 140 , 130 , 120 , 110 , 100 , 80 , 30 \r\n";
    harness::Result r = playMini("w1" + RIGHT + "{Enter}f{snap holed}", clubs);
    nlohmann::json s = r.json("holed")["state"];
    ASSERT_FALSE(s.is_null()) << r.stderrText;
    EXPECT_EQ(s["ballX"], 260);
    EXPECT_EQ(s["ballY"], 100);
    EXPECT_EQ(s["holeStrokes"], 1);
    EXPECT_EQ(s["resultMessage"], "HOLE IN 1!!!");
    EXPECT_EQ(row(r, "holed", 1).substr(0, 9), "<A>dvance");
}

}  // namespace
