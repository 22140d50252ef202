// CONTINUE.GME: its bytes, reading it back, and damaged files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "files/files.h"
#include "files/files_phases.h"
#include "program/round.h"
#include "support/mini_course.h"
#include "support/recorded_console.h"
#include "support/screen_reader.h"
#include "support/temp_folder.h"
#include "support/test_console.h"

namespace {

// Checks the bytes of CONTINUE.GME, the state rebuilt from them and the dialogues around them. The
// first line holds the last finished hole, the number of finished holes, the player's name and the
// strokes of the round; after it come two lines for each finished hole, strokes and then mark.
// Tests fill a state, write it and read it into a second state, which needs the course table
// beforehand because tee, pin, length and par are taken from there. The last test goes through the
// whole program start instead.
const std::string CRLF = "\r\n";

// Each test gets a fixture object of its own, and with it a folder of its own, so a file written
// by one test is not seen by another.
struct SavedGameTest : ::testing::Test {
    harness::TempDir dir;
    std::filesystem::path file() const { return dir.path / "CONTINUE.GME"; }

    // Builds course rows whose values contain the hole number, so a value taken from the wrong row
    // or column shows up. Hole 13 has length 313, tee 113, 213, pin 313, 413 and par 4.
    static glen::GameState state() {
        glen::GameState g;
        g.dataDrive = "a";
        g.blankLine = std::string(40, ' ');
        g.courseName = "MINI";
        g.courseHoleCount = 18;
        for (int hole = 1; hole <= 18; ++hole) {
            const std::string h = std::to_string(hole);
            g.courseHoles[hole] = {
                "", "1", std::to_string(300 + hole), "1" + h, "2" + h, "3" + h, "4" + h, "4"};
        }
        return g;
    }

    // Records a hole as finished and moves on to the next. It leaves roundStrokes alone, so each
    // test sets the total itself, and calls must follow the order of play, since the last one
    // decides lastFinishedHole.
    static void finish(glen::GameState& g, int hole, const std::string& strokes,
                       const std::string& mark) {
        g.cardRows[hole][glen::CARD_STROKES] = strokes;
        g.cardRows[hole][glen::CARD_SYMBOL] = mark;
        g.lastFinishedHole = static_cast<float>(hole);
        g.cardRowCount += 1;
        g.currentHole = static_cast<float>(hole + 1);
    }
};

TEST_F(SavedGameTest, WritesTheRoundInItsExactLayout) {
    harness::TestConsole console("", dir.path);
    glen::GameState g = state();
    g.playerName = "ANN";
    finish(g, 1, "5", "B");
    finish(g, 2, "4", "P");
    finish(g, 3, "4", "B");
    // The total is a field of its own and is not worked out by finish; here it equals 5 + 4 + 4.
    g.roundStrokes = 13;
    glen::writeSavedGame(g);
    EXPECT_EQ(harness::readFile(file()),
              " 3 , 3 ,ANN, 13 " + CRLF + "5" + CRLF + "B" + CRLF + "4" + CRLF + "P" + CRLF + "4" +
                  CRLF + "B" + CRLF);
}

TEST_F(SavedGameTest, WithNoHoleFinishedTheFileIsTheFirstLineOnly) {
    harness::TestConsole console("", dir.path);
    glen::GameState g = state();
    g.playerName = "BOB";
    // The first number in the file is one below the hole to be played, so hole 1 with nothing
    // finished gives 0.
    g.currentHole = 1;
    g.roundStrokes = 2;  // strokes already taken on the first hole
    glen::writeSavedGame(g);
    EXPECT_EQ(harness::readFile(file()), " 0 , 0 ,BOB, 2 " + CRLF);
}

TEST_F(SavedGameTest, AResultWithoutAMarkIsAnEmptyLineThatReadsBackEmpty) {
    harness::TestConsole console("", dir.path);
    glen::GameState g = state();
    g.playerName = "ANN";
    // The empty mark must still take up a line. Without it the reader would take the next hole's 3
    // for this hole's mark and be one line off from there on.
    finish(g, 1, "7", "");  // worse than bogey
    finish(g, 2, "3", "*");
    g.roundStrokes = 10;
    glen::writeSavedGame(g);
    EXPECT_EQ(harness::readFile(file()),
              " 2 , 2 ,ANN, 10 " + CRLF + "7" + CRLF + CRLF + "3" + CRLF + "*" + CRLF);

    // Starts with an empty card, so the rows checked below can only come from the file.
    glen::GameState resumed = state();
    glen::restoreSavedGame(resumed);
    EXPECT_EQ(resumed.cardRows[1][glen::CARD_STROKES], "7");
    EXPECT_EQ(resumed.cardRows[1][glen::CARD_SYMBOL], "");
    EXPECT_EQ(resumed.cardRows[2][glen::CARD_STROKES], "3");
    EXPECT_EQ(resumed.cardRows[2][glen::CARD_SYMBOL], "*");
    EXPECT_EQ(resumed.currentHole, 3);
}

TEST_F(SavedGameTest, ARoundBegunAtHoleTenResumesAfterItsLastFinishedHole) {
    harness::TestConsole console("", dir.path);
    glen::GameState g = state();
    g.playerName = "CAROL";
    finish(g, 10, "4", "P");
    finish(g, 11, "6", "B");
    finish(g, 12, "12", "");
    // The three holes add up to 22, so 24 also counts two strokes on the hole in play. The total
    // must be read from the file, not added up from the rows.
    g.roundStrokes = 24;
    glen::writeSavedGame(g);
    // The file names only the last row and the count. The first row follows from them: 12 - 3 + 1
    // = 10.
    EXPECT_EQ(harness::readFile(file()),
              " 12 , 3 ,CAROL, 24 " + CRLF + "4" + CRLF + "P" + CRLF + "6" + CRLF + "B" + CRLF +
                  "12" + CRLF + CRLF);

    glen::GameState resumed = state();
    glen::restoreSavedGame(resumed);
    EXPECT_EQ(resumed.playerName, "CAROL");
    EXPECT_EQ(resumed.roundStrokes, 24);
    EXPECT_EQ(resumed.lastFinishedHole, 12);
    EXPECT_EQ(resumed.cardRowCount, 3);
    EXPECT_EQ(resumed.currentHole, 13);
    EXPECT_EQ(resumed.holeLabel, "13");
    // Goes through the whole table, so a result put into a row outside 10 to 12 is caught as well.
    for (int hole = 0; hole < glen::TABLE_ROWS; ++hole)
        EXPECT_EQ(resumed.cardRows[hole], g.cardRows[hole]) << "row " << hole;
    // The next hole's tee, pin, length and par, from the course.
    EXPECT_EQ(resumed.ballX, 113);
    EXPECT_EQ(resumed.ballY, 213);
    EXPECT_EQ(resumed.pinX, 313);
    EXPECT_EQ(resumed.pinY, 413);
    EXPECT_EQ(resumed.holeLength, 313);
    EXPECT_EQ(resumed.holePar, 4);
}

TEST_F(SavedGameTest, AGameStoredOnTheFirstHoleOfALaterStartResumesAtThatHole) {
    harness::TestConsole console("", dir.path);
    glen::GameState g = state();
    g.playerName = "DAVE";
    // No hole is finished, so the start hole has to come through the first number: 9 means that
    // hole 10 is next, while the count stays 0.
    g.startHole = 10;
    g.currentHole = 10;
    g.roundStrokes = 3;
    glen::writeSavedGame(g);
    EXPECT_EQ(harness::readFile(file()), " 9 , 0 ,DAVE, 3 " + CRLF);

    glen::GameState resumed = state();
    glen::restoreSavedGame(resumed);
    EXPECT_EQ(resumed.currentHole, 10);
    EXPECT_EQ(resumed.cardRowCount, 0);
    EXPECT_EQ(resumed.roundStrokes, 3);
    // Stored again before a hole is finished, it still resumes there.
    glen::writeSavedGame(resumed);
    EXPECT_EQ(harness::readFile(file()), " 9 , 0 ,DAVE, 3 " + CRLF);
}

TEST_F(SavedGameTest, StoringAgainReplacesTheFile) {
    harness::TestConsole console("", dir.path);
    glen::GameState g = state();
    g.playerName = "ANN";
    g.currentHole = 1;
    glen::writeSavedGame(g);
    finish(g, 1, "4", "P");
    g.roundStrokes = 4;
    // The second save must not add to the first: the file has to begin with the new line, and
    // nothing of the old 0 , 0 line may remain.
    glen::writeSavedGame(g);
    EXPECT_EQ(harness::readFile(file()), " 1 , 1 ,ANN, 4 " + CRLF + "4" + CRLF + "P" + CRLF);
}

TEST_F(SavedGameTest, EveryNameReadsBackWholeAndPlainNamesAreWrittenUnchanged) {
    struct NameCase {
        std::string name, item, readBack;
    };
    // A name is put in quotes only if it would not read back otherwise: when it contains a comma,
    // which ends an item, or begins with a blank or a double quote. Inside those quotes a double
    // quote is written as a single one, so such names come back slightly changed. O"NEIL needs no
    // quotes and keeps its own. With its comma the last name is 255 characters long and takes 257
    // in the file.
    const NameCase cases[] = {
        {"ANN", "ANN", "ANN"},
        {"MARY ANN", "MARY ANN", "MARY ANN"},
        {"ANN ", "ANN ", "ANN "},
        {"", "", ""},
        {"O\"NEIL", "O\"NEIL", "O\"NEIL"},
        {"SMITH, JOHN", "\"SMITH, JOHN\"", "SMITH, JOHN"},
        {" ANN", "\" ANN\"", " ANN"},
        {"\"ACE\"", "\"'ACE'\"", "'ACE'"},  // a quoted text cannot hold a double quote
        {"A,\"B\"", "\"A,'B'\"", "A,'B'"},
        {std::string(255, 'N'), std::string(255, 'N'), std::string(255, 'N')},  // the longest typed
        {std::string(254, 'N') + ",", "\"" + std::string(254, 'N') + ",\"",
         std::string(254, 'N') + ","},
    };
    for (const NameCase& c : cases) {
        harness::TestConsole console("", dir.path);
        glen::GameState g = state();
        g.playerName = c.name;
        finish(g, 1, "5", "B");
        g.roundStrokes = 5;
        glen::writeSavedGame(g);
        EXPECT_EQ(harness::readFile(file()),
                  " 1 , 1 ," + c.item + ", 5 " + CRLF + "5" + CRLF + "B" + CRLF)
            << "[" << c.name << "]";
        glen::GameState resumed = state();
        glen::restoreSavedGame(resumed);
        EXPECT_EQ(resumed.playerName, c.readBack) << "[" << c.name << "]";
        // The strokes stand right after the name, so they would be wrong if the name had ended too
        // early or too late.
        EXPECT_EQ(resumed.roundStrokes, 5) << "[" << c.name << "]";
        EXPECT_EQ(resumed.cardRows[1][glen::CARD_SYMBOL], "B") << "[" << c.name << "]";
    }
}

TEST_F(SavedGameTest, AMissingFileIsFileNotFound) {
    harness::TestConsole console("", dir.path);
    glen::GameState g = state();
    try {
        glen::restoreSavedGame(g);
        FAIL() << "no error";
    } catch (const con::ConsoleError& e) { EXPECT_EQ(e.number, con::FILE_NOT_FOUND); }
}

TEST_F(SavedGameTest, ADamagedFileIsAnErrorAndLeavesTheGameAsItWas) {
    struct Damage {
        const char* what;
        std::string bytes;
        int error;
    };
    // Files that end too early raise INPUT_PAST_END; values that cannot be right raise
    // SUBSCRIPT_OUT_OF_RANGE. 19.6 is refused because it rounds to 20, and 2 , 5 because the first
    // row would be 2 - 5 + 1 = -2. 1E+30 does not fit in an int, so its range has to be tested
    // before it is converted.
    const Damage cases[] = {
        {"empty file", "", con::INPUT_PAST_END},
        {"first line cut short", " 3 , 3 ,ANN" + CRLF, con::INPUT_PAST_END},
        {"rows missing", " 3 , 3 ,ANN, 13 " + CRLF + "5" + CRLF + "B" + CRLF, con::INPUT_PAST_END},
        {"last symbol line missing", " 1 , 1 ,ANN, 5 " + CRLF + "5" + CRLF, con::INPUT_PAST_END},
        {"last hole beyond the rows", " 20 , 1 ,ANN, 4 " + CRLF + "4" + CRLF + "P" + CRLF,
         con::SUBSCRIPT_OUT_OF_RANGE},
        {"hole rounding past the rows", " 19.6 , 0 ,ANN, 4 " + CRLF, con::SUBSCRIPT_OUT_OF_RANGE},
        {"hole far beyond the rows", " 1E+30 , 0 ,ANN, 4 " + CRLF, con::SUBSCRIPT_OUT_OF_RANGE},
        {"negative hole", "-1 , 0 ,ANN, 4 " + CRLF, con::SUBSCRIPT_OUT_OF_RANGE},
        {"fractional row count", " 2.5 , 1.5 ,ANN, 4 " + CRLF + "4" + CRLF + "P" + CRLF,
         con::SUBSCRIPT_OUT_OF_RANGE},
        {"rows before hole 1", " 2 , 5 ,ANN, 4 " + CRLF, con::SUBSCRIPT_OUT_OF_RANGE},
        {"huge row count", " 5 , 1E+09 ,ANN, 4 " + CRLF, con::SUBSCRIPT_OUT_OF_RANGE},
        {"negative strokes", " 0 , 0 ,ANN,-4 " + CRLF, con::SUBSCRIPT_OUT_OF_RANGE},
        {"strokes not a number", " 1 , 1 ,ANN, 5 " + CRLF + "five" + CRLF + "B" + CRLF,
         con::SUBSCRIPT_OUT_OF_RANGE},
        {"unknown mark", " 1 , 1 ,ANN, 5 " + CRLF + "5" + CRLF + "X" + CRLF,
         con::SUBSCRIPT_OUT_OF_RANGE},
    };
    for (const Damage& c : cases) {
        harness::TestConsole console("", dir.path);
        harness::writeFile(file(), c.bytes);
        glen::GameState g = state();
        // Marks the state before the read. In the case with rows missing, row 1 is read in full
        // before the file runs out, so the 9 survives only if nothing is stored until the whole
        // file has been accepted.
        g.playerName = "KEEP";
        g.cardRows[1][glen::CARD_STROKES] = "9";
        try {
            glen::restoreSavedGame(g);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const con::ConsoleError& e) { EXPECT_EQ(e.number, c.error) << c.what; }
        EXPECT_EQ(g.playerName, "KEEP") << c.what;
        EXPECT_EQ(g.cardRows[1][glen::CARD_STROKES], "9") << c.what;
        // The hole number was never set here, so it must still be 0.
        EXPECT_EQ(g.currentHole, 0) << c.what;
    }
}

// ---- The save-and-quit dialogue -----------------------------------------------------------

TEST_F(SavedGameTest, DialogueStoresOnlyOnASingleYAndReturnsWhenThePlayerStays) {
    struct DialogueCase {
        const char* keys;
        bool stored;
    };
    // The first answer decides on storing and the second on quitting. A single y in either case
    // stores, while yes or an empty answer does not. All four second answers mean staying, so the
    // call returns.
    for (const DialogueCase& c :
         {DialogueCase{"Y{Enter}N{Enter}", true}, DialogueCase{"y{Enter}{Enter}", true},
          DialogueCase{"yes{Enter}n{Enter}", false}, DialogueCase{"{Enter}no{Enter}", false}}) {
        // The folder is shared by all rounds of the loop, so a file from an earlier round would
        // hide a save that did not happen.
        std::filesystem::remove(file());
        harness::TestConsole console(c.keys, dir.path);
        con::setGraphicsMode();
        glen::GameState g = state();
        g.playerName = "ANN";
        g.currentHole = 2;
        g.holeLabel = "2";
        finish(g, 1, "4", "P");
        g.currentHole = 2;
        g.roundStrokes = 6;
        glen::offerSaveAndQuit(g);
        EXPECT_EQ(std::filesystem::exists(file()), c.stored) << c.keys;
        // After the dialogue the top row shows the course name and the hole again.
        EXPECT_EQ(harness::cells(1, 1, 10), "MINI  2   ") << c.keys;
    }
}

TEST_F(SavedGameTest, DialogueEndsTheProgramOnAYesToTheQuitQuestion) {
    harness::TestConsole console("Y{Enter}Y{Enter}", dir.path);
    con::setGraphicsMode();
    glen::GameState g = state();
    g.playerName = "ANN";
    g.currentHole = 1;
    // Quitting is thrown as ProgramEnd rather than returned, so code after the call does not run.
    EXPECT_THROW(glen::offerSaveAndQuit(g), con::ProgramEnd);
    // The file is already complete when the program ends, so the saving comes before the quit
    // question takes effect.
    EXPECT_EQ(harness::readFile(file()), " 0 , 0 ,ANN, 0 " + CRLF);
}

// ---- Continuing at start-up ---------------------------------------------------------------

TEST(SavedGameStartUp, ADamagedFileEndsInTheErrorRoutineWithItsMessage) {
    struct Damage {
        std::string bytes;
        std::string message;
    };
    // The number is printed with a blank on each side, which gives two blanks before 62 and before
    // 9. Error 62 is input past the end and 9 is a subscript out of range.
    const Damage cases[] = {
        {" 1 , 1 ,ANN, 4 " + CRLF + "4" + CRLF, "Error No.  62 "},               // ends early
        {" 25 , 1 ,ANN, 4 " + CRLF + "4" + CRLF + "P" + CRLF, "Error No.  9 "},  // no such row
        {" 1 , 7 ,ANN, 4 " + CRLF, "Error No.  9 "},  // rows before hole 1
    };
    for (const Damage& c : cases) {
        harness::MiniCourse mini;
        harness::writeFile(mini.file("CONTINUE.GME"), c.bytes);
        // No Tandy, drive A, a key, handicap 10, continue; then E at the save-or-end choice.
        harness::RecordedConsole console({"n", "1", " ", "1", "0", "\r", "y", "x", "e"},
                                         mini.dir.path);
        glen::GameState g;
        EXPECT_EQ(harness::outcome([&] { glen::runGame(g); }), "ended 0") << c.message;
        const std::vector<std::string> rows = console.rowsShown();
        bool named = false;
        // Searches all recorded rows, because the final screen has the save-or-end choice on its
        // first row. Finding the text at position 0 means that the row begins with it.
        for (const std::string& row : rows) named = named || row.rfind(c.message, 0) == 0;
        EXPECT_TRUE(named) << c.message;
        EXPECT_EQ(harness::cells(1, 1, 27), "<S>ave for restart or <E>nd") << c.message;
        EXPECT_EQ(harness::readFile(mini.file("CONTINUE.GME")), c.bytes)
            << c.message;  // left alone
    }
}

}  // namespace
