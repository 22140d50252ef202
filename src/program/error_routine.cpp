// The one error routine: every file or device error from the data-drive menu on ends here.
#include <algorithm>
#include <iterator>
#include <string_view>

#include "files/files_phases.h"
#include "help/help.h"
#include "platform/console.h"
#include "program/round.h"
#include "state/screen.h"

namespace glen {

using con::Ending;

namespace {

struct ErrorMessage {
    int number;
    std::string_view text;
};

// In the order they are tested; every message is 19 characters.
constexpr ErrorMessage ERROR_MESSAGES[] = {
    {con::FILE_NOT_FOUND, "File Not Found....."},
    {con::DISK_NOT_READY, "Disk Not Ready....."},
    {con::DISK_MEDIA_ERROR, "Disk Media Error..."},
    {con::DEVICE_IO_ERROR, "Device I/O Error..."},
    {con::DISK_FULL, "Disk Full.........."},
    {con::BAD_FILE_NAME, "Bad File Name......"},
    {con::DEVICE_UNAVAILABLE, "Device Unavailable."},
    {con::PERMISSION_DENIED, "Disk Write Protec.."},
};

}  // namespace

void reportError(GameState& g, int errorNumber) {
    const auto known = std::find_if(std::begin(ERROR_MESSAGES), std::end(ERROR_MESSAGES),
                                    [&](const ErrorMessage& m) { return m.number == errorNumber; });
    if (known != std::end(ERROR_MESSAGES)) {
        con::beep();
        printAt(1, 1, known->text, Ending::Newline);
        con::beep();
        // [mend: error-message-stands]
        // The beep alone is too short to read the message by: it stands as long as a number.
        con::pause(ERROR_PAUSE);
    } else {
        con::beep();
        printAt(1, 1, "Error No. ");
        con::printNumber(static_cast<float>(errorNumber), Ending::Newline);
        con::pause(ERROR_PAUSE);
    }
    clearTitleRow(g);
    con::printText("<S>ave for restart or <E>nd", Ending::Newline);
    for (;;) {
        const std::string& key = pollUntilKey(g);
        if (key == "e" || key == "E") endProgram();
        if (key == "s" || key == "S") {
            // [mend: nothing-to-store-before-a-round]
            // Before a round has begun there is nothing to store, and a saved game from an
            // earlier start must not be replaced by an empty one.
            if (roundHasBegun(g)) writeSavedGame(g);
            confirmQuit(g);
            clearTitleRow(g);
            con::printText(g.courseName);
            con::printText("  ");
            con::printText(g.holeLabel, Ending::Newline);
            endProgram();
        }
    }
}

}  // namespace glen
