// The score card: holes 1-9 on the left half, 10-18 on the right, with the totals.
#include "score/score.h"

#include <string_view>

#include "platform/console.h"
#include "state/screen.h"

namespace glen {

namespace {

constexpr int FRAME = 2, CARD = 1;
constexpr int LEFT_X1 = 1, LEFT_X2 = 109, RIGHT_X1 = 209, RIGHT_X2 = 318;

void ruleAcross(int y) {
    con::drawLine(LEFT_X1, y, LEFT_X2, y, CARD);
    con::drawLine(RIGHT_X1, y, RIGHT_X2, y, CARD);
}

// [mend: score-card-centred-texts]
// A text centred on `centre` - length / 2, halves to the even column. A text too long for that
// starts in column 1 and is cut at the row's end, so that it cannot spill into the card.
void printCentred(int row, float centre, std::string_view text) {
    int column = roundToInteger(centre - static_cast<float>(text.size()) / 2);
    if (column < 1) {
        column = 1;
        text = text.substr(0, con::GRAPHICS_TEXT_COLUMNS);
    }
    printAt(row, column, text);
}

void drawCard() {
    con::drawBox(0, 0, 319, 199, FRAME);
    con::drawBox(LEFT_X1, 10, LEFT_X2, 189, CARD);
    con::drawBox(RIGHT_X1, 10, RIGHT_X2, 189, CARD);
    for (int y : {12, 26, 28}) ruleAcross(y);
    for (int y = 43; y <= 189; y += 16) ruleAcross(y);
    ruleAcross(173);
    for (int x : {3, 26, 58, 90, 107, 211, 234, 266, 298, 316}) con::drawLine(x, 10, x, 189, CARD);
    con::fillBox(92, 14, 105, 24, FRAME);
    con::fillBox(300, 14, 314, 24, FRAME);
    con::fillBox(5, 175, 24, 185, FRAME);
    con::fillBox(213, 175, 232, 185, FRAME);
    con::fillBox(92, 175, 105, 185, FRAME);
    con::fillBox(300, 175, 314, 185, FRAME);
}

void printLegendAndHeadings() {
    int row = 19;
    for (const char* line : {"$ =Hole in 1", "# =Eagle", "* =Birdie", "P =Par", "B =Bogie"})
        printAt(row++, 15, line);
    printAt(3, 2, "No");
    printAt(3, 5, "Par");
    printAt(3, 9, "Str");
    printAt(3, 28, "No");
    printAt(3, 31, "Par");
    printAt(3, 35, "Str");
    printAt(25, 14, "press any key");
    for (int hole = 1; hole <= 9; ++hole) {
        printAt(3 + 2 * hole, 3, trimmedNumberText(static_cast<float>(hole)));
        printAt(3 + 2 * hole, 28, trimmedNumberText(static_cast<float>(hole + 9)));
    }
}

}  // namespace

void showScoreCard(GameState& g) {
    con::clearScreen();
    drawCard();
    printCentred(1, 20, g.courseName);
    printCentred(4, 20, g.playerName);
    printCentred(6, 21, con::readDateText());
    printLegendAndHeadings();

    int row = 3, strokesEnd = 11, parColumn = 6, symbolColumn = 13;
    float outStrokes = 0, totalStrokes = 0, outPar = 0, totalPar = 0;
    for (float hole = 1; hole <= g.courseHoleCount; ++hole) {
        const std::string& par = holeRow(g, hole)[ITEM_PAR];
        const CardRow& card = cardRow(g, hole);
        row += 2;
        totalPar += con::textValue(par);
        if (hole < 10) {
            outStrokes += con::textValue(card[CARD_STROKES]);
            outPar += con::textValue(par);
        }
        if (hole == 10) {
            row = 5;
            strokesEnd = 37;
            parColumn = 32;
            symbolColumn = 39;
        }
        printAt(row, strokesEnd - static_cast<int>(card[CARD_STROKES].size()), card[CARD_STROKES]);
        printAt(row, parColumn, par);
        printAt(row, symbolColumn, card[CARD_SYMBOL]);
        totalStrokes += con::textValue(card[CARD_STROKES]);
    }

    // The right half's totals are those of the whole course.
    const std::string outStrokesText = trimmedNumberText(outStrokes);
    const std::string totalStrokesText = trimmedNumberText(totalStrokes);
    printAt(23, 5, trimmedNumberText(outPar));
    printAt(23, 31, trimmedNumberText(totalPar));
    printAt(23, 11 - static_cast<int>(outStrokesText.size()), outStrokesText);
    printAt(23, 38 - static_cast<int>(totalStrokesText.size()), totalStrokesText);

    pollUntilKey(g);  // any key; the key itself is not used
}

}  // namespace glen
