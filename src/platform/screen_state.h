// What a backend shows of the console: the screen as the console holds it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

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
    bool roundStored = false;          // an earlier point of the round is stored
    bool storePoint = false;           // setStorePoint's: ending now can store the round
};

}  // namespace con
