// Lines and boxes against the reference renderings.
#include <functional>
#include <iostream>
#include <vector>

#include "platform/machine/draw.h"
#include "support/reference_scenes.h"
#include "support/screen_reader.h"

namespace {

using harness::GraphicsScreen;

// Draws lists of lines and compares the frame with stored renderings, pixel by pixel. The
// renderings and the game start the style mask at different ends of some lines, so every scene is
// drawn under both rules. Under the reference's rule the frame must match exactly; under the
// game's, a pixel may differ only where a line with a different mask start runs. Such lines are
// also drawn solid on a second console, and each differing pixel is looked up in that footprint.
struct Line {
    float x1, y1, x2, y2;
    int color;
    // A 16-bit mask repeated along the line: 0xFFFF is solid, 0x5555 sets every other pixel and
    // 0x8000 one in sixteen.
    std::uint16_t style;
};

// The reference renderings start the style mask at the end with the smaller y, and a
// horizontal line at its second end; the game starts at the end with the smaller x.
void drawAsReference(con::ScreenState& s, const Line& l) {
    // The comparison is strict, so equal y values take the second branch: 10,5 to 60,5 is drawn
    // from 60,5.
    const bool fromFirst = l.y1 < l.y2;
    if (fromFirst) {
        con::drawing::line(s, int(l.x1), int(l.y1), int(l.x2), int(l.y2), l.color, l.style);
    } else {
        con::drawing::line(s, int(l.x2), int(l.y2), int(l.x1), int(l.y1), l.color, l.style);
    }
}

// True when both rules put the same mask on the line, so that the game's drawing of it must equal
// the reference's. From 10,10 to 100,50 both start at the first end and agree. From 10,5 to 60,5
// the game starts at x 10 and the reference at x 60, so they do not.
bool rulesAgree(const Line& l) {
    // A solid mask looks the same from either end.
    if (l.style == 0xFFFF) return true;
    const bool gameFromFirst = l.x1 < l.x2 || (l.x1 == l.x2 && l.y1 <= l.y2);
    const bool referenceFromFirst = l.y1 < l.y2;
    // For a single point the two tests above give opposite answers, since one uses <= and the
    // other <, although both ends are the same pixel. Without this exception a point would count
    // as a disagreement.
    const bool samePoint = l.x1 == l.x2 && l.y1 == l.y2;
    return samePoint || gameFromFirst == referenceFromFirst;
}

struct LineScene {
    const char* file;
    std::vector<Line> lines;
};

// Lines are drawn in list order, so where two cross the later one can decide the pixel. The 0x8000
// lines pin the phase down: moving the mask by one step moves every dot, whereas 0x5555 looks the
// same again after two steps.
const std::vector<LineScene> LINE_SCENES = {
    {"lines.fb", {{20, 130, 70, 145, 1, 0xFFFF},   {70, 150, 20, 165, 2, 0xFFFF},
                  {20, 190, 70, 170, 3, 0xFFFF},   {80, 130, 95, 190, 1, 0xFFFF},
                  {115, 190, 100, 130, 2, 0xFFFF}, {135, 130, 120, 190, 3, 0xFFFF},
                  {140, 190, 155, 130, 1, 0xFFFF}, {160, 130, 200, 170, 2, 0xFFFF},
                  {250, 130, 210, 170, 3, 0xFFFF}, {160, 180, 250, 180, 1, 0xFFFF},
                  {250, 185, 160, 185, 2, 0xFFFF}, {260, 130, 260, 190, 3, 0xFFFF},
                  {270, 190, 270, 130, 1, 0xFFFF}, {280, 135, 280, 135, 3, 0xFFFF},
                  {280, 150, 311, 161, 2, 0xFFFF}, {311, 176, 280, 165, 3, 0xFFFF},
                  {280, 185, 311, 196, 1, 0xFFFF}, {10, 199, 60, 198, 1, 0xFFFF},
                  {10, 10, 100, 50, 1, 0x5555},    {50, 20, 60, 120, 2, 0x5555},
                  {200, 120, 140, 20, 3, 0x5555},  {5, 100, 300, 100, 1, 0x5555},
                  {310, 10, 310, 90, 2, 0x5555},   {250, 90, 220, 10, 3, 0x5555},
                  {230, 60, 300, 40, 1, 0x5555},   {300, 5, 300, 5, 3, 0x5555}}},
    {"lines-dotted-fwd.fb", {{10, 10, 100, 50, 1, 0x5555}}},
    {"lines-dotted-rev.fb", {{100, 50, 10, 10, 1, 0x5555}}},
    {"lines-dotted-steep.fb", {{50, 20, 60, 120, 1, 0x5555}, {90, 120, 80, 20, 2, 0x5555}}},
    {"lines-phase.fb", {{10, 5, 60, 5, 1, 0x8000},      {60, 10, 10, 10, 2, 0x8000},
                        {10, 15, 61, 15, 1, 0x8000},    {61, 20, 10, 20, 2, 0x8000},
                        {80, 5, 140, 20, 1, 0x8000},    {140, 45, 80, 30, 2, 0x8000},
                        {160, 20, 220, 5, 1, 0x8000},   {220, 30, 160, 45, 2, 0x8000},
                        {240, 5, 250, 65, 1, 0x8000},   {262, 65, 252, 5, 2, 0x8000},
                        {280, 65, 290, 5, 1, 0x8000},   {302, 5, 292, 65, 2, 0x8000},
                        {20, 40, 20, 100, 1, 0x8000},   {30, 100, 30, 40, 2, 0x8000},
                        {50, 40, 90, 80, 1, 0x8000},    {140, 80, 100, 40, 2, 0x8000},
                        {160, 80, 200, 40, 1, 0x8000},  {250, 40, 210, 80, 2, 0x8000},
                        {280, 80, 280, 80, 3, 0x8000},  {290, 80, 290, 80, 3, 0x5555},
                        {10, 120, 300, 120, 1, 0x5555}, {300, 125, 10, 125, 2, 0x5555},
                        {10, 135, 300, 150, 1, 0x5555}, {300, 170, 10, 155, 2, 0x5555},
                        {10, 185, 100, 185, 3, 0x5555}, {110, 185, 200, 185, 3, 0x5555},
                        {10, 195, 101, 195, 3, 0x5555}, {111, 195, 202, 195, 3, 0x5555}}},
};

// With the reference's mask start the rasteriser reproduces every line scene byte for byte:
// the pixels of each line, and the mask's phase along it, are exactly the reference's.
TEST_F(GraphicsScreen, LineScenesMatchTheReferenceUnderItsMaskStart) {
    for (const LineScene& scene : LINE_SCENES) {
        SCOPED_TRACE(scene.file);
        // The scenes share the fixture's screen, so what the last one drew has to go first.
        con::clearScreen();
        for (const Line& l : scene.lines) drawAsReference(screen(), l);
        const auto want = harness::loadReference(scene.file);
        // EXPECT and not ASSERT, so a scene that differs does not keep the later ones from being
        // compared.
        EXPECT_EQ(harness::differingPixels(screen().frame, want), 0)
            << harness::describeDifferences(screen().frame, want);
    }
}

// The game's own rule: where it starts the mask at the same end, the scene is the reference's;
// elsewhere only pixels of the lines whose mask start differs may differ.
TEST_F(GraphicsScreen, LineScenesUnderTheGameRuleDifferOnlyOnLinesWhoseMaskStartDiffers) {
    for (const LineScene& scene : LINE_SCENES) {
        SCOPED_TRACE(scene.file);
        con::clearScreen();
        // New for each scene, so that an earlier scene's lines cannot excuse a difference in this
        // one. It is drawn on through its own screen member, while drawLine below works on the
        // fixture's screen.
        con::Console footprintConsole;
        for (const Line& l : scene.lines) {
            con::drawLine(l.x1, l.y1, l.x2, l.y2, l.color, l.style);
            // The footprint is solid because the dots of either mask start fall within it, and it
            // uses colour 3 because that is the value looked for in the comparison below.
            if (!rulesAgree(l))
                drawAsReference(footprintConsole.screen, {l.x1, l.y1, l.x2, l.y2, 3, 0xFFFF});
        }
        const auto want = harness::loadReference(scene.file);
        int differing = 0;
        for (int y = 0; y < con::SCREEN_HEIGHT; ++y) {
            for (int x = 0; x < con::SCREEN_WIDTH; ++x) {
                if (harness::pixelOf(screen().frame, x, y) == harness::pixelOf(want, x, y))
                    continue;
                ++differing;
                // Anything but 3 here means that the differing pixel lies on no line whose mask
                // start differs, so the mask rule cannot explain it.
                EXPECT_EQ(harness::pixelOf(footprintConsole.screen.frame, x, y), 3)
                    << "pixel (" << x << "," << y
                    << ") differs off the lines whose mask start differs";
            }
        }
        // The count is printed for information and not checked; zero is a valid result.
        std::cout << "[ note ] " << scene.file << ": " << differing
                  << " pixels differ under the game's mask start\n";
    }
}

}  // namespace
