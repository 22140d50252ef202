// What a backend (window, headless) does for the console, and the console's own state.
// Only the platform, main and tests include this; game code sees console.h alone.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/console.h"

namespace con {

struct TextCell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = 0x07;  // foreground in bits 0-3, background in bits 4-6
};

// Everything a backend needs to show the screen.
struct ScreenState {
    Mode mode = Mode::Text;
    FrameBuffer frame{};                                                 // graphics mode
    std::array<TextCell, std::size_t{TEXT_ROWS} * TEXT_COLUMNS> text{};  // text mode
    int textForeground = 7, textBackground = 0;
    int background = 0;  // graphics background colour 0-15
    int palette = 0;
    int cursorRow = 1, cursorColumn = 1;
    // Line input is waiting: the window shows a blinking underline at the cursor. Only the
    // picture shown has it; the frame buffer and the text cells never do.
    bool textCursor = false;
    int graphicsX = 0, graphicsY = 0;  // the graphics cursor
    std::uint64_t version = 0;         // grows whenever anything visible changes
    bool unsavedWork = false;          // setUnsavedWork's: a window asks before closing
};

// A drawing as drawKept keeps it: the frame before and after it, where it left the graphics
// cursor, and the changes it made.
struct KeptPicture {
    FrameBuffer before{}, after{};
    int graphicsX = 0, graphicsY = 0;
    std::uint64_t changes = 0;
};

// The RGB colour of a graphics pixel value 0-3 or a text colour 0-15.
std::uint32_t graphicsRgb(const ScreenState& s, int pixel);
std::uint32_t textRgb(int color);

// One backend: the window, or headless. Key scripts, the fixed clock, the sound log and the
// recording are the console's own, above the backend; a backend is only the live devices.
class Backend {
public:
    virtual ~Backend() = default;
    // The next key typed on the live keyboard, in pollKey's form, or "" when none waits.
    virtual std::string takeKey() = 0;
    // Drop live keys typed ahead.
    virtual void discardKeys() = 0;
    // The game polled and found no key: show the screen if it changed, then sleep until an
    // event or a short while passes. May throw ProgramEnd (the window was closed).
    virtual void idle(const ScreenState& screen) = 0;
    // Show the screen now if it changed (before pauses and at the end of the run).
    virtual void present(const ScreenState& screen) = 0;
    // Let time pass, keeping the window alive. Headless: returns at once.
    virtual void sleepSeconds(double seconds) = 0;
    // Sound. A tone (frequency 0 = a rest) starts when the notes queued before it have played.
    virtual void queueTone(float frequencyHz, double seconds) = 0;
    virtual int notesWaiting() = 0;  // queued notes not yet started
    virtual void beep() = 0;
    // False for headless: no live keyboard, no time passes.
    virtual bool interactive() const = 0;
};

// The screen as shown: 320x200 (graphics) or 640x200 (text) pixels of 0xRRGGBB.
struct RgbImage {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};
void renderScreen(const ScreenState& screen, RgbImage& image);
// The text cursor of line input, drawn into a picture renderScreen made of the same screen:
// nothing unless screen.textCursor. A window draws it only while the blink is lit.
void drawTextCursor(const ScreenState& screen, RgbImage& image);
// Whether the blinking text cursor is lit at a time, in milliseconds from any fixed start.
bool textCursorLit(std::int64_t milliseconds);

struct ConsoleIo;  // key script, fixed clock, sound log, recording, snapshots (io_state.h)

// The whole console: screen, drive map, files, backend.
struct Console {
    ScreenState screen;
    Backend* backend = nullptr;
    std::map<char, std::string> drives;      // 'a'-'d' to a folder; a missing letter is error 71
    std::string homeFolder = ".";            // where bare names (distance.clb, hold.dat) live
    std::function<std::string()> stateJson;  // the game's state for snapshots, if any
    std::shared_ptr<ConsoleIo> io;           // the console's own devices above the backend, if any
    std::map<std::string, std::string, std::less<>> macros;  // defineMacro's, by upper-case name
    // A game's run claims its home folder at its first file there (file_system.h); consoles of
    // tests and of the course tool claim nothing.
    bool claimsHome = false;
    std::shared_ptr<void> homeLock;
    std::map<std::string, KeptPicture, std::less<>> keptPictures;  // drawKept's, by name
};

// Makes a console the current one for the console calls, for the life of the scope.
class ConsoleScope {
public:
    explicit ConsoleScope(Console& console);
    ~ConsoleScope();
    ConsoleScope(const ConsoleScope&) = delete;
    ConsoleScope& operator=(const ConsoleScope&) = delete;

private:
    Console* previous_;
};

Console& currentConsole();

}  // namespace con
