// The program loads the window's module (and SDL with it) only when it opens a window: a
// headless run loads none of SDL's libraries, and a window run finds the module beside it.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

fs::path program() { return fs::read_symlink("/proc/self/exe").parent_path() / "glenbrassie"; }

// Standard output and error of a shell command, and its exit status.
std::pair<std::string, int> run(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return {"", -1};
    std::array<char, 4096> buffer;
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        out.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(WindowModule, TheProgramItselfNeedsNoSdl) {
    if (!fs::exists(program())) GTEST_SKIP() << "no program built beside the tests";
    // The dynamic loader's list of what the program loads at start.
    const auto [libraries, status] = run("LD_TRACE_LOADED_OBJECTS=1 '" + program().string() + "'");
    ASSERT_EQ(status, 0) << libraries;
    EXPECT_NE(libraries.find("libc.so"), std::string::npos) << libraries;
    EXPECT_EQ(libraries.find("SDL"), std::string::npos) << libraries;
    EXPECT_EQ(libraries.find("libX11"), std::string::npos) << libraries;
}

TEST(WindowModule, AWindowRunLoadsTheModuleAndReachesSdl) {
    if (!fs::exists(program().parent_path() / "glenbrassie-window.so"))
        GTEST_SKIP() << "built without the window";
    // A video driver that does not exist: SDL itself says so, so the module was loaded.
    // Its own data folder: alone, the program lays out the player's before the window opens.
    const harness::TempDir data;
    const auto [out, status] =
        run("XDG_DATA_HOME='" + data.path.string() + "' SDL_VIDEODRIVER=no-such-driver '" +
            program().string() + "' --mute");
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("cannot open the window: no-such-driver not available"), std::string::npos)
        << out;
}

}  // namespace
