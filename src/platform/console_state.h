// The whole console as the platform holds it: screen, drive map, files, backend. Game code
// sees console.h alone; the calls there act on the current console.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/console.h"
#include "platform/screen_state.h"

namespace con {

class Backend;

// A drawing as drawKept keeps it: the frame before and after it, where it left the graphics
// cursor, and the changes it made.
struct KeptPicture {
    FrameBuffer before{}, after{};
    int graphicsX = 0, graphicsY = 0;
    std::uint64_t changes = 0;
};

struct Console {
    ScreenState screen;
    // The devices: a live backend, or the run's (run/run_backend.h) over one; none in a bare
    // console, which has no keyboard and makes no sound.
    Backend* backend = nullptr;
    std::map<char, std::string> drives;      // 'a'-'d' to a folder; a missing letter is error 71
    std::string homeFolder = ".";            // where bare names (distance.clb, hold.dat) live
    std::function<std::string()> stateJson;  // the game's state for snapshots, if any
    std::map<std::string, std::string, std::less<>> macros;  // defineMacro's, by upper-case name
    // A game's run claims its home folder at its first file there (file_system.h); consoles of
    // tests and of the course tool claim nothing.
    bool claimsHome = false;
    std::shared_ptr<void> homeLock;
    std::map<std::string, KeptPicture, std::less<>> keptPictures;  // drawKept's, by name
    // Stores the round as the game's own save would, at a store point (setStorePoint).
    std::function<void()> storeRound;
};

// Makes a console the current one for the console calls, for the life of the scope.
class ConsoleScope {
public:
    explicit ConsoleScope(Console& console);
    ~ConsoleScope();
    ConsoleScope(const ConsoleScope&) = delete;
    ConsoleScope& operator=(const ConsoleScope&) = delete;

private:
    Console* previous_;
};

Console& currentConsole();

}  // namespace con
