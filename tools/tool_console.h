// A console without a window for the course tool: all four drives and the game's own folder
// are one folder, no time passes, nothing is heard, and keys come only from a robot.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "platform/backend.h"

namespace course {

class QuietBackend : public con::Backend {
public:
    // The robot's next key. Without a robot the game must never wait for a key.
    std::function<std::string()> nextKey;

    std::string takeKey() override;
    void discardKeys() override {}  // a robot never types ahead of the game
    void idle(const con::ScreenState&) override {}
    void present(const con::ScreenState&) override {}
    void sleepSeconds(double) override {}
    void queueTone(float, double) override {}
    int notesWaiting() override { return 0; }
    void beep() override {}
    bool interactive() const override { return false; }
};

// A quiet console made current for the life of this object.
struct ToolConsole {
    explicit ToolConsole(const std::filesystem::path& folder);
    con::Console console;
    QuietBackend backend;
    con::ConsoleScope scope{console};
};

}  // namespace course
