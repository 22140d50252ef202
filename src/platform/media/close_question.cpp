/*
 * Draws the closing question into a copy of the shown picture and returns the copy. The box has a
 * fixed size and is centred: black first with a white frame, then seven rows of text over it. The
 * two flags change only the wording of the rows, never the layout.
 */
#include "platform/media/close_question.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/machine/font.h"

namespace con::media {

RgbImage closeQuestionPicture(const RgbImage& shown, bool stored, bool canStore) {
    RgbImage question = shown;
    // A width of 0 stands for no picture, and the box then goes on a black one.
    if (question.width == 0) question = {320, 200, std::vector<std::uint32_t>(320 * 200, 0)};
    // [mend: close-box-says-what-is-stored]
    // What is stored now, and what each key does; S only where the game can store the round.
    const char* const LINES[] = {
        "Quit Glenbrassie?",
        "",
        stored ? "An earlier point of this" : "This round is not stored.",
        stored ? "round is stored." : "",
        canStore ? "S stores it here, quits;" : "",
        "Q quits without storing;",
        "any other key goes back.",
    };
    // The longest line, "This round is not stored.", fills the 25 columns exactly, so longer
    // wording needs more of them. The box comes to 216 by 72 pixels, which a picture passed in
    // must be able to hold, as pixel does no clipping.
    constexpr int COLUMNS = 25, ROWS = 7, CELL = 8, MARGIN = 8;
    const int boxWidth = COLUMNS * CELL + 2 * MARGIN, boxHeight = ROWS * CELL + 2 * MARGIN;
    const int left = (question.width - boxWidth) / 2, top = (question.height - boxHeight) / 2;
    auto pixel = [&](int x, int y) -> std::uint32_t& {
        return question.pixels[static_cast<std::size_t>(y) * question.width + x];
    };
    for (int y = top; y < top + boxHeight; ++y)
        for (int x = left; x < left + boxWidth; ++x) {
            // A frame two pixels inside the box's black edge.
            const int inX = x - left, inY = y - top;
            const bool inside = inX >= 2 && inX <= boxWidth - 3 && inY >= 2 && inY <= boxHeight - 3;
            const bool edge =
                inside && (inX == 2 || inX == boxWidth - 3 || inY == 2 || inY == boxHeight - 3);
            pixel(x, y) = edge ? 0xFFFFFF : 0x000000;
        }
    for (int row = 0; row < ROWS; ++row) {
        const std::string_view text = LINES[row];
        // Half of the unused columns goes to the left: a line of 24 characters starts 4 pixels in,
        // the 17 of the title 32 pixels in.
        const int x0 = left + MARGIN + (COLUMNS - static_cast<int>(text.size())) * CELL / 2;
        const std::uint32_t colour = row == 0 ? 0xFFFF55 : 0xFFFFFF;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const Glyph& g = glyph(static_cast<unsigned char>(text[i]));
            for (int gy = 0; gy < CELL; ++gy)
                for (int gx = 0; gx < CELL; ++gx)
                    if (g[gy] & (0x80 >> gx))
                        pixel(x0 + static_cast<int>(i) * CELL + gx,
                              top + MARGIN + row * CELL + gy) = colour;
        }
    }
    return question;
}

}  // namespace con::media
