// The whole game run in-process on a console that a test, fuzz target or benchmark sets up
// itself on a con::HeadlessBackend: keys from its key source instead of a script, files in memory or made to fail, and the
// screen watched at every key and every beep.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/game_state.h"
#include "platform/error.h"
#include "platform/machine/file_system.h"
#include "platform/run/console_io.h"
#include "platform/run/headless.h"

namespace gamerun {

// Files kept in memory: folders are a set of paths, files a map from path to bytes. Nothing
// touches the disk, so a fuzz target can run the game thousands of times a second.
class MemoryFileSystem : public con::io::FileSystem {
public:
    std::set<std::string> folders;
    std::map<std::string, std::string> files;

    int checkFolder(const std::string& path) override;
    int listFolder(const std::string& path, std::vector<std::string>& names) override;
    int readFile(const std::string& path, std::string& data) override;
    int createTemporary(const std::string& folder, const std::string& name, std::string& path,
                        int& descriptor) override;
    int writeAll(int descriptor, const std::string& data) override;
    int syncFile(int) override { return 0; }
    int closeFile(int descriptor) override;
    int renameFile(const std::string& from, const std::string& to) override;
    int removeFile(const std::string& path) override;
    int syncFolder(const std::string&) override { return 0; }

private:
    std::map<int, std::string> open_;  // descriptor to path
    int nextDescriptor_ = 100;
    int nextTemporary_ = 0;
};

// Installs a file layer for the life of the scope.
class FileSystemScope {
public:
    explicit FileSystemScope(con::io::FileSystem& layer) { con::io::setFileSystem(&layer); }
    ~FileSystemScope() { con::io::setFileSystem(nullptr); }
    FileSystemScope(const FileSystemScope&) = delete;
    FileSystemScope& operator=(const FileSystemScope&) = delete;
};

struct Outcome {
    int status = 0;
    con::EndReason reason = con::EndReason::Ended;
    int error = 0;         // an unhandled console error's number
    std::string internal;  // what() of any other exception: always a fault of the game
};

// One whole run of the game, as main runs it, on a fresh console whose drives a-d are `folder`
// and whose own folder is `home` (or `folder`). The clock reads `time` and `date` unless the
// io sets them; the caller watches the screen through the backend's hooks.
struct RunSetup {
    std::string folder;
    std::string home;  // the game's own folder; empty: `folder`
    con::Backend* backend = nullptr;
    std::shared_ptr<con::ConsoleIo> io;  // none: a fresh one, with no script
    glen::GameState* state = nullptr;    // none: a fresh one
    std::string time = "10:00:00", date = "06-21-2026";
};
Outcome runGame(const RunSetup& setup);

// A steady player that reads the screen and the game's state: the start-up answers of a key
// script, then for every stroke the club whose yards come nearest the pin (a part swing of the
// pitching wedge when every club is too long), the pointer turned to the pin and the power;
// putts of the feet to the cup, A after each hole, and at the round's summary Esc and a yes.
// A screen it does not know stops it: nextKey gives "" and `lost` says what it saw.
class Robot {
public:
    Robot(glen::GameState& g, std::string_view startUpScript);
    std::string nextKey();
    // Forget the plan and look at the screen afresh at the next key.
    void reset() {
        queue_.clear();
        next_ = 0;
        lost.clear();
    }
    long keys = 0;     // keys typed so far
    long strokes = 0;  // club and putter strokes planned
    std::string lost;

private:
    void plan();
    glen::GameState& g_;
    std::vector<std::string> queue_;
    std::size_t next_ = 0;
};

// The start-up answers for the robot: no to the palette, drive A, handicap 1, a new round
// of holes 1 to `lastHole` for the player ROBOT.
std::string robotStartUp(int lastHole);

// Row `row` (from 1) of the screen as text, blanks at the end cut off.
std::string screenRow(const con::ScreenState& screen, int row);

// The current console's screen (for watching it from a backend's hooks).
const con::ScreenState& currentScreen();

// The bytes of a file, or "" when it cannot be read.
std::string fileBytes(const std::string& path);

}  // namespace gamerun
