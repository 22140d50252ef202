// The console: screen, keyboard, sound, clock and files of the machine the game runs on.
// Game code sees only this header (and error.h); the backends behind it live in backend.h.
//
// All calls act on the one current console (see Console / ConsoleScope below), so game code
// reads like a program for the machine: con::printText("Select Club:").
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"

namespace con {

constexpr int SCREEN_WIDTH = 320;
constexpr int SCREEN_HEIGHT = 200;
constexpr int FRAME_BYTES = 16384;
constexpr int BANK_BYTES = 8192;
constexpr int TEXT_ROWS = 25;
constexpr int TEXT_COLUMNS = 80;  // text mode; graphics mode has 40
constexpr int GRAPHICS_TEXT_COLUMNS = 40;

using FrameBuffer = std::array<std::uint8_t, FRAME_BYTES>;

enum class Mode { Text, Graphics };
enum class Ending { Stay, Newline };

// ---- Screen -------------------------------------------------------------------------------
void setTextMode();                                  // 80x25; a switch clears, same mode is a no-op
void setTextColors(int foreground, int background);  // 0-15 on 0-7
void setGraphicsMode();                              // 320x200, four colours
void setGraphicsColors(int background, int palette);  // background 0-15, palette 0 or 1
void clearScreen();
void moveCursor(int row, int column);  // from 1
void printText(std::string_view text, Ending ending = Ending::Stay);
void tabTo(int column);
void printNumber(float value, Ending ending = Ending::Stay);
std::string numberText(float value);  // " 7", "-.5", " 1E+07"
// The fewest digits that read back as value, in C++'s own shortest form: "0.2", "-3", "1e+10".
std::string shortestNumberText(float value);

// Positions are screen pixels; reals are rounded to the nearest integer, halves to even.
// Everything is clipped at the screen edge. Each call moves the graphics cursor.
void setPixel(float x, float y, int color);
void drawLine(float x1, float y1, float x2, float y2, int color, std::uint16_t style = 0xFFFF);
void drawBox(float x1, float y1, float x2, float y2, int color);  // outline
void fillBox(float x1, float y1, float x2, float y2, int color);
void drawEllipse(float cx, float cy, float radius, int color);  // the full ellipse, no angles
// Counter-clockwise from start to end (radians, 0 = right); a negative angle also draws its radius.
void drawArc(float cx, float cy, float radius, int color, float start, float end);
void floodFill(float x, float y, int paint, int border);
void floodFill(float x, float y, int paint);
// ";"-separated strokes u d l r e f g h (up, down, left, right, the four diagonals) with a
// pixel count (1 when missing), prefix b to move without drawing, and "Xname;" to run a macro
// given to defineMacro. Draws in colour 3 from the graphics cursor and moves it.
void drawMacro(std::string_view commands);
void defineMacro(std::string_view name, std::string_view commands);  // name: case ignored
std::uint8_t videoByte(int offset);                                  // 0 outside the frame buffer
// A picture drawn the same way every time, kept after its first drawing under a name: later, on
// the same frame buffer as that first time, the frame, the graphics cursor and the count of
// changes become what the drawing left, without drawing again; on any other frame, draw()
// draws. draw() only draws, and its first call places the graphics cursor.
void drawKept(std::string_view name, const std::function<void()>& draw);

// ---- Keyboard -----------------------------------------------------------------------------
// "" when no key waits; one character; or "\0" + scan code for an extended key. Never waits,
// but a poll that finds nothing lets the backend sleep until something happens.
std::string pollKey();
void flushKeyboard();
std::string inputLine(std::string_view prompt);  // prints prompt + "? ", Enter ends
float inputNumber(std::string_view prompt);      // "Redo from start" on a bad number; "" is 0

// Key texts for comparisons in the game.
inline const std::string KEY_ENTER = "\r";
inline const std::string KEY_ESC = "\x1b";
inline const std::string KEY_BACKSPACE = "\b";

// ---- Sound, time --------------------------------------------------------------------------
void beep();
void tone(float frequencyHz, float durationTicks);  // 18.2 ticks a second; frequency 0 rests
void pause(int counts);                             // 3000 counts hold a message ~1.5 s
std::string readDateText();                         // mm-dd-yyyy
std::string readTimeText();                         // hh:mm:ss

// ---- Files --------------------------------------------------------------------------------
// Names are "d:NAME" on a data drive (a-d) or a bare "NAME" in the game's own folder.
enum class FileMode { Input, Output };

struct ItemFile {
    std::string name;  // as the game gave it
    FileMode mode = FileMode::Input;
    std::string data;  // input: the whole file; output: what was written so far
    std::size_t position = 0;
    bool open = false;
};

ItemFile openItemFile(std::string_view name, FileMode mode);
std::string readItem(ItemFile& file);                   // a text item
float readNumberItem(ItemFile& file);                   // a number item (textValue of the text)
void writeText(ItemFile& file, std::string_view text);  // as it is
void writeNumber(ItemFile& file, float value);          // as printNumber writes it
void writeLineEnd(ItemFile& file);                      // CR LF
void closeItemFile(ItemFile& file);                     // output: the file replaces the old one now

void loadScreenImage(std::string_view name, int offset);
void saveScreenImage(std::string_view name, int offset, int length);

// ---- The program around the game ----------------------------------------------------------
// Whether ending the program now would lose the player's round (played, not stored): while it
// is set, closing the window asks first.
void setUnsavedWork(bool unsaved);
// Whether the game stands where storing the round is what its own save would store (the
// club-type question): an end from outside (a signal, the window's close box) stores it then;
// elsewhere the point stored last is kept.
void setStorePoint(bool here);

// What the player's table of rounds keeps of a round. The game says it when a round reaches its
// summary or is stored to be continued; a run keeps the last it was told, with the run's keys.
struct RoundFacts {
    bool finished = false;  // at the summary; else stored to be continued
    std::string player, course;
    float handicap = 0;
    char handicapClass = 'A';
    int firstHole = 0;              // the hole of strokes[0]
    std::vector<int> strokes, par;  // one per hole finished, in the order played
    // The round's strokes as the game counts them: a continued round plays its hole again from
    // the tee and keeps the strokes taken before, so this may exceed the holes' sum.
    int total = 0;
};
void noteRound(const RoundFacts& facts);
// A hole is being set up: where a watched round's "next hole" stops.
void noteHoleStarted(int hole);

// What the screen shows, read as text, for the companion beside it: the game puts its question
// and keys in words from this and its own state, and the window and the page show them.
struct ScreenReading {
    Mode mode = Mode::Text;
    std::vector<std::string> rows;  // rows 1-25 as text; a cell that is no character reads "?"
    bool lineInput = false;         // a line is being typed (inputLine)
    int cursorRow = 1, cursorColumn = 1;
    // The row, from 1, as text; "" for a row off the screen.
    const std::string& row(int r) const {
        static const std::string none;
        return r >= 1 && r <= static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(r - 1)]
                                                            : none;
    }
};

// The number at the start of a text: blanks skipped, sign, digits, point, exponent; 0 if none.
float textValue(std::string_view text);

// Sine and cosine of an angle in radians, the same in every build (the C libraries differ).
float sine(float radians);
float cosine(float radians);
// Whether the whole text is one number as textValue reads it: blanks (and tabs), the number,
// blanks.
bool isNumberText(std::string_view text);
// Whether the text begins with a number (after blanks) that textValue reads.
bool startsWithNumber(std::string_view text);

}  // namespace con
