// The error routine, its save-or-end choice, and the quit question.
#include <gtest/gtest.h>

#include "help/help.h"
#include "program/round.h"
#include "support/mini_course.h"
#include "support/program_run.h"
#include "support/recorded_console.h"
#include "support/screen_reader.h"
#include "support/temp_folder.h"
#include "support/test_console.h"

namespace {

using harness::MiniCourse;
using harness::outcome;
using harness::RecordedConsole;
using harness::textRow;

// Runs the error routine, the quit question and the help screen on scripted keys, then checks how
// each call ended, which sounds were made and what the screen rows hold. Some tests call a routine
// directly with the state from playing(); others damage a small course on disk and let runGame
// meet the error itself. The direct tests of errors and quitting build the recorded console first
// and then set the mode, which decides whether a row is 80 or 40 columns wide. The key list has to
// end the call: a routine that still wants a key after the last one stops with "keys used up".
const std::string BLANK40(40, ' ');

// Stands in for the start-up that runGame would do. The course name and hole label matter to the
// tests: they come back as the title row "MINI  2" when quitting is declined.
glen::GameState playing() {
    glen::GameState g;
    g.blankLine = BLANK40;
    g.dataDrive = "a";
    g.courseName = "MINI";
    g.currentHole = 2;
    g.holeLabel = "2";
    g.playerName = "ANN";
    return g;
}

// Needs s to be no longer than n. The subtraction is unsigned, so a longer s would wrap to a huge
// count and the string constructor would throw.
std::string pad(const std::string& s, std::size_t n) { return s + std::string(n - s.size(), ' '); }

TEST(ErrorRoutine, MessagesByNumber) {
    const std::pair<int, const char*> named[] = {
        {53, "File Not Found....."}, {71, "Disk Not Ready....."}, {72, "Disk Media Error..."},
        {57, "Device I/O Error..."}, {61, "Disk Full.........."}, {64, "Bad File Name......"},
        {68, "Device Unavailable."}, {70, "Disk Write Protec.."},
    };
    // A copy for the lambda below: clang before 16 cannot capture a structured binding.
    for (const auto& [code, message] : named) {
        const int number = code;
        RecordedConsole rc({"e"});
        con::setTextMode();
        glen::GameState g = playing();
        EXPECT_EQ(outcome([&] { glen::reportError(g, number); }), "ended 0");
        // Two beeps around the message, then the pause that holds it long enough to read.
        EXPECT_EQ(rc.sounds(), (std::vector<std::string>{"beep", "beep", "pause"})) << number;
        // Stops here on a wrong count, because the next lines index the list up to 2. An ASSERT
        // leaves the whole test, so the remaining numbers are then not tried.
        ASSERT_EQ(rc.rowsShown().size(), 3u);
        EXPECT_EQ(rc.rowsShown()[1], pad(message, 80)) << number;
        EXPECT_EQ(rc.rowsShown()[2], pad(message, 80)) << number;
        EXPECT_EQ(textRow(rc.console.screen, 1), pad("<S>ave for restart or <E>nd", 80));
    }
    // None of these numbers has a text in the table above, so the routine falls back to showing
    // the number itself. The capital E also checks that the answer is taken in either case.
    for (int number : {9, 62, 73, 13, 1}) {
        RecordedConsole rc({"E"});
        con::setTextMode();
        glen::GameState g = playing();
        EXPECT_EQ(outcome([&] { glen::reportError(g, number); }), "ended 0");
        // One beep, then the number held on row 1 by a pause.
        ASSERT_EQ(rc.sounds().size(), 2u) << number;
        EXPECT_EQ(rc.sounds()[0], "beep");
        EXPECT_EQ(rc.sounds()[1], "pause");
        // Two blanks stand before the number and one after it: 62 gives "Error No.  62 ", filled
        // up to the row width.
        EXPECT_EQ(rc.rowsShown()[1], pad("Error No.  " + std::to_string(number) + " ", 80));
    }
}

// None of the keys is S or E, so the routine asks again after each, Escape and Enter included,
// until the script is empty. The prompt must still stand on row 1 at that point.
TEST(ErrorRoutine, OnlySAndEAnswer) {
    RecordedConsole rc({"x", "{", "\x1b", "\r", " ", "q"});
    con::setGraphicsMode();
    glen::GameState g = playing();
    EXPECT_EQ(outcome([&] { glen::reportError(g, 53); }), "keys used up");
    EXPECT_EQ(textRow(rc.console.screen, 1), pad("<S>ave for restart or <E>nd", 40));
}

TEST(ErrorRoutine, SaveThenDeclineToQuitStillEnds) {
    MiniCourse mini;
    // The s picks saving; n and Enter then answer the quit question that follows it. Passing the
    // course folder to the console is what puts CONTINUE.GME where the test looks for it.
    RecordedConsole rc({"s", "n", "\r"}, mini.dir.path);
    con::setGraphicsMode();
    glen::GameState g = playing();
    EXPECT_EQ(outcome([&] { glen::reportError(g, 71); }), "ended 0");
    EXPECT_TRUE(std::filesystem::exists(mini.file("CONTINUE.GME")));
    // The title row comes back, and the program ends after it.
    EXPECT_EQ(textRow(rc.console.screen, 1), pad("MINI  2", 40));
    // A declined quit makes no pause after its beep, so the beep is the last sound.
    EXPECT_EQ(rc.sounds().back(), "beep");
}

TEST(ErrorRoutine, SaveThenQuit) {
    MiniCourse mini;
    RecordedConsole rc({"S", "y", "\r"}, mini.dir.path);
    con::setTextMode();
    glen::GameState g = playing();
    EXPECT_EQ(outcome([&] { glen::reportError(g, 9); }), "ended 0");
    EXPECT_TRUE(std::filesystem::exists(mini.file("CONTINUE.GME")));
    // The outcome is "ended 0" whether quitting is accepted or declined, so only the farewell on
    // row 1 shows that the y was taken.
    EXPECT_EQ(textRow(rc.console.screen, 1), pad("We hope you enjoyed Glenbrassie", 80));
}

TEST(ErrorRoutine, AnErrorWhileSavingIsNotCaughtAgain) {
    MiniCourse mini;
    std::filesystem::remove(mini.file("MINI.u1"));  // the round begins, its first hole fails
    std::filesystem::create_directory(mini.file("CONTINUE.GME"));  // cannot be replaced by a file
    // The added s answers the save-or-end prompt raised by the missing picture. The save then
    // fails on the folder that holds its file name.
    harness::Result r = mini.run(harness::NEW_GAME_KEYS + "s");
    // Status 1 with text on stderr shows that the second error left the program. Handled by the
    // routine again, it would have brought back the prompt instead.
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(r.stderrText.empty());
}

TEST(ErrorRoutine, InForceFromTheDriveMenuOn) {
    struct Case {
        const char* what;
        // The console is passed in because one case changes the drive table rather than a file, so
        // the damage has to be done after the console is built.
        std::function<void(const MiniCourse&, con::Console&)> damage;
        const char* message;
    };
    const Case cases[] = {
        {"no course file",
         [](const MiniCourse& m, con::Console&) { std::filesystem::remove(m.file("COURSE.DAT")); },
         "File Not Found....."},
        {"no drive folder",
         [](const MiniCourse& m, con::Console& c) {
             // Points drive a at a folder that is not there. This must be told apart from a
             // missing file in a folder that exists, which is the case before it.
             c.drives['a'] = (m.dir.path / "gone").string();
         },
         "Disk Not Ready....."},
        {"a folder for a file",
         [](const MiniCourse& m, con::Console&) {
             // The file goes first, since a folder cannot be made under a name that is taken.
             std::filesystem::remove(m.file("COURSE.DAT"));
             std::filesystem::create_directory(m.file("COURSE.DAT"));
         },
         "Device I/O Error..."},
        {"a course cut short",
         [](const MiniCourse& m, con::Console&) {
             // The text promises two holes but stops after three numbers of the first, where a
             // full hole row has seven, so the reader meets the end of the file.
             harness::writeFile(m.file("COURSE.DAT"), "MINI\r\n2\r\n1,400,60\r\n");
         },
         "Error No.  62 "},
    };
    for (const Case& k : cases) {
        // A fresh course for each case keeps the damage of one from reaching the next.
        MiniCourse mini;
        // The first three keys are used up by the start-up; the e is left for the save-or-end
        // prompt.
        RecordedConsole rc({"n", "1", " ", "e"}, mini.dir.path);
        k.damage(mini, rc.console);
        glen::GameState g;
        EXPECT_EQ(outcome([&] { glen::runGame(g); }), "ended 0") << k.what;
        std::vector<std::string> rows = rc.rowsShown();
        ASSERT_GE(rows.size(), 2u) << k.what;
        // Compares only as many characters as the message has, because the row shown is filled
        // with blanks behind it.
        EXPECT_EQ(rows.back().substr(0, std::string(k.message).size()), k.message) << k.what;
        // Row 1 is cleared with a text that the start-up has not set yet: the title stays
        // behind the save-or-end row.
        EXPECT_EQ(textRow(rc.console.screen, 1),
                  pad("<S>ave for restart or <E>ndGlenbrassie  Version 4.3", 80))
            << k.what;
    }
}

TEST(ErrorRoutine, CourseOfTwentyHolesIsErrorNine) {
    MiniCourse mini;
    std::string holes;
    // Every row is complete, for example "7,200,40,20,140,20,3" for hole 7, so the number of holes
    // causes the error and not a file that ends early.
    for (int h = 1; h <= 20; ++h) holes += std::to_string(h) + ",200,40,20,140,20,3\r\n";
    harness::writeFile(mini.file("COURSE.DAT"), "BIG\r\n20\r\n" + holes);
    RecordedConsole rc({"n", "2", " ", "e"}, mini.dir.path);
    glen::GameState g;
    EXPECT_EQ(outcome([&] { glen::runGame(g); }), "ended 0");
    // The 14 characters take in two blanks after the 9, so a longer number that begins with 9
    // would not pass.
    EXPECT_EQ(rc.rowsShown().back().substr(0, 14), "Error No.  9  ");
    EXPECT_EQ(rc.sounds().back(), "pause");
}

TEST(ErrorRoutine, ErrorsOfPlayReachTheRoutine) {
    struct Case {
        const char* what;
        std::function<void(const MiniCourse&)> damage;
        const char* message;
    };
    const Case cases[] = {
        {"missing picture", [](const MiniCourse& m) { std::filesystem::remove(m.file("MINI.l1")); },
         "File Not Found....."},
        {"course name with a folder",
         [](const MiniCourse& m) {
             // Both holes have their seven numbers, which leaves the folder part in the course
             // name as the only thing wrong.
             harness::writeFile(m.file("COURSE.DAT"),
                                "../MINI,2\r\n1,400,60,100,260,100,4\r\n2,200,40,20,140,20,3\r\n");
         },
         "Bad File Name......"},
        {"not a screen image",
         [](const MiniCourse& m) { harness::writeFile(m.file("MINI.u1"), "not a picture"); },
         "Error No.  73 "},
    };
    for (const Case& k : cases) {
        MiniCourse mini;
        k.damage(mini);
        std::deque<std::string> keys;
        // Each character becomes a key press of its own, with \r as Enter. The e added afterwards
        // answers the error prompt.
        for (char c : std::string("n1 10\rnANN\rn1\r2\r")) keys.push_back(std::string(1, c));
        keys.push_back("e");
        RecordedConsole rc(keys, mini.dir.path);
        glen::GameState g;
        EXPECT_EQ(outcome([&] { glen::runGame(g); }), "ended 0") << k.what;
        std::vector<std::string> rows = rc.rowsShown();
        // Calling back() on an empty list is undefined, so the test stops here if no row was
        // shown.
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.back().substr(0, std::string(k.message).size()), k.message) << k.what;
        // The prompt is 27 characters long; what stands behind it on the row is not checked here.
        EXPECT_EQ(textRow(rc.console.screen, 1).substr(0, 27), "<S>ave for restart or <E>nd")
            << k.what;
    }
}

TEST(QuitQuestion, Answers) {
    // Only a lone Y or y quits. The whole answer counts, not its first letter, so "yes" and an
    // answer with a blank before or after it decline.
    const std::pair<const char*, bool> cases[] = {
        {"Y", true}, {"y", true},    {"N", false},  {"n", false},
        {"", false}, {"yes", false}, {"Y ", false}, {" y", false},
    };
    for (auto [answer, quits] : cases) {
        std::deque<std::string> keys;
        // An empty answer adds no keys here, so Enter alone is pressed and the answer is a no.
        for (char c : std::string(answer)) keys.push_back(std::string(1, c));
        keys.push_back("\r");
        RecordedConsole rc(keys);
        con::setTextMode();
        glen::GameState g = playing();
        EXPECT_EQ(outcome([&] { glen::confirmQuit(g); }), quits ? "ended 0" : "returned")
            << '"' << answer << '"';
        // The answer is stored as typed, with its case and blanks kept.
        EXPECT_EQ(g.answerText, answer);
        if (quits) {
            EXPECT_EQ(textRow(rc.console.screen, 1), pad("We hope you enjoyed Glenbrassie", 80));
            EXPECT_EQ(textRow(rc.console.screen, 2), pad("", 80));
            EXPECT_EQ(textRow(rc.console.screen, 3), pad("Returning to system...", 80));
            // The beep belongs to the question and the pause to the farewell; a declined quit
            // makes the beep alone.
            EXPECT_EQ(rc.sounds(), (std::vector<std::string>{"beep", "pause"}));
        } else {
            EXPECT_EQ(textRow(rc.console.screen, 1),
                      pad(std::string("Want to Quit (Y/N) ? ") + answer, 80));
            EXPECT_EQ(rc.sounds(), (std::vector<std::string>{"beep"}));
        }
    }
}

TEST(QuitQuestion, ClearsRowOneFirst) {
    RecordedConsole rc({"n", "\r"});
    con::setGraphicsMode();
    con::moveCursor(1, 1);
    // This text reaches well past the 22 characters of question and answer, so its # marks would
    // still show if the row were not cleared first.
    con::printText("MINI     2                   ####  #####");
    glen::GameState g = playing();
    EXPECT_EQ(outcome([&] { glen::confirmQuit(g); }), "returned");
    EXPECT_EQ(textRow(rc.console.screen, 1), pad("Want to Quit (Y/N) ? n", 40));
}

TEST(HelpScreen, TableAndColours) {
    // The script has no Enter, so the screen stays up until the keys run out and ProgramEnd is
    // thrown. The rows can then be checked as they were left.
    harness::TestConsole console("x{Esc}h");
    glen::GameState g;
    EXPECT_THROW(glen::showHelp(g), con::ProgramEnd);  // keys other than Enter leave it on
    const con::ScreenState& s = console.console.screen;
    auto row = [&](int r) { return textRow(s, r); };
    // Rows and columns count from 1 while the cells lie row after row, 80 to a row: row 6, column
    // 1 is cell 400.
    auto attribute = [&](int r, int c) { return s.text[(r - 1) * 80 + (c - 1)].attribute; };
    EXPECT_EQ(row(1).substr(30, 18), "COMMAND FUNCTIONS:");
    EXPECT_EQ(row(2), pad(" " + std::string(77, '-'), 80));
    EXPECT_EQ(row(3).substr(0, 36), "        KEY                 FUNCTION");
    EXPECT_EQ(row(6).substr(0, 64),
              "  <W>, <I> or <P>   Select TYPE of Club (Wood or Iron or Putter)");
    EXPECT_EQ(row(10).substr(2, 10), "<,> or <.>");
    EXPECT_EQ(row(16).substr(20, 52), "REVISE Choice of Club and/or Direction BEFORE Stroke");
    EXPECT_EQ(row(22).substr(0, 53), "  <H>               HELP-Screens (May return to Game)");
    EXPECT_EQ(row(24).substr(31, 25), "(Press <Enter> to Return)");
    // The key boxes stand on every second row and cover columns 2 to 18. Columns 1 and 19 are
    // checked so that a box cannot spill over either side.
    for (int r = 6; r <= 22; r += 2) {
        EXPECT_EQ(attribute(r, 1), 0x1E) << r;
        for (int c = 2; c <= 18; ++c) EXPECT_EQ(attribute(r, c), 0x74) << r << "," << c;
        EXPECT_EQ(attribute(r, 19), 0x1E) << r;
    }
    for (int r = 7; r <= 21; r += 2) EXPECT_EQ(attribute(r, 5), 0x1E) << r;
}

TEST(HelpScreen, EveryRowOfTheTable) {
    const std::pair<const char*, const char*> rows[] = {
        {"<W>, <I> or <P>", "Select TYPE of Club (Wood or Iron or Putter)"},
        {"1-9, <P> or <S>", "Select NUMBER of Club, Pitching-Wedge or Sand-Wedge"},
        {"<,> or <.>", "Move the Directional Pointer: C/W or CC/W"},
        {"<C>", "Review the Score-Card (May return to Game)"},
        {"<V>", "Review VALUE of the Clubs (May return to Game)"},
        {"<R>", "REVISE Choice of Club and/or Direction BEFORE Stroke"},
        {"<G>", "GAME-Continued (Stores unfinished Game on Disk)"},
        {"<Esc>", "End the Game - OPTIONS"},
        {"<H>", "HELP-Screens (May return to Game)"},
    };
    // With no keys at all, the table must be complete before the first key is read.
    harness::TestConsole console("");
    glen::GameState g;
    EXPECT_THROW(glen::showHelp(g), con::ProgramEnd);
    int row = 6;
    for (auto [key, function] : rows) {
        // Two blanks and a key field of 18 characters put each description at column 21.
        EXPECT_EQ(textRow(console.console.screen, row), pad("  " + pad(key, 18) + function, 80))
            << row;
        EXPECT_EQ(textRow(console.console.screen, row + 1), pad("", 80)) << row + 1;
        row += 2;
    }
}

TEST(HelpScreen, EnterReturns) {
    // The c and Escape must be passed over; only the Enter makes the call return instead of
    // throwing.
    harness::TestConsole console("c{Esc}{Enter}");
    glen::GameState g;
    EXPECT_NO_THROW(glen::showHelp(g));
    EXPECT_EQ(console.console.screen.mode, con::Mode::Text);
}

}  // namespace
