// Whole rounds of the MINI course through key scripts, from the first key to the farewell: a
// drive, an iron onto the green, putts on the close-up, a hole in one, the score card and the
// summary; and a round stored with G or Q and continued at the next start.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "support/program_run.h"
#include "support/screen_cells.h"
#include "support/temp_folder.h"

namespace {

// Line `row` (from 1) of a snapshot's screen text, read by cells.
harness::CellLine line(const std::string& text, int row) { return harness::cellLine(text, row); }

// Counts the occurrences of `what` in `text`.
int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The clock stands at a second that gives every stroke its full length and no deviation.
const std::string START = "{time 10:00:55}n1 10{Enter}";  // palette, drive A, a key, handicap 10
const std::string NEW_GAME = "nANN{Enter}n";              // no continuation, name, no club values
const std::string CONTINUE_GAME = "yn";                   // continue, no club values

// Hole 1 (tee 60,100, pin 260,100, par 4): Wood No. 1 aimed right, full, to (185, 100); Iron No. 6,
// full, 70 pixels to (255, 100), five short of the pin: the green. Twelve clockwise steps snap
// the needle to pointing right.
const std::string RIGHT = "............{Enter}";
const std::string HOLE_1_TO_GREEN = "w1" + RIGHT + "f" + "i6" + RIGHT + "f";
// On the close-up the ball lies 50 pixels left of the hole. Eleven coarse and two fine steps aim
// it to the right; 25 feet (49.71 pixels) stop it one pixel short, and the next putt is conceded.
const std::string HOLE_1_PUTTS =
    "{Space}{snap green}...........f..{Enter}25{Enter}{snap putt}{Enter}1{Enter}";
// Hole 2 (tee 40,20, pin 140,20, par 3): Wood No. 1 aimed right at 0.8: 100 pixels, into the hole.
const std::string HOLE_2_ACE = "w1" + RIGHT + "8";

struct Disk {
    harness::TempDir dir;
    Disk() { harness::copyFixture("mini", dir.path); }
    harness::Result run(const std::string& keys) const {
        return harness::run(keys,
                            {"--drive", "a=" + dir.path.string(), "--home", dir.path.string()});
    }
    std::filesystem::path savedGame() const { return dir.path / "CONTINUE.GME"; }
};

TEST(RoundIntegration, ATwoHoleRoundFromTheFirstKeyToTheFarewell) {
    Disk disk;
    const harness::Result r =
        disk.run(START + NEW_GAME + "1{Enter}2{Enter}" + HOLE_1_TO_GREEN + HOLE_1_PUTTS +
                 "{snap holed}c{snap early-card}x{snap prompt}a" + HOLE_2_ACE +
                 "{snap ace}a{snap summary} {snap card}x{snap back}{Esc}y{Enter}");
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_EQ(r.json()["exit"]["reason"], "ended");

    // The close-up: the message line, the figure, the green panel, the ball left of the hole.
    const std::string green = r.text("green");
    EXPECT_EQ(line(green, 1), "Set Direction and Press ENTER when OK  C");
    EXPECT_EQ(line(green, 2).substr(0, 4), " 90 ");
    EXPECT_EQ(line(green, 18).substr(32, 7), "Hole  1");
    EXPECT_EQ(line(green, 21).substr(32, 7), "FTP  23");  // 50 pixels: 20 units, shown as 23 feet
    EXPECT_EQ(line(green, 22).substr(32, 7), "Str   2");
    const nlohmann::json onGreen = r.json("green")["state"];
    EXPECT_EQ(onGreen["ballX"], 109);
    EXPECT_EQ(onGreen["ballY"], 99);
    EXPECT_EQ(onGreen["pinX"], 159);
    EXPECT_EQ(r.json("green")["palette"], 0);

    const nlohmann::json afterPutt = r.json("putt")["state"];
    EXPECT_EQ(afterPutt["ballX"], 158);
    EXPECT_EQ(afterPutt["holeStrokes"], 3);

    // Holed from the close-up: par, no sweep of its own, the advance prompt.
    const std::string holed = r.text("holed");
    EXPECT_EQ(line(holed, 1).substr(0, 10), "<A>dvance ");
    EXPECT_EQ(line(holed, 23).substr(6, 6), "PAR!!!");
    EXPECT_EQ(line(holed, 22).substr(32, 7), "Str   4");
    // The card shown before A does not hold the hole yet; the prompt comes back after it.
    EXPECT_EQ(line(r.text("early-card"), 5).substr(0, 14), "░ 1░ 4 ░   ░ ░");
    EXPECT_EQ(line(r.text("prompt"), 1).substr(0, 10), "<A>dvance ");

    // Hole 2 holed from the tee: the result in the lower panel, the green panel over the fairway's.
    const std::string ace = r.text("ace");
    EXPECT_EQ(line(ace, 23).substr(6, 12), "HOLE IN 1!!!");
    EXPECT_EQ(line(ace, 18).substr(29, 10), "   Hole  2");
    EXPECT_EQ(line(ace, 23).substr(29, 10), "   Sco   5");

    EXPECT_EQ(line(r.text("summary"), 1), "      You finished 2 Holes at the       ");
    EXPECT_EQ(line(r.text("summary"), 3).substr(0, 27), "         with a score of 5.");
    const std::string card = r.text("card");
    EXPECT_EQ(line(card, 4).substr(14, 12), "   ANN      ");
    EXPECT_EQ(line(card, 5).substr(0, 14), "░ 1░ 4 ░ 4 ░P░");
    EXPECT_EQ(line(card, 7).substr(0, 14), "░ 2░ 3 ░ 1 ░$░");
    EXPECT_EQ(line(card, 23).substr(0, 14), "░░░░7  ░ 5 ░░░");
    EXPECT_EQ(line(r.text("back"), 1), "      You finished 2 Holes at the       ");
    EXPECT_EQ(line(r.text(), 1), "We hope you enjoyed Glenbrassie         ");

    // Sweeps: the arrival on the green, the putt dropping, and the ace's drop and celebration.
    EXPECT_EQ(count(r.soundLog, "tone 1000 "), 4);
    EXPECT_FALSE(std::filesystem::exists(disk.savedGame()));
}

TEST(RoundIntegration, AGameStoredAtTheNextTeeContinuesThereWithItsCard) {
    Disk disk;
    const harness::Result stored =
        disk.run(START + NEW_GAME + "1{Enter}2{Enter}" + HOLE_1_TO_GREEN + HOLE_1_PUTTS +
                 "a{snap tee2}gY{Enter}{snap asked}Y{Enter}");
    ASSERT_EQ(stored.status, 0) << stored.stderrText;
    EXPECT_EQ(line(stored.text("asked"), 1).substr(0, 21), "Want to Quit (Y/N) ? ");
    EXPECT_EQ(harness::readFile(disk.savedGame()), " 1 , 1 ,ANN, 4 \r\n4\r\nP\r\n");

    const harness::Result resumed =
        disk.run(START + CONTINUE_GAME + "{snap tee}c{snap card}x" + HOLE_2_ACE +
                 "a{snap summary} {snap final-card}x{Esc}y{Enter}");
    ASSERT_EQ(resumed.status, 0) << resumed.stderrText;
    const nlohmann::json tee = resumed.json("tee")["state"];
    EXPECT_EQ(tee["currentHole"], 2);
    EXPECT_EQ(tee["ballX"], 40);
    EXPECT_EQ(tee["holeStrokes"], 0);
    EXPECT_EQ(tee["roundStrokes"], 4);
    EXPECT_EQ(tee["playerName"], "ANN");
    EXPECT_EQ(line(resumed.text("tee"), 1).substr(0, 11), " MINI     2");
    EXPECT_EQ(line(resumed.text("card"), 5).substr(0, 14), "░ 1░ 4 ░ 4 ░P░");
    EXPECT_EQ(line(resumed.text("summary"), 3).substr(0, 27), "         with a score of 5.");
    EXPECT_EQ(line(resumed.text("final-card"), 7).substr(0, 14), "░ 2░ 3 ░ 1 ░$░");
}

TEST(RoundIntegration, AGameStoredOnTheFirstHoleOfALaterStartContinuesAtThatHole) {
    Disk disk;
    // A round of hole 2 only: one drive of a tenth of Wood No. 1 (12 pixels), then Q and store.
    const harness::Result stored =
        disk.run(START + NEW_GAME + "2{Enter}2{Enter}" + "w1" + RIGHT + "1" +
                 "qy{Enter}n{Enter}{snap declined}{Esc}{Enter}y{Enter}");
    ASSERT_EQ(stored.status, 0) << stored.stderrText;
    EXPECT_EQ(line(stored.text("declined"), 1), "MINI  2 " + std::string(32, ' '));
    EXPECT_EQ(harness::readFile(disk.savedGame()), " 1 , 0 ,ANN, 1 \r\n");

    const harness::Result resumed = disk.run(START + CONTINUE_GAME + "{snap tee}");
    const nlohmann::json tee = resumed.json("tee")["state"];
    EXPECT_EQ(tee["currentHole"], 2);  // not hole 1
    EXPECT_EQ(tee["ballX"], 40);       // from the tee again
    EXPECT_EQ(tee["holeStrokes"], 0);
    EXPECT_EQ(tee["roundStrokes"], 1);  // the stroke already taken stays in the round's total
}

}  // namespace
