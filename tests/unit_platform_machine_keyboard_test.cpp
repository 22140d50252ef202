// Keys from a script and the live keyboard, the clock the script sets, line input, sound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "support/test_console.h"

namespace {

using harness::TestConsole;

// Runs the console's key polling, clock, line input and sound calls on a TestConsole, mostly with
// scripted keys, and checks the values returned, the screen and the sound log. The con calls take
// no console, so each test constructs one before using them. Tests that look at the screen then
// set the mode and place the cursor before asking for a line. They read the result back as whole
// rows, counted from 1 and stripped of trailing blanks, so an untouched row compares equal to "".
std::string row(const con::Console& c, int r) {
    std::string text;
    for (int col = 0; col < con::TEXT_COLUMNS; ++col)
        text += static_cast<char>(
            c.screen.text[static_cast<std::size_t>(r - 1) * 80 + static_cast<std::size_t>(col)]
                .character);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

class Keyboard : public testing::Test {
protected:
    // The argument is not read; setTextMode and clearScreen take no console, and passing one
    // merely shows that it has been constructed by then.
    void start(TestConsole& t) {
        (void)t;
        con::setTextMode();
        con::clearScreen();
    }
};

TEST_F(Keyboard, ScriptKeysThenTheEndOfTheRun) {
    TestConsole t("a{Up}{Enter}");
    EXPECT_EQ(con::pollKey(), "a");
    // An extended key arrives as two characters, a zero and a code. The length must be given,
    // since a string built from the bare literal would stop at the zero and be empty.
    EXPECT_EQ(con::pollKey(), std::string("\0H", 2));
    EXPECT_EQ(con::pollKey(), "\r");
    // Caught by hand and not with EXPECT_THROW, because the status and the reason carried by the
    // exception are checked too.
    try {
        con::pollKey();
        FAIL() << "a headless poll without keys must end the run";
    } catch (const con::ProgramEnd& end) {
        EXPECT_EQ(end.status, 3);
        EXPECT_EQ(end.reason, con::EndReason::ScriptEnded);
    }
}

TEST_F(Keyboard, FlushDropsTypedAheadKeysButNeverScriptKeys) {
    TestConsole t("xy");
    t.headless().typedAhead = {"p", "q"};
    con::flushKeyboard();
    EXPECT_EQ(con::pollKey(), "x");
    t.headless().typedAhead = {"p"};
    EXPECT_EQ(con::pollKey(), "y");  // the script comes first
    EXPECT_EQ(con::pollKey(), "p");  // then the live keyboard
}

TEST_F(Keyboard, ClockLinesTakeEffectAsSoonAsTheKeyBeforeThemIsTaken) {
    // Clock entries are never returned as keys: the two leading ones hold before any poll, and the
    // first poll gives "a". The date stays as set when only the time changes later.
    TestConsole t("{time 08:00:00}{date 01-02-2003}a{time 09:15:30}b");
    EXPECT_EQ(con::readTimeText(), "08:00:00");
    EXPECT_EQ(con::readDateText(), "01-02-2003");
    EXPECT_EQ(con::pollKey(), "a");
    EXPECT_EQ(con::readTimeText(), "09:15:30");  // between a and b
    EXPECT_EQ(con::pollKey(), "b");
    EXPECT_EQ(con::readDateText(), "01-02-2003");
}

TEST_F(Keyboard, RealClockForm) {
    TestConsole t;
    // With no clock entries in a script the values change from run to run, so only the length and
    // one separator of each are checked.
    std::string time = con::readTimeText(), date = con::readDateText();
    EXPECT_EQ(time.size(), 8u);
    EXPECT_EQ(time[2], ':');
    EXPECT_EQ(date.size(), 10u);
    EXPECT_EQ(date[5], '-');
}

TEST_F(Keyboard, InputLineEchoesAndEditsWithBackspace) {
    // After AB the third Backspace meets an empty line and must leave the prompt alone. Left
    // neither moves nor types anything, so the next Backspace removes E, and C, D and F remain.
    TestConsole t("AB{Backspace}{Backspace}{Backspace}CD{Left}E{Backspace}F{Enter}");
    start(t);
    con::moveCursor(3, 5);
    EXPECT_EQ(con::inputLine("Name "), "CDF");
    EXPECT_EQ(row(t.console, 3), "    Name ? CDF");
    EXPECT_EQ(t.console.screen.cursorRow, 4);
    EXPECT_EQ(t.console.screen.cursorColumn, 1);
}

TEST_F(Keyboard, InputLineBackspaceAcrossAWrappedRow) {
    TestConsole t("xyz{Backspace}{Backspace}{Enter}");
    start(t);
    // The "? " takes columns 77 and 78, x and y take 79 and 80, and z wraps to column 1 of row 3.
    // The two Backspaces therefore have to clear z there and then step back over the row's edge to
    // clear y.
    con::moveCursor(2, 77);
    EXPECT_EQ(con::inputLine(""), "x");
    EXPECT_EQ(row(t.console, 2).substr(76), "? x");
    EXPECT_EQ(row(t.console, 3), "");
}

TEST_F(Keyboard, EscClearsTheTypedLine) {
    struct Case {
        const char* keys;
        int row, column;    // where the prompt starts
        const char* typed;  // the answer
        int rowAfter;       // the answer's row afterwards
        const char* shown;  // that row afterwards
    };
    // From column 70 "Name ? " reaches column 76, so abcd fills 77 to 80 and efgh goes to the next
    // row. Starting on row 24 that wrap scrolls the screen, and the prompt is then found on row
    // 23. Where the answer is empty, the expected row is "Name ?", since the helper strips the
    // blank.
    const Case cases[] = {
        {"AB{Esc}C{Enter}", 3, 5, "C", 3, "Name ? C"},
        {"{Esc}{Esc}x{Enter}", 3, 1, "x", 3, "Name ? x"},
        {"ABC{Esc}{Enter}", 3, 1, "", 3, "Name ?"},
        // A line that wrapped onto the next row is cleared on both rows.
        {"abcdefgh{Esc}z{Enter}", 3, 70, "z", 3, "Name ? z"},
        // A line that scrolled the screen on row 24: its first row moved up with it.
        {"abcdefgh{Esc}z{Enter}", 24, 70, "z", 23, "Name ? z"},
    };
    for (const Case& c : cases) {
        TestConsole t(c.keys);
        start(t);
        con::moveCursor(c.row, c.column);
        EXPECT_EQ(con::inputLine("Name "), c.typed) << c.keys;
        EXPECT_EQ(row(t.console, c.rowAfter),
                  std::string(static_cast<std::size_t>(c.column - 1), ' ') + c.shown)
            << c.keys;
        // A leftover here would mean that Esc cleared only the first row of a wrapped line.
        EXPECT_EQ(row(t.console, c.rowAfter + 1), "") << c.keys;
    }
}

TEST_F(Keyboard, BackspaceOnRow25TakesBackTheOverwrittenLastColumn) {
    // Row 25 does not scroll: characters past its end overwrite the last column, and Backspace
    // shows again the character each one covered.
    TestConsole t("abcd{Backspace}{Backspace}{Enter}");
    start(t);
    // The "? " takes columns 76 and 77, a and b take 78 and 79, c takes 80, and d overwrites c.
    // The first Backspace brings c back and the second removes it, leaving "ab".
    con::moveCursor(25, 76);
    EXPECT_EQ(con::inputLine(""), "ab");
    EXPECT_EQ(row(t.console, 25).substr(75), "? ab");
    EXPECT_EQ(row(t.console, 24), "");
}

TEST_F(Keyboard, LineInputShowsTheTextCursorWhereTheNextCharacterGoes) {
    for (con::Mode mode : {con::Mode::Text, con::Mode::Graphics}) {
        TestConsole t;
        mode == con::Mode::Text ? con::setTextMode() : con::setGraphicsMode();
        // At every poll: whether the cursor shows, and its cell.
        std::vector<std::string> seen;
        std::vector<std::string> keys = {"a", "b", "\b", "\r", "k"};
        std::size_t next = 0;
        // Runs at each poll and records the cursor before handing over a key, so every entry shows
        // the screen as it stood while waiting. From column 3 "Q? " ends at column 5, hence 6
        // first, then 7 and 8 after a and b, and 7 again after the Backspace.
        t.backend.keySource = [&] {
            const con::ScreenState& s = t.console.screen;
            seen.push_back((s.textCursor ? "shown " : "none ") + std::to_string(s.cursorRow) + "," +
                           std::to_string(s.cursorColumn));
            return next < keys.size() ? keys[next++] : std::string();
        };
        con::moveCursor(2, 3);
        EXPECT_EQ(con::inputLine("Q"), "a");
        EXPECT_FALSE(t.console.screen.textCursor);
        EXPECT_EQ(con::pollKey(), "k");  // a single-key wait shows none
        const std::vector<std::string> expected = {"shown 2,6", "shown 2,7", "shown 2,8",
                                                   "shown 2,7", "none 3,1"};
        EXPECT_EQ(seen, expected) << (mode == con::Mode::Text ? "text" : "graphics");
    }
}

TEST_F(Keyboard, TheTextCursorGoesWhenTheRunEndsInLineInput) {
    // The script has no Enter, so inputLine is left by the exception; the cursor must be switched
    // off on that way out as well as on a normal return.
    TestConsole t("ab");
    start(t);
    EXPECT_THROW(con::inputLine(""), con::ProgramEnd);
    EXPECT_FALSE(t.console.screen.textCursor);
}

TEST_F(Keyboard, InputLineKeepsAtMost255Characters) {
    // The 45 characters over the limit are dropped, yet Enter must still end the line.
    TestConsole t(std::string(300, '7') + "{Enter}");
    start(t);
    EXPECT_EQ(con::inputLine(""), std::string(255, '7'));
}

TEST_F(Keyboard, InputNumberAsksAgainUntilItIsANumber) {
    // A refused answer uses two rows, its own and the message's, so the third prompt stands on row
    // 5. Blanks around a number are accepted: "  -3.5E1  " gives -35.
    TestConsole t("12x{Enter}1,5{Enter}  -3.5E1  {Enter}");
    start(t);
    EXPECT_FLOAT_EQ(con::inputNumber("Hole "), -35.0f);
    EXPECT_EQ(row(t.console, 1), "Hole ? 12x");
    EXPECT_EQ(row(t.console, 2), "Redo from start");
    EXPECT_EQ(row(t.console, 3), "Hole ? 1,5");
    EXPECT_EQ(row(t.console, 4), "Redo from start");
    EXPECT_EQ(row(t.console, 5), "Hole ?   -3.5E1");
}

TEST_F(Keyboard, InputNumberAnswers) {
    struct Case {
        const char* typed;
        float value;
    };
    // Nothing typed, or only blanks, counts as 0 and is not asked again. D works as an exponent
    // letter like E, so 1D2 is 100.
    const Case cases[] = {{"", 0},          {"   ", 0},   {"7", 7}, {" 7.5 ", 7.5f},
                          {"-.25", -0.25f}, {"1D2", 100}, {"5.", 5}};
    for (const Case& c : cases) {
        TestConsole t(std::string(c.typed) + "{Enter}");
        start(t);
        EXPECT_EQ(con::inputNumber(""), c.value) << c.typed;
    }
    // The 0 typed second ends the repeated question. A result of 0 alone would not show that the
    // first answer was refused, so the message on row 2 is checked too.
    for (const char* bad : {"-", ".", "4 5", "1e", "abc", "&H", "+-1", "&H1F", "&H10", "&H2"}) {
        TestConsole t(std::string(bad) + "{Enter}0{Enter}");
        start(t);
        EXPECT_EQ(con::inputNumber(""), 0) << bad;
        EXPECT_EQ(row(t.console, 2), "Redo from start") << bad;
    }
}

TEST_F(Keyboard, SoundsAreLoggedInShortestForm) {
    TestConsole t;
    con::beep();
    con::tone(1000, 0.2f);
    con::tone(130, 4);
    con::tone(0, 1.5f);
    // The float 0.2f is not exactly 0.2, and the log must still show the short form and not the
    // digits of the nearest binary value.
    EXPECT_EQ(t.soundLog(), "beep\ntone 1000 0.2\ntone 130 4\ntone 0 1.5\n");
}

TEST_F(Keyboard, PauseCountsAreHalfMilliseconds) {
    TestConsole t;
    // 3000 counts of half a millisecond are 1500 ms.
    con::pause(3000);
    EXPECT_DOUBLE_EQ(t.headless().sleptSeconds, 1.5);
}

// A backend whose tone queue drains only while the console sleeps.
struct QueueBackend : con::HeadlessBackend {
    // `waiting` is the queue's present length, `maxWaiting` the longest it has been, and `sleeps`
    // the number of sleep calls.
    int waiting = 0, maxWaiting = 0, sleeps = 0;
    void queueTone(float, double) override { maxWaiting = std::max(maxWaiting, ++waiting); }
    int notesWaiting() override { return waiting; }
    // One call takes one note off whatever the duration asked for, so the count of sleeps does not
    // depend on how long the console chooses to wait.
    void sleepSeconds(double) override {
        ++sleeps;
        if (waiting > 0) --waiting;
    }
};

TEST_F(Keyboard, ToneWaitsWhileTwoNotesAreWaiting) {
    TestConsole t;
    QueueBackend queue;
    t.console.backend = &queue;
    // The first two notes queue at once. The third, fourth and fifth each find two waiting, sleep
    // once to bring that down to one, and queue: three sleeps, and never more than two waiting.
    for (int i = 0; i < 5; ++i) con::tone(440, 1);
    EXPECT_EQ(queue.maxWaiting, 2);  // the third note waits for the first to start
    EXPECT_EQ(queue.sleeps, 3);
    // `queue` is destroyed before `t`, so the console must be given its own backend back first or
    // it would be left with a dangling pointer.
    t.console.backend = &t.run;
}

}  // namespace
