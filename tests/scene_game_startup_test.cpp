// The start-up dialogue, run headless on the MINI course from the title to the first hole.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/mini_course.h"
#include "support/program_run.h"
#include "support/screen_reader.h"

using harness::MiniCourse;
using harness::screenLine;

namespace {

constexpr int SCRIPT_USED_UP = 3;

TEST(StartUp, TitleScreenAndPaletteQuestion) {
    MiniCourse mini;
    harness::Result r = mini.run("");
    EXPECT_EQ(r.status, SCRIPT_USED_UP);
    std::string t = r.text();
    EXPECT_EQ(screenLine(t, 1).substr(27, 24), "Glenbrassie  Version 4.3");
    EXPECT_EQ(screenLine(t, 2).substr(27, 28), "A round of golf on the links");
    EXPECT_EQ(screenLine(t, 3).substr(13),
              "Choose your clubs, mind the burn, and keep it on the short grass   ");
    EXPECT_EQ(screenLine(t, 4), std::string(80, '_'));
    EXPECT_EQ(screenLine(t, 6).substr(0, 42), "Are you using a Tandy 1000 Computer? (Y/N)");
    EXPECT_EQ(r.json()["mode"], "text");
    EXPECT_EQ(r.soundLog, "beep\n");
}

// Text-mode colour of a cell of a run's final text screen: bright white 15 or yellow 14 on black.
int colourAt(const harness::Result& r, int row, int column) {
    return r.frame()[((row - 1) * 80 + (column - 1)) * 2 + 1];
}
constexpr int WHITE = 0x0F, YELLOW = 0x0E;

TEST(StartUp, ColoursOfTheTitleAndTheDriveMenu) {
    MiniCourse mini;
    harness::Result title = mini.run("");
    EXPECT_EQ(colourAt(title, 1, 28), WHITE);
    EXPECT_EQ(colourAt(title, 1, 51), WHITE);
    EXPECT_EQ(colourAt(title, 2, 28), YELLOW);
    EXPECT_EQ(colourAt(title, 3, 14), YELLOW);
    EXPECT_EQ(colourAt(title, 4, 1), WHITE);
    EXPECT_EQ(colourAt(title, 4, 80), WHITE);
    EXPECT_EQ(colourAt(title, 6, 1), YELLOW);

    // A refused key: the menu and "Must be ..." in yellow; the chosen drive's message in white
    // over it, leaving the end of the longer one in yellow.
    harness::Result chosen = mini.run("n53");
    std::string t = chosen.text();
    EXPECT_EQ(screenLine(t, 17).substr(0, 26), "Data on Hard Drive C...4. ");
    for (int column = 1; column <= 23; ++column)
        EXPECT_EQ(colourAt(chosen, 17, column), WHITE) << column;
    EXPECT_EQ(colourAt(chosen, 17, 24), YELLOW);
    EXPECT_EQ(colourAt(chosen, 17, 25), YELLOW);
    for (int row : {8, 10, 11, 12, 13, 15})
        EXPECT_EQ(colourAt(chosen, row, row == 8 || row == 15 ? 1 : 10), YELLOW) << row;

    // After the key that follows the message, yellow again for the handicap question.
    harness::Result handicap = mini.run("n1 ");
    EXPECT_EQ(colourAt(handicap, 17, 1), WHITE);
    EXPECT_EQ(colourAt(handicap, 19, 1), YELLOW);
    EXPECT_EQ(colourAt(handicap, 21, 1), YELLOW);
}

TEST(StartUp, PaletteIsOneOnlyForY) {
    const std::pair<const char*, int> cases[] = {
        {"y", 1}, {"Y", 1}, {"n", 0}, {"{Enter}", 0}, {"{Esc}", 0}, {"{Up}", 0}, {"t", 0},
    };
    for (auto [key, palette] : cases) {
        MiniCourse mini;
        harness::Result r = mini.run(key);
        EXPECT_EQ(r.status, SCRIPT_USED_UP) << key;
        EXPECT_EQ(r.json()["state"]["palette"], palette) << key;
        // Answered once: the drive menu follows whatever the key.
        EXPECT_EQ(screenLine(r.text(), 8).substr(0, 31), "Where is the Data Disk Located?") << key;
    }
}

TEST(StartUp, ClubFileIsReadBeforeTheDriveMenu) {
    MiniCourse mini;
    nlohmann::json s = mini.run("n").json()["state"];
    std::vector<float> yards = s["clubYards"];
    EXPECT_EQ(yards,
              (std::vector<float>{250, 230, 215, 200, 190, 190, 180, 170, 160, 150, 140, 130, 120,
                                  110, 100, 80, 30}));
}

TEST(StartUp, DriveMenuAndItsMessages) {
    struct Case {
        const char* key;
        const char* drive;
        const char* row17;
    };
    const Case cases[] = {
        {"1", "a", "INSERT Data Disk in DRIVE A and press any key..."},
        {"2", "b", "INSERT Data Disk in DRIVE B and press any key..."},
        {"3", "c", "Data on Hard Drive C..."},
        {"4", "d", "Data on Hard Drive D..."},
    };
    for (const Case& c : cases) {
        MiniCourse mini;
        // Hard drives too wait for a key before the course is read.
        harness::Result r = mini.run(std::string("n") + c.key);
        EXPECT_EQ(r.status, SCRIPT_USED_UP) << c.key;
        std::string t = r.text();
        EXPECT_EQ(r.json()["state"]["dataDrive"], c.drive);
        EXPECT_EQ(screenLine(t, 17).substr(0, std::string(c.row17).size()), c.row17);
        EXPECT_EQ(screenLine(t, 10).substr(9, 14), "<1> in DRIVE A");
        EXPECT_EQ(screenLine(t, 13).substr(9, 16), "<4> Hard Drive D");
        EXPECT_EQ(screenLine(t, 15).substr(0, 61),
                  "Which configuration are you using... <1> or <2> or <3> or <4>");
        EXPECT_EQ(r.json()["state"]["courseName"], "") << "the course is read only after the key";
    }
}

TEST(StartUp, RefusedDriveKeyBeepsAndAsksAgainAtTheSameRows) {
    MiniCourse mini;
    harness::Result refused = mini.run("n5");
    EXPECT_EQ(screenLine(refused.text(), 17).substr(0, 25), "Must be 1 or 2 or 3 or 4.");
    EXPECT_EQ(refused.soundLog, "beep\nbeep\n");
    EXPECT_EQ(refused.json()["cursor"]["row"], 17);

    // A shorter message leaves the end of the longer one standing.
    harness::Result then = mini.run("n{Esc}3");
    EXPECT_EQ(screenLine(then.text(), 17).substr(0, 26), "Data on Hard Drive C...4. ");
    EXPECT_EQ(then.json()["state"]["dataDrive"], "c");
}

TEST(StartUp, CourseIsReadAfterTheDriveKey) {
    MiniCourse mini;
    harness::Result r = mini.run("n1 ");
    nlohmann::json s = r.json()["state"];
    EXPECT_EQ(s["courseName"], "MINI");
    EXPECT_EQ(s["courseHoleCount"], 2);
    EXPECT_EQ(s["courseHoles"][2],
              (std::vector<std::string>{"", "2", "200", "40", "20", "140", "20", "3"}));
    std::string t = r.text();
    EXPECT_EQ(screenLine(t, 19).substr(0, 31), "Enter your Handicap (1 or more)");
    EXPECT_EQ(screenLine(t, 21).substr(0, 28), "or enter <B> for Beginner.? ");
}

TEST(StartUp, HandicapAnswers) {
    const std::pair<const char*, float> cases[] = {
        {"b", 16},  {"B", 16},     {"12", 12},  {"7.5", 7.5f}, {"0", 1},   {"-5", 1},
        {"abc", 1}, {"", 1},       {"4 5", 4},  {"12abc", 12}, {"  9", 9}, {".5", 1},
        {"bb", 1},  {"1.5e1", 15}, {"&H10", 1},  // no hexadecimal form: no number, so 1
    };
    for (auto [answer, handicap] : cases) {
        MiniCourse mini;
        harness::Result r = mini.run(std::string("n1 ") + answer + "{Enter}");
        EXPECT_EQ(r.json()["state"]["handicap"].get<float>(), handicap) << '"' << answer << '"';
    }
}

TEST(StartUp, WelcomeAndNameOnTheGraphicsScreen) {
    MiniCourse mini;
    harness::Result r = mini.run("y1 b{Enter}xANN THE GREAT{Enter}");
    std::string t = r.text();
    nlohmann::json j = r.json();
    EXPECT_EQ(j["mode"], "graphics");
    EXPECT_EQ(j["palette"], 1);
    EXPECT_EQ(j["background"], 1);
    EXPECT_EQ(screenLine(t, 1), "          Welcome to  MINI              ");
    EXPECT_EQ(screenLine(t, 6).substr(0, 31), "Continue a previous Game? (Y/N)");
    EXPECT_EQ(screenLine(t, 8).substr(0, 30), "Enter your NAME (to 8 letters)");
    EXPECT_EQ(screenLine(t, 9).substr(0, 20), "    ? ANN THE GREAT ");
    EXPECT_EQ(screenLine(t, 11).substr(0, 39), "Do you wish to review Club-Values (Y/N)");
    EXPECT_EQ(j["state"]["playerName"], "ANN THE GREAT");  // longer than 8 letters: kept
}

TEST(StartUp, ClubValuesCanBeReviewedBeforeTheHoleRange) {
    MiniCourse mini;
    harness::Result r = mini.run("n1 10{Enter}nANN{Enter}y");
    std::string t = r.text();
    EXPECT_EQ(r.json()["mode"], "text");
    // The heading text is set only after this question, so the review of the start-up has an
    // empty heading row.
    EXPECT_EQ(screenLine(t, 1), std::string(80, ' '));
    EXPECT_EQ(screenLine(t, 2).substr(29, 20), "*** CLUB  VALUES ***");
    EXPECT_EQ(screenLine(t, 5).substr(9, 14), "Wood #1 Driver");

    // Enter returns to the hole range, on the graphics screen again.
    harness::Result back = mini.run("n1 10{Enter}nANN{Enter}y{Enter}");
    EXPECT_EQ(back.json()["mode"], "graphics");
    EXPECT_EQ(screenLine(back.text(), 1).substr(0, 29), "Enter Hole-Number to Start ? ");
}

TEST(StartUp, SharedTextsAreSetAfterTheClubValuesQuestion) {
    MiniCourse mini;
    nlohmann::json before = mini.run("n1 10{Enter}nANN{Enter}").json()["state"];
    for (const char* field : {"blankLine", "ballShape", "flagShape", "titleLabel"})
        EXPECT_EQ(before[field], "") << field;
    EXPECT_EQ(before["PI"], 0);

    nlohmann::json s = mini.run("n1 10{Enter}nANN{Enter}n").json()["state"];
    EXPECT_EQ(s["blankLine"], std::string(40, ' '));
    EXPECT_EQ(s["ballShape"], "u1;l1;d2;r2;u2;");
    EXPECT_EQ(s["flagShape"], "d6;e3;h3;");
    EXPECT_EQ(s["titleLabel"], "GLENBRASSIE:");
    EXPECT_EQ(s["PI"].get<float>(), 3.141593f);
    EXPECT_EQ(s["holeStrokes"], 0);
}

TEST(StartUp, HoleRangeRefusals) {
    MiniCourse mini;
    const std::string toRange = "n1 10{Enter}nANN{Enter}n";

    // Below 1 (an empty line is 0): the screen is cleared and the question comes again at row 1.
    harness::Result low = mini.run(toRange + "{Enter}0{Enter}-3{Enter}");
    EXPECT_EQ(screenLine(low.text(), 1).substr(0, 30), "Enter Hole-Number to Start ?  ");
    EXPECT_EQ(screenLine(low.text(), 2), std::string(40, ' '));
    EXPECT_EQ(low.json()["state"]["startHole"], -3);

    // Beyond the course: the message, and the question again below it.
    harness::Result high = mini.run(toRange + "3{Enter}");
    std::string t = high.text();
    EXPECT_EQ(screenLine(t, 1).substr(0, 30), "Enter Hole-Number to Start ? 3");
    EXPECT_EQ(screenLine(t, 2).substr(0, 32), "There aren't that many on file. ");
    EXPECT_EQ(screenLine(t, 3), std::string(40, ' '));
    EXPECT_EQ(screenLine(t, 4).substr(0, 18), "There are only 2  ");
    EXPECT_EQ(screenLine(t, 6).substr(0, 29), "Enter Hole-Number to Start ? ");

    // The course's last hole is accepted; the last-hole question comes on a cleared screen.
    harness::Result last = mini.run(toRange + "2{Enter}3{Enter}");
    t = last.text();
    EXPECT_EQ(screenLine(t, 1).substr(0, 34), "Which is the LAST HOLE to play ? 3");
    EXPECT_EQ(screenLine(t, 2).substr(0, 31), "There aren't that many on file.");
    EXPECT_EQ(screenLine(t, 6).substr(0, 33), "Which is the LAST HOLE to play ? ");
    EXPECT_EQ(last.json()["state"]["currentHole"], 2);
    EXPECT_EQ(last.json()["state"]["holeLabel"], "2");

    // "&H2" is no number (there is no hexadecimal form): asked again, not taken as hole 2.
    harness::Result hex = mini.run(toRange + "&H2{Enter}");
    EXPECT_EQ(screenLine(hex.text(), 1).substr(0, 32), "Enter Hole-Number to Start ? &H2");
    EXPECT_EQ(screenLine(hex.text(), 2).substr(0, 16), "Redo from start ");
    EXPECT_EQ(screenLine(hex.text(), 3).substr(0, 29), "Enter Hole-Number to Start ? ");
    EXPECT_EQ(hex.json()["state"]["startHole"], 0);

    harness::Result lastLow = mini.run(toRange + "2{Enter}{Enter}");
    EXPECT_EQ(screenLine(lastLow.text(), 1).substr(0, 33), "Which is the LAST HOLE to play ? ");
    EXPECT_EQ(screenLine(lastLow.text(), 2), std::string(40, ' '));

    // Beeps: the title, the continue question, then one for each refusal.
    harness::Result beeps = mini.run(toRange + "0{Enter}3{Enter}1{Enter}0{Enter}9{Enter}");
    EXPECT_EQ(beeps.soundLog, "beep\nbeep\nbeep\nbeep\nbeep\nbeep\n");
}

TEST(StartUp, HoleRangeSetsTheRound) {
    MiniCourse mini;
    // A last hole below the start hole is accepted.
    harness::Result r = mini.run("n1 10{Enter}nANN{Enter}n2{Enter}1{Enter}");
    nlohmann::json s = r.json()["state"];
    EXPECT_EQ(s["startHole"], 2);
    EXPECT_EQ(s["lastHole"], 1);
    EXPECT_EQ(s["currentHole"], 2);
    EXPECT_EQ(s["holeLabel"], "2");
}

TEST(StartUp, NewGameReachesTheFirstTee) {
    MiniCourse mini;
    harness::Result r = mini.run(harness::NEW_GAME_KEYS);
    EXPECT_EQ(r.status, SCRIPT_USED_UP);  // the club choice waits
    nlohmann::json s = r.json()["state"];
    EXPECT_EQ(s["currentHole"], 1);
    EXPECT_EQ(s["ballX"], 60);
    EXPECT_EQ(s["ballY"], 100);
    EXPECT_EQ(s["teeX"], 60);
    EXPECT_EQ(s["pinX"], 260);
    EXPECT_EQ(screenLine(r.text(), 1).substr(0, 11), " MINI     1");
}

TEST(StartUp, MissingClubFileIsThePlatformsReport) {
    MiniCourse mini;
    std::filesystem::remove(mini.file("distance.clb"));
    harness::Result r = mini.run("n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.json()["exit"]["error"], 53);
    EXPECT_FALSE(r.stderrText.empty());
}

}  // namespace
