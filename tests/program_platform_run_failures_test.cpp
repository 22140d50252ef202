// The run contract under hostile conditions: scripts that are folders or huge, outputs that
// cannot be written, a headless run with nothing to type.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/console.h"
#include "platform/run/headless.h"
#include "platform/run/key_script.h"
#include "platform/run/run.h"
#include "platform/run/settings.h"
#include "platform/run/snapshot.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using harness::TempDir;

struct Outcome {
    int status = 0;
    std::string err;
};

// Beeps at every key and ends at "q": a sound for the log, keys for the recording.
con::Program beepingGame() {
    return {"glenbrassie",
            [] {
                con::setTextMode();
                for (;;) {
                    std::string key = con::pollKey();
                    if (key == "q") throw con::ProgramEnd{0, con::EndReason::Ended};
                    if (!key.empty()) con::beep();
                }
            },
            nullptr, nullptr, nullptr};
}

Outcome run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    Outcome r;
    r.status = con::runProgram(beepingGame(), args, out, err);
    r.err = err.str();
    return r;
}

bool mentions(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A line of three hundred thousand "{{}" parses at once; a parser that looked for the line's
// end from every brace would need minutes for it.
TEST(KeyScriptSize, ALongLineOfBracesParsesWhole) {
    std::string line;
    for (int i = 0; i < 300000; ++i) line += "{{}";
    const con::KeyScript script = con::parseKeyScript(line + "\n" + line);
    ASSERT_EQ(script.events.size(), 600000u);
    EXPECT_EQ(script.events.back().text, "{");
    EXPECT_THROW(con::parseKeyScript(line + "{\n}" + line), con::KeyScriptError);
}

TEST(RunFailures, AKeyScriptThatIsAFolderIsABadCommandLine) {
    TempDir dir;
    const Outcome r = run({"--headless", "--keys", dir.path.string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(mentions(r.err, "folder")) << r.err;
}

// Each output of the run on a full disk: named on standard error, and the status is not 0.
TEST(RunFailures, OutputsThatCannotBeWrittenAreReported) {
    struct Case {
        const char* option;
        const char* named;
    };
    const Case cases[] = {{"--record", "recording"}, {"--sound-log", "sound log"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        TempDir dir;
        harness::writeFile(dir.path / "keys", std::string(5000, 'a') + "q");
        const Outcome r =
            run({"--headless", "--keys", (dir.path / "keys").string(), c.option, "/dev/full"});
        EXPECT_EQ(r.status, 4);
        EXPECT_TRUE(mentions(r.err, c.named) && mentions(r.err, "/dev/full")) << r.err;
    }
}

// A snapshot that cannot be written (its name is taken by a folder) fails the run too, the
// script's and the final one alike; the other snapshots are still written.
TEST(RunFailures, SnapshotsThatCannotBeWrittenAreReported) {
    for (const char* snap : {"middle", "final"}) {
        SCOPED_TRACE(snap);
        TempDir dir;
        fs::create_directories(dir.path / "dump" / (std::string(snap) + ".txt"));
        harness::writeFile(dir.path / "keys", "a{snap middle}bq");
        const Outcome r = run({"--headless", "--keys", (dir.path / "keys").string(), "--dump",
                               (dir.path / "dump").string()});
        EXPECT_EQ(r.status, 4);
        EXPECT_TRUE(mentions(r.err, std::string("snapshot ") + snap)) << r.err;
        const char* other = std::string(snap) == "final" ? "middle" : "final";
        EXPECT_TRUE(fs::exists(dir.path / "dump" / (std::string(other) + ".json")));
    }
}

TEST(RunFailures, AHeadlessRunWithNothingToTypeSaysSo) {
    const Outcome bare = run({"--headless"});
    EXPECT_EQ(bare.status, 3);
    EXPECT_TRUE(mentions(bare.err, "--keys")) << bare.err;

    TempDir dir;
    harness::writeFile(dir.path / "keys", "ab");
    const Outcome scripted = run({"--headless", "--keys", (dir.path / "keys").string()});
    EXPECT_EQ(scripted.status, 3);
    EXPECT_EQ(scripted.err, "");
}

// A window as the run sees it: keys to type, and the screen's text noted as each is taken.
// What the window saw; it outlives the window, which the run destroys.
struct WindowSeen {
    std::vector<std::string> keys;
    std::size_t next = 0;
    std::vector<std::string> screens;
};

// A live keyboard that types the keys, then is closed.
std::unique_ptr<con::Backend> fakeWindow(WindowSeen& seen) {
    auto window = std::make_unique<con::HeadlessBackend>();
    window->live = true;
    window->keySource = [&seen]() -> std::string {
        if (seen.next >= seen.keys.size()) return "";
        seen.screens.push_back(con::screenText(con::currentConsole().screen));
        return seen.keys[seen.next++];
    };
    window->hooks.onIdle = [&seen](const con::ScreenState&) {
        if (seen.next >= seen.keys.size())
            throw con::ProgramEnd{0, con::EndReason::Ended};  // closed
    };
    return window;
}

// An error no error routine handles stands in the window with the report until a key comes,
// as well as on standard error.
TEST(RunFailures, AnUnhandledErrorIsShownInTheWindowUntilAKey) {
    TempDir dir;  // no distance.clb
    WindowSeen window;
    window.keys = {"n", "x"};
    con::Program program{"glenbrassie",
                         [] {
                             con::pollKey();
                             con::openItemFile("distance.clb", con::FileMode::Input);
                         },
                         nullptr, [&](const con::WindowOptions&) { return fakeWindow(window); },
                         [&] {
                             return con::PlayerPlaces{"", (dir.path / "config").string(), "", ""};
                         }};
    std::ostringstream out, err;
    const int status = con::runProgram(program, {"--home", dir.path.string()}, out, err);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(mentions(err.str(), "error 53: file not found (distance.clb)")) << err.str();
    EXPECT_EQ(window.next, 2u);  // the key that ends the report was waited for
    ASSERT_EQ(window.screens.size(), 2u);
    EXPECT_TRUE(mentions(window.screens[1], "error 53: file not found (distance.clb)"))
        << window.screens[1];
}

}  // namespace
