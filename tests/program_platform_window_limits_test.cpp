// The window where it cannot show anything, at sizes no screen has, and its beep.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/window/window.h"
#include "support/built_files.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// A display number nothing listens on.
std::string unusedDisplay() {
    int n = 4711;
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) ++n;
    return ":" + std::to_string(n);
}

// Without a display the game says so and ends, instead of waiting unseen for keys; the
// `timeout` only keeps a game that would wait for ever from holding up the tests.
TEST(NoDisplay, TheWindowIsRefusedWithAClearMessage) {
    harness::TempDir dir;
    fs::copy_file(fs::path(GLEN_FIXTURE_DIR) / "mini" / "distance.clb", dir.path / "distance.clb");
    for (const std::string& display : {std::string(), unusedDisplay()}) {
        SCOPED_TRACE("DISPLAY=" + display);
        const fs::path err = dir.path / "err";
        const std::string command = "cd '" + dir.path.string() +
            "' && env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR " +
            (display.empty() ? std::string("-u DISPLAY") : "DISPLAY=" + display) +
            " XDG_DATA_HOME='" + dir.path.string() + "' timeout 60 '" +
            harness::builtFile(GLEN_GAME) + "' --mute </dev/null >/dev/null 2>'" + err.string() +
            "'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        const std::string said = harness::readFile(err);
        EXPECT_NE(said.find("no display"), std::string::npos) << said;
        // Only the game's own line: no library's complaint before it.
        EXPECT_EQ(said.rfind("glenbrassie: ", 0), 0U) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
}

SDL_Window* theWindow() {
    SDL_Window* found = nullptr;
    for (Uint32 id = 1; id < 1000; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id)) found = w;
    return found;
}

struct DummyWindow : ::testing::Test {
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        con::WindowOptions options;
        options.mute = true;
        backend = con::makeWindowBackend(options);
    }
    std::unique_ptr<con::Backend> backend;
};

// A window cannot be made larger than the renderer can draw: SDL's renderers fail beyond
// 32767 pixels, and the surface of a window of 40000 pixels square would take 6 GB.
TEST_F(DummyWindow, NoSizeBeyondWhatCanBeDrawn) {
    SDL_Window* window = theWindow();
    ASSERT_NE(window, nullptr);
    SDL_SetWindowSize(window, 40000, 40000);
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    EXPECT_LE(width, 16384);
    EXPECT_LE(height, 16384);
}

// The beep holds the game while it sounds: when it returns, the next notes start at once.
TEST_F(DummyWindow, TheBeepReturnsWhenItHasSounded) {
    backend->beep();
    for (int i = 0; i < 3; ++i) backend->queueTone(440, 1);
    EXPECT_EQ(backend->notesWaiting(), 2);
}

}  // namespace
