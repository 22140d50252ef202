/*
 * Spares needless drawing by comparing the screen's version and the cursor's blink and cell with
 * those of the last rendering, and remembers the new ones after drawing.
 */
#include "platform/media/screen_picture.h"

#include <chrono>

namespace con::media {

bool ScreenPicture::update(const ScreenState& screen, std::int64_t milliseconds, RgbImage& image) {
    const bool lit = screen.textCursor && textCursorLit(milliseconds);
    const bool cursorMoved =
        lit && (screen.cursorRow != cursorRow_ || screen.cursorColumn != cursorColumn_);
    if (haveVersion_ && screen.version == version_ && lit == cursorLit_ && !cursorMoved)
        return false;
    // The full rendering also wipes the old cursor, so it must come first; a cursor gone dark is
    // simply not drawn again.
    renderScreen(screen, image);
    if (lit) drawTextCursor(screen, image);
    cursorLit_ = lit;
    cursorRow_ = screen.cursorRow;
    cursorColumn_ = screen.cursorColumn;
    version_ = screen.version;
    haveVersion_ = true;
    return true;
}

bool ScreenPicture::update(const ScreenState& screen, RgbImage& image) {
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now().time_since_epoch())
                         .count();
    return update(screen, now, image);
}

}  // namespace con::media
