// The picture a window or the page shows is made again only when what it shows changed: the
// screen itself, or the blinking cursor of line input going on, off, or moving while lit.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/media/render.h"
#include "platform/media/screen_picture.h"

namespace {

TEST(ScreenPicture, RendersAgainOnlyWhenThePictureChanges) {
    using Change = void (*)(con::ScreenState&);
    struct Step {
        const char* what;
        Change change;
        std::int64_t milliseconds;  // the blink is lit for 133 ms of every 267
        bool rendered;
    };
    const Change none = [](con::ScreenState&) {};
    const Step steps[] = {
        {"the first picture", none, 0, true},
        {"nothing changed", none, 10, false},
        {"the screen changed", [](con::ScreenState& s) { ++s.version; }, 20, true},
        {"line input shows its cursor, lit", [](con::ScreenState& s) { s.textCursor = true; }, 30,
         true},
        {"still lit", none, 40, false},
        {"the blink goes dark", none, 140, true},
        {"the cursor moves while dark", [](con::ScreenState& s) { ++s.cursorColumn; }, 150, false},
        {"the blink lights again", none, 270, true},
        {"the cursor moves while lit", [](con::ScreenState& s) { ++s.cursorColumn; }, 280, true},
        {"line input ends", [](con::ScreenState& s) { s.textCursor = false; }, 290, true},
        {"the cursor moves with none shown", [](con::ScreenState& s) { ++s.cursorRow; }, 300,
         false},
    };
    con::ScreenState screen;
    screen.cursorRow = 5;
    screen.cursorColumn = 7;
    con::media::ScreenPicture picture;
    con::RgbImage image;
    for (const Step& step : steps) {
        step.change(screen);
        image = {1, 1, {0x123456}};
        ASSERT_EQ(picture.update(screen, step.milliseconds, image), step.rendered) << step.what;
        if (!step.rendered) {
            EXPECT_EQ(image.pixels, std::vector<std::uint32_t>{0x123456}) << step.what;
            continue;
        }
        con::RgbImage expected;
        con::renderScreen(screen, expected);
        if (screen.textCursor && con::textCursorLit(step.milliseconds))
            con::drawTextCursor(screen, expected);
        EXPECT_EQ(image.pixels, expected.pixels) << step.what;
    }
}

}  // namespace
