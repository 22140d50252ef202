// The quit question, and the program's end.
#include "help/help.h"
#include "platform/console.h"
#include "state/screen.h"

namespace glen {

using con::Ending;

// Only a lone Y or y quits; any other answer, an empty one included, beeps and returns to the
// caller.
void confirmQuit(GameState& g) {
    clearTitleRow(g);
    g.answerText = con::inputLine("Want to Quit (Y/N) ");
    if (isYesAnswer(g.answerText)) {
        con::clearScreen();
        con::beep();
        con::printText("We hope you enjoyed Glenbrassie", Ending::Newline);
        con::printText("", Ending::Newline);
        con::printText("Returning to system...", Ending::Newline);
        con::pause(ERROR_PAUSE);
        endProgram();
    }
    con::beep();
}

// An exception, so locals are destroyed on the way out; a catch-all in between must rethrow it.
void endProgram() { throw con::ProgramEnd{0, con::EndReason::Ended}; }

}  // namespace glen
