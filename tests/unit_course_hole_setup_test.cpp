// Setting up a hole on the MINI course: fields, picture names, load offsets, the title row.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "course/course.h"
#include "course/course_phases.h"
#include "support/mini_course.h"
#include "support/program_run.h"
#include "support/recorded_console.h"
#include "support/screen_reader.h"
#include "support/temp_folder.h"
#include "support/test_console.h"

namespace {

using harness::MiniCourse;

// Sets up holes from a small course in a temporary folder and checks the game fields and the raw
// bytes of the graphics screen. A typical test builds a HoleCase, opens a console on its folder,
// loads the course, picks a hole and then calls setUpHole, which needs the loaded hole table.
// Picture files carry a 7-byte header that imageBody drops, so the rest can be compared directly
// with the frame buffer. That buffer holds even pixel rows from byte 0 and odd rows from byte
// 8192, 80 bytes to a row. Fault tests damage the folder first and look at the error number and at
// what was already done.
std::vector<std::uint8_t> imageBody(const std::filesystem::path& file) {
    std::string bytes = harness::readFile(file);
    return std::vector<std::uint8_t>(bytes.begin() + 7, bytes.end());
}

// Builds the 7-byte header by hand: the marker byte FD, then segment, offset and length as 16-bit
// words, low byte first. Offset 8512 is hex 2140, so it is written as 40 21. The length word
// limits a body to 65535 bytes.
std::string screenImage(int offset, const std::vector<std::uint8_t>& body) {
    std::string s = "\xFD";
    for (int word : {0xB800, offset, static_cast<int>(body.size())}) {
        s += static_cast<char>(word & 0xFF);
        s += static_cast<char>(word >> 8);
    }
    return s + std::string(body.begin(), body.end());
}

// The title row alone on a cleared screen, as the hole set-up prints it.
con::FrameBuffer titleOnly(const std::string& course, const std::string& hole) {
    // A console of its own keeps this drawing apart from the caller's screen, which the caller
    // goes on to compare. The frame is returned by value because this console is gone once the
    // function ends.
    harness::TestConsole console;
    con::setGraphicsMode();
    con::clearScreen();
    con::moveCursor(1, 2);
    con::printText(course);
    con::tabTo(11);
    con::printText(hole, con::Ending::Newline);
    return console.console.screen.frame;
}

// Declare it before the TestConsole in a test: locals are destroyed in reverse order, so the
// folder then outlasts the console that uses it.
struct HoleCase {
    MiniCourse mini;
    glen::GameState g;
    HoleCase() {
        g.dataDrive = "a";
        g.palette = 1;
    }
    // Sets the number and its text together, so that the two cannot disagree when the hole is set
    // up.
    void play(float hole) {
        g.currentHole = hole;
        g.holeLabel = glen::trimmedNumberText(hole);
    }
};

// The pictures are named by the row the hole plays: a hole typed with a fraction plays the
// row it rounds to, halves to even.
TEST(HoleSetUp, PictureNames) {
    // 12.5 and 13.5 are the two halves that tell rounding to even from rounding up: they give 12
    // and 14, where rounding up would give 13 and 14. 1.7 gives 2, so the fraction is not simply
    // cut off.
    const struct {
        const char* drive;
        float hole;
        const char* even;
        const char* odd;
    } cases[] = {
        {"b", 12, "b:LAKES.u12", "b:LAKES.l12"},    {"a", 9, "a:LAKES.u9", "a:LAKES.l9"},
        {"a", 12.5f, "a:LAKES.u12", "a:LAKES.l12"}, {"a", 13.5f, "a:LAKES.u14", "a:LAKES.l14"},
        {"c", 1.7f, "c:LAKES.u2", "c:LAKES.l2"},
    };
    for (const auto& c : cases) {
        glen::GameState g;
        g.dataDrive = c.drive;
        g.courseName = "LAKES";
        g.currentHole = c.hole;
        g.holeLabel = glen::trimmedNumberText(c.hole);
        EXPECT_EQ(glen::pictureName(g, true), c.even);
        EXPECT_EQ(glen::pictureName(g, false), c.odd);
    }
}

TEST(HoleSetUp, WholePictureLoadsAtItsOffsetsUnderTheTitleRow) {
    HoleCase c;
    harness::TestConsole console("", c.mini.dir.path);
    glen::loadCourse(c.g);
    c.play(1);
    c.g.roundStrokes = 12;
    c.g.holeStrokes = 0;
    // A ball position that is not the tee of hole 1, so that finding it at 60, 100 afterwards
    // proves that the set-up moved it.
    c.g.ballX = 3;
    c.g.ballY = 4;
    glen::setUpHole(c.g);

    EXPECT_EQ(c.g.teeX, 60);
    EXPECT_EQ(c.g.teeY, 100);
    EXPECT_EQ(c.g.pinX, 260);
    EXPECT_EQ(c.g.pinY, 100);
    EXPECT_EQ(c.g.holeLength, 400);
    EXPECT_EQ(c.g.holePar, 4);
    EXPECT_EQ(c.g.lengthText, "400");
    EXPECT_EQ(c.g.parText, "4");
    EXPECT_EQ(c.g.ballX, 60);
    EXPECT_EQ(c.g.ballY, 100);
    EXPECT_EQ(c.g.roundStrokesText, "12");
    EXPECT_EQ(c.g.holeStrokesText, "0");

    const con::ScreenState& s = console.console.screen;
    EXPECT_EQ(s.mode, con::Mode::Graphics);
    EXPECT_EQ(s.background, 1);
    EXPECT_EQ(s.palette, 1);
    std::vector<std::uint8_t> even = imageBody(c.mini.file("MINI.u1"));
    std::vector<std::uint8_t> odd = imageBody(c.mini.file("MINI.l1"));
    // Guards the comparison below, which would pass on an empty body. 7680 bytes are 96 rows of
    // 80, one bank's share of a picture 192 pixel rows high.
    ASSERT_EQ(even.size(), 7680u);
    // Offset 320 skips four rows of 80 bytes in the even bank, and 8512 is 8192 + 320, the same
    // place in the odd bank. Together they leave pixel rows 0-7 free, the height of one text row.
    EXPECT_TRUE(std::equal(even.begin(), even.end(), s.frame.begin() + 320));
    EXPECT_TRUE(std::equal(odd.begin(), odd.end(), s.frame.begin() + 8512));

    // Pixel rows 0-7 hold the title row and nothing of the picture.
    con::FrameBuffer title = titleOnly("MINI", "1");
    // One text row is split over both banks, so its first 320 bytes have to match in each of them.
    EXPECT_TRUE(std::equal(title.begin(), title.begin() + 320, s.frame.begin()));
    EXPECT_TRUE(std::equal(title.begin() + 8192, title.begin() + 8512, s.frame.begin() + 8192));
}

TEST(HoleSetUp, ShortPictureLeavesTheRowsBelowCleared) {
    HoleCase c;
    harness::TestConsole console("", c.mini.dir.path);
    glen::loadCourse(c.g);
    c.play(2);
    // The other tests here set up holes with palette 1, so this one shows that the value is taken
    // from the game state.
    c.g.palette = 0;
    glen::setUpHole(c.g);
    EXPECT_EQ(c.g.ballX, 40);
    EXPECT_EQ(c.g.pinX, 140);
    const con::FrameBuffer& f = console.console.screen.frame;
    EXPECT_EQ(console.console.screen.palette, 0);
    std::vector<std::uint8_t> even = imageBody(c.mini.file("MINI.u2"));
    // 800 bytes are ten rows in each bank. The even rows therefore end at 320 + 800 = 1120 and the
    // odd rows at 8512 + 800 = 9312, where the checks for zero bytes begin.
    ASSERT_EQ(even.size(), 800u);
    EXPECT_TRUE(std::equal(even.begin(), even.end(), f.begin() + 320));
    EXPECT_TRUE(std::all_of(f.begin() + 1120, f.begin() + 8192, [](auto b) { return b == 0; }));
    EXPECT_TRUE(std::all_of(f.begin() + 9312, f.end(), [](auto b) { return b == 0; }));
    // The hazard patch of hole 2 (x 80-95, y 12-19): row 12 is even-bank row 6.
    EXPECT_EQ(f[80 * 6 + 20], 0xAA);
    // A byte holds four pixels of two bits, so x 80 starts byte 20 and byte 19 holds x 76-79, just
    // left of the patch. AA is colour 2 four times and 55 is colour 1 four times.
    EXPECT_EQ(f[80 * 6 + 19], 0x55);
}

TEST(HoleSetUp, ALongPictureIsCutAtTheEndOfTheFrameBuffer) {
    HoleCase c;
    harness::TestConsole console("", c.mini.dir.path);
    glen::loadCourse(c.g);
    // Longer than the space from byte 8512 to the end of the frame. The comparison at the end
    // takes its length from the frame, so this body must not be the shorter of the two.
    std::vector<std::uint8_t> longBody(20000);
    for (std::size_t i = 0; i < longBody.size(); ++i)
        longBody[i] = static_cast<std::uint8_t>(i * 7);
    // Written after the course is loaded, which is early enough because the picture is read when
    // the hole is set up. The header states the full 20000 bytes, so the cut has to come from the
    // loader and not from the file.
    harness::writeFile(c.mini.file("MINI.l1"), screenImage(8512, longBody));
    c.play(1);
    glen::setUpHole(c.g);
    const con::FrameBuffer& f = console.console.screen.frame;
    EXPECT_TRUE(std::equal(f.begin() + 8512, f.end(), longBody.begin()));
}

TEST(HoleSetUp, PictureFaults) {
    // An error of 0 means that some error must be raised but its number is left open.
    struct Case {
        const char* what;
        std::function<void(const MiniCourse&)> damage;
        int error;
    };
    const Case cases[] = {
        {"missing even rows",
         [](const MiniCourse& m) { std::filesystem::remove(m.file("MINI.u1")); },
         con::FILE_NOT_FOUND},
        {"missing odd rows",
         [](const MiniCourse& m) { std::filesystem::remove(m.file("MINI.l1")); },
         con::FILE_NOT_FOUND},
        {"not a screen image",
         [](const MiniCourse& m) { harness::writeFile(m.file("MINI.u1"), "GIF89a....."); },
         con::NOT_A_SCREEN_IMAGE},
        {"short header",
         [](const MiniCourse& m) {
             // The length is given because the second byte is zero, which would otherwise end the
             // text after FD. Only three of the seven header bytes are there.
             harness::writeFile(m.file("MINI.u1"), std::string("\xFD\x00\xB8", 3));
         },
         0},
        {"shorter than its header says",
         [](const MiniCourse& m) {
             // The header promises hex 1E00, or 7680 bytes, at offset hex 2140, or 8512, but only
             // three follow.
             harness::writeFile(m.file("MINI.l1"),
                                std::string("\xFD\x00\xB8\x40\x21\x00\x1E", 7) + "abc");
         },
         0},
    };
    for (const Case& k : cases) {
        // A new folder for each case, so that one case's damage does not reach the next.
        HoleCase c;
        k.damage(c.mini);
        harness::TestConsole console("", c.mini.dir.path);
        glen::loadCourse(c.g);
        c.play(1);
        // Stays 0 when nothing is thrown, and that fails both kinds of check below.
        int error = 0;
        try {
            glen::setUpHole(c.g);
        } catch (const con::ConsoleError& e) { error = e.number; }
        if (k.error != 0)
            EXPECT_EQ(error, k.error) << k.what;
        else
            EXPECT_NE(error, 0) << k.what;
    }
}

// The fields and the cleared graphics screen come before the pictures, the title row after them:
// a missing odd-row file leaves the even rows loaded on a cleared screen without a title.
TEST(HoleSetUp, MissingOddRowsLeaveTheEvenRowsOnAClearedScreen) {
    HoleCase c;
    std::filesystem::remove(c.mini.file("MINI.l1"));
    harness::TestConsole console("", c.mini.dir.path);
    glen::loadCourse(c.g);
    // Leaves the console in text mode with text on it, so the zero bytes checked below show that
    // the set-up itself changes the mode and clears the screen.
    con::setTextMode();
    con::printText("text left over");
    c.play(1);
    c.g.roundStrokes = 7;
    EXPECT_EQ(harness::outcome([&] { glen::setUpHole(c.g); }), "error 53");
    EXPECT_EQ(c.g.ballX, 60);
    EXPECT_EQ(c.g.pinY, 100);
    EXPECT_EQ(c.g.roundStrokesText, "7");
    const con::ScreenState& s = console.console.screen;
    EXPECT_EQ(s.mode, con::Mode::Graphics);
    EXPECT_EQ(s.palette, 1);
    std::vector<std::uint8_t> even = imageBody(c.mini.file("MINI.u1"));
    EXPECT_TRUE(std::equal(even.begin(), even.end(), s.frame.begin() + 320));
    // The title row's share of the even bank is still blank, as is the whole odd bank: the set-up
    // stopped before printing the title.
    EXPECT_TRUE(std::all_of(s.frame.begin(), s.frame.begin() + 320, [](auto b) { return b == 0; }));
    EXPECT_TRUE(std::all_of(s.frame.begin() + 8192, s.frame.end(), [](auto b) { return b == 0; }));
}

TEST(HoleSetUp, AnEmptyHoleRowStillLooksForItsPictures) {
    HoleCase c;
    harness::TestConsole console("", c.mini.dir.path);
    glen::loadCourse(c.g);
    // Row 3 of the small course is empty: its numbers read as 0 and its par text stays empty. The
    // missing pictures are what raise the error, not the empty row.
    c.play(3);
    int error = 0;
    try {
        glen::setUpHole(c.g);
    } catch (const con::ConsoleError& e) { error = e.number; }
    EXPECT_EQ(error, con::FILE_NOT_FOUND);
    EXPECT_EQ(c.g.teeX, 0);
    EXPECT_EQ(c.g.holePar, 0);
    EXPECT_EQ(c.g.parText, "");
}

// A course name that would take a picture name out of its drive folder never opens a file.
TEST(HoleSetUp, CourseNameThatLeavesTheFolderIsBadFileName) {
    for (const char* name : {"../MINI", "..", "sub/MINI", "sub\\MINI"}) {
        MiniCourse mini;
        std::string course = harness::readFile(mini.file("COURSE.DAT"));
        // Replaces the first four characters of the course file, the name MINI, and keeps
        // everything after them.
        harness::writeFile(mini.file("COURSE.DAT"), std::string(name) + course.substr(4));
        harness::Result r = mini.run(harness::NEW_GAME_KEYS + "{snap error}x");
        // The script holds no answer that ends the game at the save-or-end choice, so the run
        // stops with status 3 when its keys are used up.
        EXPECT_EQ(r.status, 3) << name;
        EXPECT_EQ(harness::screenLine(r.text("error"), 1).substr(0, 27),
                  "<S>ave for restart or <E>nd")
            << name;
        // The name is kept in the game state exactly as the file gave it; it is refused when a
        // picture is to be opened, not changed.
        EXPECT_EQ(r.json("error")["state"]["courseName"], name);
    }
}

}  // namespace
