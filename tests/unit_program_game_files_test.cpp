// The files a player or a course maker brings, read by the game's own readers without a round:
// what the page checks before it keeps a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "program/game_files.h"
#include "support/mini_course.h"
#include "support/temp_folder.h"
#include "support/test_console.h"

namespace {

using glen::GameFile;

// Runs the game's own file checks over a table of good and damaged files. Each row names one file
// of a small course folder and the bytes to put there, or none to remove it. checkGameFile then
// reads from the folder the console was opened on and returns a reason, empty when the file is
// sound. The test compares that reason with the row's expected text, so another kind of damage
// needs only another row.
struct GameFileCase {
    const char* what;
    GameFile file;
    const char* name;                    // the file changed in MINI's folder
    std::optional<std::string> content;  // its new bytes; none: the file is removed
    const char* expected;                // in the reason; "" when the file is sound
};

// The sound rows for the club table and the course write an empty README.md, which leaves the
// files under test as MiniCourse made them. The binary snapshot rows pass a length of 9 because
// their bytes include zeros, where a plain C string would end.
const GameFileCase GAME_FILE_CASES[] = {
    {"the shipped club values", GameFile::ClubTable, "README.md", "", ""},
    {"no club file", GameFile::ClubTable, "distance.clb", std::nullopt, "error 53"},
    {"a club file of a word", GameFile::ClubTable, "distance.clb", "hello", "error 13"},
    {"a club file cut short", GameFile::ClubTable, "distance.clb", " 250 , 230 \r\n", "error 62"},
    {"a sound course", GameFile::Course, "README.md", "", ""},
    {"a missing picture", GameFile::Course, "MINI.l2", std::nullopt, "MINI.l2"},
    {"a picture without the image mark", GameFile::Course, "MINI.u1", "hello", "error 73"},
    {"a course cut short", GameFile::Course, "COURSE.DAT", "MINI\r\n2\r\n1,400,60\r\n", "error 62"},
    {"a course of no holes", GameFile::Course, "COURSE.DAT", "MINI\r\n0\r\n", "no holes"},
    {"a course beyond the table", GameFile::Course, "COURSE.DAT", "MINI\r\n25\r\n", "error"},
    {"a saved game before hole 1", GameFile::SavedGame, "CONTINUE.GME", " 0 , 0 ,ANN, 0 \r\n", ""},
    {"a saved game after hole 1", GameFile::SavedGame, "CONTINUE.GME",
     " 1 , 1 ,ANN, 5 \r\n5\r\n*\r\n", ""},
    {"a saved game of too few items", GameFile::SavedGame, "CONTINUE.GME", "ANN\r\n 5 \r\n",
     "error"},
    {"a saved game with a wild row", GameFile::SavedGame, "CONTINUE.GME",
     " 1 , 1 ,ANN, 5 \r\n5\r\nX\r\n", "error 9"},
    {"no saved game", GameFile::SavedGame, "CONTINUE.GME", std::nullopt, "error 53"},
    {"a snapshot", GameFile::Snapshot, "hold.dat",
     std::string("\xfd\x00\xb8\x00\x00\x02\x00\x01\x02", 9), ""},
    {"a snapshot cut short", GameFile::Snapshot, "hold.dat",
     std::string("\xfd\x00\xb8\x00\x00\x09\x00\x01\x02", 9), "error 62"},
    {"a snapshot that is text", GameFile::Snapshot, "hold.dat", "hello", "error 73"},
};

TEST(GameFiles, EachFileIsReadByTheGamesOwnReader) {
    for (const GameFileCase& c : GAME_FILE_CASES) {
        // A new folder for each row keeps one row's damage out of the next.
        harness::MiniCourse mini;
        if (c.content)
            harness::writeFile(mini.file(c.name), *c.content);
        else
            std::filesystem::remove(mini.file(c.name));
        harness::TestConsole console("", mini.dir.path);
        glen::GameState g;
        const std::string reason = glen::checkGameFile(g, c.file);
        // The empty string is found in every string, so a search would accept any reason here; a
        // sound file needs the exact comparison.
        if (std::string(c.expected).empty())
            EXPECT_EQ(reason, "") << c.what;
        else
            EXPECT_NE(reason.find(c.expected), std::string::npos) << c.what << ": " << reason;
    }
}

}  // namespace
