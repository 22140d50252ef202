// The hole screen's layout and the helpers every part prints and polls with.
#pragma once

#include <string>
#include <string_view>

#include "platform/console.h"
#include "state/game_state.h"

namespace glen {

// Text rows and columns of the lower panel of the hole screen, inside the frame that the
// command bar draws: the prompt box, the box below it, the status column beside both, and the
// command bar's own row.
constexpr int PROMPT_ROW_1 = 18, PROMPT_ROW_2 = 19;              // clearPromptRows
constexpr int LOWER_PROMPT_ROW_1 = 21, LOWER_PROMPT_ROW_2 = 22;  // clearLowerPromptRows
constexpr int STATUS_TOP_ROW = 18, STATUS_BOTTOM_ROW = 24;
constexpr int STATUS_COLUMN = 30;
constexpr int STATUS_END_COLUMN = 39;  // the status values end here, right-aligned
constexpr int COMMAND_ROW = 24;

// Polls the keyboard into keyPressed until a key comes, and returns that key.
const std::string& pollUntilKey(GameState& g);

// keyPressed is that letter in either case.
bool isKey(const GameState& g, char lower);

// Moves the cursor to (row, column), from 1, and prints the text there; as printText, it stays
// after the text unless the ending says Newline.
void printAt(int row, int column, std::string_view text, con::Ending ending = con::Ending::Stay);

// A value of a status panel, right-aligned to end in STATUS_END_COLUMN; a text too long starts
// in column 1.
void printStatusValue(int row, const std::string& text, con::Ending ending = con::Ending::Newline);

// Row 1 is the message line: blank it with blankLine and leave the cursor at its start.
void clearTitleRow(const GameState& g);

// The parts of the lower panel of the hole screen, cleared to colour 0.
void clearLowerPanel();
void clearPromptRows();
void clearCentreBox();
void clearLowerPromptRows();

}  // namespace glen
