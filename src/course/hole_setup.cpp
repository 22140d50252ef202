#include <cmath>

#include "course/course.h"

#include <cmath>

#include "course/course_phases.h"
#include "platform/console.h"
#include "state/screen.h"

namespace glen {

std::string pictureName(const GameState& g, bool evenRows) {
    // [mend: fractional-hole-pictures]
    // The pictures are those of the row the hole's data comes from: a hole typed as 12.5 plays
    // row 12, and "GLENLINK.u12.5" names no picture.
    return g.dataDrive + ":" + g.courseName + (evenRows ? ".u" : ".l") +
        trimmedNumberText(std::nearbyint(g.currentHole));
}

void readHoleValues(GameState& g) {
    const HoleRecord& hole = holeRow(g, g.currentHole);
    g.ballX = con::textValue(hole[ITEM_TEE_X]);
    g.ballY = con::textValue(hole[ITEM_TEE_Y]);
    g.pinX = con::textValue(hole[ITEM_PIN_X]);
    g.pinY = con::textValue(hole[ITEM_PIN_Y]);
    g.holeLength = con::textValue(hole[ITEM_LENGTH]);
    g.holePar = con::textValue(hole[ITEM_PAR]);
}

void setUpHole(GameState& g) {
    con::noteHoleStarted(static_cast<int>(std::nearbyint(g.currentHole)));
    readHoleValues(g);
    g.teeX = g.ballX;
    g.teeY = g.ballY;
    const HoleRecord& hole = holeRow(g, g.currentHole);
    g.lengthText = hole[ITEM_LENGTH];
    g.parText = hole[ITEM_PAR];
    g.roundStrokesText = trimmedNumberText(g.roundStrokes);
    g.holeStrokesText = trimmedNumberText(g.holeStrokes);

    con::setGraphicsMode();
    con::setGraphicsColors(1, g.palette);
    con::clearScreen();
    // A file longer than its bank is cut by the console at the end of the frame buffer.
    con::loadScreenImage(pictureName(g, true), EVEN_ROWS_OFFSET);
    con::loadScreenImage(pictureName(g, false), ODD_ROWS_OFFSET);

    printAt(1, 2, "        ");
    printAt(1, 2, g.courseName);
    con::tabTo(11);
    con::printText(g.holeLabel, con::Ending::Newline);
}

}  // namespace glen
