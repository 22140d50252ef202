// The club table: reading and writing distance.clb, and the club values screen.
#include <gtest/gtest.h>

#include "files/files.h"
#include "files/files_phases.h"
#include "support/mini_course.h"
#include "support/program_run.h"
#include "support/recorded_console.h"
#include "support/screen_reader.h"
#include "support/temp_folder.h"
#include "support/test_console.h"

namespace {

using harness::MiniCourse;
using harness::screenLine;
using harness::textRow;

// Reads and writes the seventeen club yardages and drives the screen that shows and changes them.
// Most tests go through withClubs, which runs one operation on a new console, so only the game
// state and the folder carry over from one call to the next. A save is therefore checked by
// loading the file into a second, fresh state. These yardages match the club file of the small
// course; index 0 is the driver, index 16 the putter, and the club with index i stands on screen
// row 5 + i.
const std::array<float, glen::CLUB_COUNT> MINI_YARDS = {250, 230, 215, 200, 190, 190, 180, 170, 160,
                                                        150, 140, 130, 120, 110, 100, 80,  30};

// Runs one club operation on a console whose home folder is the MINI folder; tells how it
// ended ("returned", "error N", "ended N" when the keys ran out) and keeps the screen's text.
std::string withClubs(const MiniCourse& mini, glen::GameState& g, const std::string& keys,
                      void (*operation)(glen::GameState&), std::string* screen = nullptr) {
    // The keys are the whole script: an operation that asks for one more key than they hold ends
    // with "ended 3" instead of waiting.
    harness::TestConsole console(keys, mini.dir.path);
    std::string how = harness::outcome([&] { operation(g); });
    // Copied before the return, because the console and its screen end with this function. It is
    // filled in however the operation ended, so a test can look at a screen that was still waiting
    // for a key.
    if (screen) *screen = con::screenText(console.console.screen);
    return how;
}

const std::string OK = "returned";
const std::string KEYS_USED_UP = "ended 3";

TEST(ClubTable, LoadsTheSeventeenYardages) {
    MiniCourse mini;
    glen::GameState g;
    ASSERT_EQ(withClubs(mini, g, "", glen::loadClubTable), OK);
    EXPECT_EQ(g.clubYards, MINI_YARDS);
}

TEST(ClubTable, SavedFileHasTwoLinesAndReadsBackTheSame) {
    MiniCourse mini;
    glen::GameState g;
    g.clubYards = MINI_YARDS;
    // Three values that print in special ways: a minus takes the place of the leading blank, a
    // fraction below 1 has no zero before its point, and 1234567 uses all seven digits. Index 9
    // also shows that the second line starts with the tenth club.
    g.clubYards[16] = -10;
    g.clubYards[3] = 0.5f;
    g.clubYards[9] = 1234567;
    ASSERT_EQ(withClubs(mini, g, "", glen::saveClubTable), OK);
    EXPECT_EQ(harness::readFile(mini.file("distance.clb")),
              " 250 , 230 , 215 , .5 , 190 , 190 , 180 , 170 , 160 \r\n"
              " 1234567 , 140 , 130 , 120 , 110 , 100 , 80 ,-10 \r\n");
    // A fresh state, so the yardages compared below can only have come from the file.
    glen::GameState back;
    ASSERT_EQ(withClubs(mini, back, "", glen::loadClubTable), OK);
    EXPECT_EQ(back.clubYards, g.clubYards);
}

// The table holds each yardage as read or typed; the file holds 7 significant digits of it.
TEST(ClubTable, YardagesAreKeptAsReadOrTypedAndSavedToSevenDigits) {
    MiniCourse mini;
    harness::writeFile(
        mini.file("distance.clb"),
        "250.123456789,230,215,200,190,190,180,170,160\r\n150,140,130,120,110,100,80,30\r\n");
    glen::GameState g;
    ASSERT_EQ(withClubs(mini, g, "", glen::loadClubTable), OK);
    // Compared with the full number, not with 250.1235, which is a different float: loading does
    // not round to the seven digits that saving uses.
    EXPECT_EQ(g.clubYards[0], 250.123456789f);
    std::string keys = "c{Enter}0.333333333{Enter}";
    // The first two prompts are already answered, so fifteen more Enters pass clubs 2 to 16 and
    // bring back the key wait, where s saves.
    for (int i = 2; i < glen::CLUB_COUNT; ++i) keys += "{Enter}";
    ASSERT_EQ(withClubs(mini, g, keys + "s", glen::showClubValues), OK);
    EXPECT_EQ(g.clubYards[1], 0.333333333f);
    EXPECT_EQ(harness::readFile(mini.file("distance.clb")).substr(0, 24),
              " 250.1235 , .3333333 , 2");
    glen::GameState back;
    ASSERT_EQ(withClubs(mini, back, "", glen::loadClubTable), OK);
    // The value read back is the rounded one, so saving and loading a long number can change it
    // once.
    EXPECT_EQ(back.clubYards[0], 250.1235f);
    EXPECT_EQ(back.clubYards[1], 0.3333333f);
}

// A number too large for a real stands as the largest one, which the file can hold.
TEST(ClubValues, HugeTypedYardageIsKeptAndReadsBack) {
    MiniCourse mini;
    glen::GameState g;
    g.clubYards = MINI_YARDS;
    // 1e39 is above the largest float, about 3.4028235e38.
    std::string keys = "c1e39{Enter}";
    for (int i = 1; i < glen::CLUB_COUNT; ++i) keys += "{Enter}";
    ASSERT_EQ(withClubs(mini, g, keys + "s", glen::showClubValues), OK);
    EXPECT_GT(g.clubYards[0], 3.4e38f);
    glen::GameState back;
    ASSERT_EQ(withClubs(mini, back, "", glen::loadClubTable), OK);
    // Seven digits give 3.402823e38, a little below the largest float, so the saved number is
    // still in range when it is read again.
    EXPECT_EQ(back.clubYards[0], 3.402823e38f);
}

TEST(ClubTable, BadClubFilesAreRefused) {
    struct Case {
        const char* what;
        const char* bytes;
        int error;
    };
    // Two errors are told apart: items that run out before the seventeenth raise INPUT_PAST_END,
    // and an item that does not begin with a number raises TYPE_MISMATCH. A blank ends a number,
    // so " 250 yds " is the number 250 followed by the item yds, which is refused. Two commas in a
    // row make an empty item, which does not count as 0.
    const Case cases[] = {
        {"empty", "", con::INPUT_PAST_END},
        {"sixteen numbers",
         " 250 , 230 , 215 , 200 , 190 , 190 , 180 , 170 , 160 \r\n 150 , 140 , 130 , 120 , 110 , "
         "100 , 80 \r\n",
         con::INPUT_PAST_END},
        {"a word",
         " 250 , 230 , 215 , 200 , 190 , 190 , 180 , 170 , 160 \r\n 150 , 140 , 130 , 120 , 110 , "
         "100 , 80 , putter \r\n",
         con::TYPE_MISMATCH},
        {"letters after a blank: a word of its own",
         " 250 yds , 230 , 215 , 200 , 190 , 190 , 180 , 170 , 160 \r\n 150 , 140 , 130 , 120 , "
         "110 , 100 , 80 , 30 \r\n",
         con::TYPE_MISMATCH},
        {"letters before the number",
         " yds250 , 230 , 215 , 200 , 190 , 190 , 180 , 170 , 160 \r\n 150 , 140 , 130 , 120 , 110 "
         ", 100 , 80 , 30 \r\n",
         con::TYPE_MISMATCH},
        {"a sign and a point without a digit",
         " -. , 230 , 215 , 200 , 190 , 190 , 180 , 170 , 160 \r\n 150 , 140 , 130 , 120 , 110 "
         ", 100 , 80 , 30 \r\n",
         con::TYPE_MISMATCH},
        {"an empty item",
         " 250 ,, 215 , 200 , 190 , 190 , 180 , 170 , 160 \r\n 150 , 140 , 130 , 120 , 110 , 100 , "
         "80 , 30 \r\n",
         con::TYPE_MISMATCH},
    };
    for (const Case& k : cases) {
        MiniCourse mini;
        harness::writeFile(mini.file("distance.clb"), k.bytes);
        glen::GameState g;
        EXPECT_EQ(withClubs(mini, g, "", glen::loadClubTable), "error " + std::to_string(k.error))
            << k.what;
    }
    // A folder of its own, since the file is removed here rather than rewritten.
    MiniCourse missing;
    std::filesystem::remove(missing.file("distance.clb"));
    glen::GameState g;
    EXPECT_EQ(withClubs(missing, g, "", glen::loadClubTable), "error 53");
}

TEST(ClubTable, NumbersMayBeSeparatedAsAnyItemFileAllows) {
    MiniCourse mini;
    // Blanks, commas and line ends all separate items here, and the last item needs no line end.
    // The split into nine and eight belongs to writing only.
    harness::writeFile(mini.file("distance.clb"),
                       "250 230 215,200\r\n190\r\n190,180,170,160,150,140,130,120,110,100,80,30");
    glen::GameState g;
    ASSERT_EQ(withClubs(mini, g, "", glen::loadClubTable), OK);
    EXPECT_EQ(g.clubYards, MINI_YARDS);
}

// An item that begins with a number reads as that number, as textValue reads it.
TEST(ClubTable, AnItemThatBeginsWithANumberIsThatNumber) {
    // The letters touch the number here, so they belong to its item and are dropped. In 2.5E2x the
    // exponent still counts, which gives 250, and only the x is left out.
    const struct {
        const char* driver;
        float yards;
    } cases[] = {{"250yds", 250}, {" 250yds ", 250}, {"2.5E2x", 250}, {"+250.", 250}, {"-5m", -5}};
    for (const auto& c : cases) {
        MiniCourse mini;
        harness::writeFile(
            mini.file("distance.clb"),
            std::string(c.driver) +
                ",230,215,200,190,190,180,170,160\r\n150,140,130,120,110,100,80,30\r\n");
        glen::GameState g;
        ASSERT_EQ(withClubs(mini, g, "", glen::loadClubTable), OK) << c.driver;
        EXPECT_EQ(g.clubYards[0], c.yards) << c.driver;
        // The last yardage shows that the dropped letters did not take a place of their own and
        // shift the clubs after them.
        EXPECT_EQ(g.clubYards[16], 30) << c.driver;
    }
}

TEST(ClubTable, BadClubFileEndsTheProgramWithThePlatformsReport) {
    MiniCourse mini;
    // Two yardages of the seventeen, so the table runs out while it is being read.
    harness::writeFile(mini.file("distance.clb"), " 250 , 230 \r\n");
    harness::Result r = mini.run("n");
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(r.stderrText.empty());
}

TEST(ClubValues, EnterAtEveryPromptChangesNothing) {
    MiniCourse mini;
    glen::GameState g;
    g.clubYards = MINI_YARDS;
    std::string keys = "c";
    for (int i = 0; i < glen::CLUB_COUNT; ++i) keys += "{Enter}";
    // Seventeen Enters pass the prompts; this one answers the key wait that follows and leaves the
    // screen.
    keys += "{Enter}";
    ASSERT_EQ(withClubs(mini, g, keys, glen::showClubValues), OK);
    EXPECT_EQ(g.clubYards, MINI_YARDS);
}

TEST(ClubValues, ChangeThenSave) {
    MiniCourse mini;
    glen::GameState g;
    g.titleLabel = "GLENBRASSIE:";
    g.clubYards = MINI_YARDS;
    // A 0 keeps the old value; the putter becomes -10; the driver 262.5; "abc" is asked again.
    std::string keys = "c262.5{Enter}0{Enter}abc{Enter}228{Enter}";
    // Four answers have served three clubs, because abc used one without settling the third.
    // Thirteen Enters pass clubs 3 to 15, and the putter is next.
    for (int i = 3; i < 16; ++i) keys += "{Enter}";
    keys += "-10{Enter}";
    std::string changed;
    // The script ends at the key wait of the screen drawn again with the new values.
    EXPECT_EQ(withClubs(mini, g, keys, glen::showClubValues, &changed), KEYS_USED_UP);
    EXPECT_EQ(g.clubYards[0], 262.5f);
    EXPECT_EQ(g.clubYards[1], 230);
    EXPECT_EQ(g.clubYards[2], 228);
    EXPECT_EQ(g.clubYards[16], -10);
    EXPECT_EQ(screenLine(changed, 1).substr(0, 12), "GLENBRASSIE:");
    EXPECT_EQ(screenLine(changed, 2).substr(29, 20), "*** CLUB  VALUES ***");
    EXPECT_EQ(screenLine(changed, 3), std::string(80, ' ')) << "the change heading is gone";
    // Column 30 is kept for the sign and the digits start in column 31, so 262.5 lines up with 230
    // while the minus of -10 stands one column further left.
    EXPECT_EQ(screenLine(changed, 5).substr(9, 40), "Wood #1 Driver       262.5 Yards        ");
    EXPECT_EQ(screenLine(changed, 6).substr(9, 30), "Wood #2              230      ");
    EXPECT_EQ(screenLine(changed, 19).substr(9, 30), "Pitching Wedge       100      ");
    EXPECT_EQ(screenLine(changed, 21).substr(9, 30), "Putter              -10       ");
    EXPECT_EQ(screenLine(changed, 23).substr(0, 74),
              "     *** <C>hange Values, <S>ave New Values or press <Enter> to Return ***");
    // Nothing was written yet.
    EXPECT_EQ(harness::readFile(mini.file("distance.clb")).substr(0, 5), " 250 ");

    // The same state goes into a second visit to the screen, so s saves the values changed during
    // the first.
    ASSERT_EQ(withClubs(mini, g, "s", glen::showClubValues), OK);
    glen::GameState back;
    ASSERT_EQ(withClubs(mini, back, "", glen::loadClubTable), OK);
    EXPECT_EQ(back.clubYards, g.clubYards);
    std::string file = harness::readFile(mini.file("distance.clb"));
    EXPECT_EQ(file.substr(file.size() - 7), ",-10 \r\n");
}

TEST(ClubValues, Colours) {
    MiniCourse mini;
    glen::GameState g;
    g.titleLabel = "GLENBRASSIE:";
    g.clubYards = MINI_YARDS;
    // The script stops at the first prompt, while the change heading is still on row 3.
    harness::TestConsole console("c", mini.dir.path);
    EXPECT_EQ(harness::outcome([&] { glen::showClubValues(g); }), KEYS_USED_UP);
    // Takes row and column counted from 1 and turns them into an index into cells stored 80 to a
    // row: row 2, column 30 is cell 109.
    auto colour = [&](int r, int c) {
        return console.console.screen.text[(r - 1) * 80 + (c - 1)].attribute;
    };
    constexpr int YELLOW = 0x0E, MAGENTA = 0x0D, WHITE = 0x0F;
    EXPECT_EQ(colour(1, 1), YELLOW);
    EXPECT_EQ(colour(2, 30), YELLOW);
    EXPECT_EQ(colour(3, 30), WHITE) << "the change heading";
    for (int r = 5; r <= 21; ++r) {
        EXPECT_EQ(colour(r, 10), MAGENTA) << r;
        EXPECT_EQ(colour(r, 31), YELLOW) << r;
    }
    // The digits of 250 fill columns 31 to 33 and column 34 is blank, so the word starts at 35.
    EXPECT_EQ(colour(5, 35), YELLOW) << "Yards";
    EXPECT_EQ(colour(23, 6), WHITE);
}

TEST(ClubValues, ChangeHeadingAndPromptsStandWhereTheyBelong) {
    MiniCourse mini;
    glen::GameState g;
    g.clubYards = MINI_YARDS;
    std::string screen;
    // Two Enters pass the first two clubs, so the script ends at the prompt of the third, on row
    // 7. The prompt on row 5 is still there, because passing a club does not wipe it.
    EXPECT_EQ(withClubs(mini, g, "c{Enter}{Enter}", glen::showClubValues, &screen), KEYS_USED_UP);
    EXPECT_EQ(screenLine(screen, 3).substr(29, 34), "Enter NEW Value or <Enter> to pass");
    EXPECT_EQ(screenLine(screen, 5).substr(44, 3), "?  ");
    EXPECT_EQ(screenLine(screen, 7).substr(44, 3), "?  ");
}

TEST(ClubValues, EnterReturnsWithoutSavingButKeepsTheChange) {
    MiniCourse mini;
    glen::GameState g;
    g.clubYards = MINI_YARDS;
    std::string keys = "c";
    for (int i = 0; i < 16; ++i) keys += "{Enter}";
    // After the putter's new value, q is a key the screen does not act on: it neither saves nor
    // leaves, and the Enter after it returns.
    keys += "45{Enter}q{Enter}";
    std::string before = harness::readFile(mini.file("distance.clb"));
    ASSERT_EQ(withClubs(mini, g, keys, glen::showClubValues), OK);
    EXPECT_EQ(g.clubYards[16], 45);
    // Compares the whole file, so even a rewrite in another layout would show.
    EXPECT_EQ(harness::readFile(mini.file("distance.clb")), before);
}

// A club file that cannot be replaced (here a folder stands in its place) is an error for the
// error routine; the screen does not come back.
TEST(ClubValues, SavingWhereTheFileCannotBeWrittenIsAnError) {
    MiniCourse mini;
    std::filesystem::remove(mini.file("distance.clb"));
    // A folder under the file's name makes opening it for writing fail.
    std::filesystem::create_directory(mini.file("distance.clb"));
    glen::GameState g;
    g.clubYards = MINI_YARDS;
    // Only the start is compared, which leaves the error number open.
    EXPECT_EQ(withClubs(mini, g, "s", glen::showClubValues).substr(0, 6), "error ");
}

}  // namespace
