// The program's flow: start-up, then the round as a loop over phases. Each phase function
// returns the phase that follows, so the stack stays the same depth from stroke to stroke.
#pragma once

#include "state/game_state.h"
#include "state/phase.h"

namespace glen {

// The whole program on the current console: start-up, the round, the error routine.
void runGame(GameState& g);
// The one error routine: the message, then save for restart or end.
[[noreturn]] void reportError(GameState& g, int errorNumber);
// Stores the round as G and Y store it: for an end from outside the game (a signal, the
// window's close box) at the club-type question.
void storeRound(GameState& g);

// Start-up dialogue: the title and palette question, run before the club file is read and the
// error routine is in force, and the rest (data drive to hole range).
void showTitleAndPalette(GameState& g);
void runStartUp(GameState& g);
void askHandicap(GameState& g);
// The texts the start-up sets for the rest of the program: blankLine, PI, the ball and flag
// shapes, titleLabel.
void setSharedTexts(GameState& g);

void playRound(GameState& g, Phase first = Phase::HoleSetUp);
// Where the round opens after the start-up: the hole set-up, or the summary for a restored
// round whose next hole lies beyond the course.
Phase openingPhase(GameState& g);
Phase beginStroke(GameState& g);
Phase restartStroke(GameState& g);
Phase finishHole(GameState& g);  // HoleAdvance, on A
Phase advanceHole(GameState& g);
// The end test of advanceHole for the hole just finished.
bool roundIsOver(const GameState& g, float finishedHole);
void showRoundSummary(GameState& g);

}  // namespace glen
