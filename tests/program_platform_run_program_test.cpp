// The run contract: options, exit statuses, snapshots, the sound log and recordings.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "platform/console.h"
#include "platform/machine/keys.h"
#include "platform/media/png_file.h"
#include "platform/run/headless.h"
#include "platform/run/options.h"
#include "platform/run/run.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using harness::TempDir;

// What one call of runProgram gave back. The two streams are kept apart because the tests check
// both that an error is said on standard error and that an ordinary ending leaves it empty.
struct Outcome {
    int status = 0;
    std::string out, err;
};

// A tiny program: text screen, waits for keys until "q", reading the clock after each.
struct FakeGame {
    // Both grow by one entry for each key taken, the key that ends the run included: "abq" leaves
    // "abq" in seen and three clock readings in times, each followed by a blank.
    std::string seen, times;
    int errorAt = 0;  // raise this error number at "e"
    // The lambdas hold this object's address, so the game must outlive the run. The second one
    // supplies the JSON that snapshots carry under "state"; the two null members are makeWindow
    // and places, which the tests of windowed runs fill in on their own copy.
    con::Program program() {
        return {"glenbrassie",
                [this] {
                    con::setTextMode();
                    con::printText("READY", con::Ending::Newline);
                    for (;;) {
                        std::string key = con::pollKey();
                        // An empty string means that no key was waiting, so the game polls again
                        // without reading the clock or touching the screen.
                        if (key.empty()) continue;
                        // Noted before the key is acted on, because "q", "e" and "r" leave the
                        // loop below and would otherwise be missing from what the tests compare.
                        seen += key;
                        times += con::readTimeText() + " ";
                        if (key == "q") throw con::ProgramEnd{0, con::EndReason::Ended};
                        if (key == "e") throw con::ConsoleError(errorAt, "a:COURSE.DAT");
                        // Returning and throwing ProgramEnd are two separate ways out, and
                        // ExitStatuses expects both to give status 0 with the reason "ended".
                        if (key == "r") return;
                        // Reached just by keys that do not end the game, so the script "abq" makes
                        // two beeps and prints "ab" on the row under READY.
                        con::beep();
                        con::printText(key);
                    }
                },
                [this] {
                    return nlohmann::json{{"seen", seen}}.dump();
                },
                nullptr, nullptr};
    }
};

// The game is passed by reference so that the caller can look at seen and times after the run is
// over, even when it ended by an exception inside the game.
Outcome run(FakeGame& game, const std::vector<std::string>& args) {
    std::ostringstream out, err;
    Outcome r;
    r.status = con::runProgram(game.program(), args, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// Gives each test its own temporary folder, with the script in keys.txt and the snapshots under
// dump. A test that runs several scripts reuses both places, so results have to be read before the
// next run replaces them.
class RunContract : public testing::Test {
protected:
    TempDir dir;
    // The name is fixed: a second call overwrites the first script, and a path handed out earlier
    // then leads to the new text.
    fs::path keys(const std::string& script) {
        fs::path p = dir.path / "keys.txt";
        harness::writeFile(p, script);
        return p;
    }
    // Writes the script to disk at once, as a side effect of building the arguments. The extra
    // options go after the standard ones.
    std::vector<std::string> headless(const std::string& script,
                                      std::vector<std::string> more = {}) {
        std::vector<std::string> a = {"--headless", "--keys", keys(script).string(), "--dump",
                                      (dir.path / "dump").string()};
        a.insert(a.end(), more.begin(), more.end());
        return a;
    }
    // The parser throws on text that is not JSON, so a snapshot left empty or cut short fails the
    // test here instead of yielding a null value.
    nlohmann::json json(const std::string& snap) {
        return nlohmann::json::parse(harness::readFile(dir.path / "dump" / (snap + ".json")));
    }
};

TEST_F(RunContract, ExitStatuses) {
    struct Case {
        const char* script;
        int status;
        const char* reason;
        int error;
    };
    const Case cases[] = {{"abq", 0, "ended", 0},
                          {"abr", 0, "ended", 0},
                          {"ab", 3, "script-ended", 0},
                          {"ae", 1, "error", 53}};
    for (const Case& c : cases) {
        FakeGame game;
        // Set for all the cases, though it matters just for "ae", the one script that presses "e".
        game.errorAt = 53;
        Outcome r = run(game, headless(c.script));
        EXPECT_EQ(r.status, c.status) << c.script;
        nlohmann::json exit = json("final")["exit"];
        EXPECT_EQ(exit["reason"], c.reason) << c.script;
        EXPECT_EQ(exit["status"], c.status) << c.script;
        // The member must be absent after a run without an error; a zero in its place would fail
        // here.
        EXPECT_EQ(exit.contains("error"), c.error != 0) << c.script;
        if (c.error) {
            EXPECT_EQ(exit["error"], c.error);
            EXPECT_EQ(r.err, "glenbrassie: error 53: file not found (a:COURSE.DAT)\n");
        } else {
            EXPECT_EQ(r.err, "");
        }
    }
}

TEST_F(RunContract, BadCommandLinesAndScriptsEndBeforeTheGameStarts) {
    const std::vector<std::vector<std::string>> bad = {
        {"--headless", "--bogus"},
        {"--headless", "stray"},
        {"--headless", "--clock", "25:00:00"},
        {"--headless", "--date", "02-30-2023"},
        {"--headless", "--clock"},
        {"--headless", "--drive", "e=."},
        {"--headless", "--drive", "a"},
        {"--headless", "--scale", "0"},
        {"--headless", "--mute=yes"},
        {"--headless", "--keys", "/nonexistent/keys"},
        {"--headless", "--keys", "/dev/zero"},  // endless: refused at its first byte, a NUL
    };
    for (const auto& args : bad) {
        FakeGame game;
        Outcome r = run(game, args);
        EXPECT_EQ(r.status, 2) << args.back();
        // No key reached the game, which is how the test knows that the command line was refused
        // before play began.
        EXPECT_EQ(game.seen, "");
        // One newline means one line of complaint: neither silence nor the whole help text.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    FakeGame game;
    // The blank that opens the second line counts as a column, so "c" stands in column 2 and the
    // unknown key name in column 3, where the message must point.
    Outcome r = run(game, headless("ab\n c{Entr}"));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("line 2, column 3"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir.path / "dump" / "final.json"));
}

// A script is read through before its first key, so that a fault at its very end is said
// before the game starts; one that cannot be read twice (a pipe) is kept meanwhile.
TEST_F(RunContract, AScriptIsCheckedWholeBeforeItsFirstKey) {
    // The long run of good keys puts the fault far from the start. A reader that checked just the
    // first stretch of the script would let the game take keys before it met the bad name.
    const std::string faultAtTheEnd = std::string(300000, 'a') + "\n{Entr}";
    struct Case {
        std::string script;
        bool pipe;
        int status;
        std::string seen, said;
    };
    const Case cases[] = {
        {faultAtTheEnd, false, 2, "", "line 2, column 1"},
        {faultAtTheEnd, true, 2, "", "line 2, column 1"},
        {"ab\nq", true, 0, "abq", ""},
    };
    for (const Case& c : cases) {
        fs::path file = keys(c.script);
        std::thread writer;
        if (c.pipe) {
#ifdef _WIN32
            continue;  // no FIFOs to read a script from
#else
            file = dir.path / "keys.fifo";
            // Two of the cases use a pipe in the same folder, and mkfifo fails when the name
            // already exists, so the one left by the earlier case has to go first.
            fs::remove(file);
            ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
            // Opening a FIFO for writing blocks until somebody opens it for reading. Done on this
            // thread it would never return, since the reader is the run started below.
            writer = std::thread([&] { harness::writeFile(file, c.script); });
#endif
        }
        FakeGame game;
        const Outcome r = run(game, {"--headless", "--keys", file.string()});
        // The thread uses this round's file and case by reference, and destroying a thread that is
        // still joinable terminates the process, so it is joined before any check and before the
        // round ends.
        if (writer.joinable()) writer.join();
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(game.seen, c.seen);
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    }
}

TEST_F(RunContract, HelpVersionAndNoWindow) {
    FakeGame game;
    Outcome help = run(game, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--keys FILE"), std::string::npos);
    EXPECT_NE(help.out.find("--version"), std::string::npos);
    // The version runs nothing, like the help.
    Outcome version = run(game, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "glenbrassie " GLEN_VERSION "\n");
    EXPECT_EQ(game.seen, "");
    // With no options the run wants a window, but this program's makeWindow is null. It must fail
    // with status 1 and point the user to --headless.
    Outcome windowed = run(game, {});
    EXPECT_EQ(windowed.status, 1);
    EXPECT_NE(windowed.err.find("--headless"), std::string::npos);
}

// The options the README's "Command line" table names, with the value each shows ("FILE").
std::map<std::string, std::string> readmeOptions() {
    std::ifstream in(std::string(GLEN_SOURCE_DIR) + "/README.md");
    std::map<std::string, std::string> options;
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        // Decided afresh at each "## " heading, so the section ends at the next one. A "### "
        // heading does not match the prefix and leaves the section open.
        if (line.rfind("## ", 0) == 0) inSection = line == "## Command line";
        if (!inSection || line.rfind("| `--", 0) != 0) continue;
        // The first column alone, between the row's first two bars, so that options mentioned in
        // the description beside it are not picked up.
        const std::string cell = line.substr(1, line.find('|', 1) - 1);
        // A cell may name several options, each in its own pair of backticks.
        for (std::size_t open = cell.find("`--"); open != std::string::npos;
             open = cell.find("`--", open + 1)) {
            const std::size_t close = cell.find('`', open + 1);
            // Skips the backtick and the two dashes. For "`--keys FILE`" with open at 1, close is
            // 13 and the length is 9, which gives "keys FILE"; the blank then parts the name
            // "keys" from the value "FILE".
            const std::string option = cell.substr(open + 3, close - open - 3);
            const std::size_t blank = option.find(' ');
            options[option.substr(0, blank)] =
                blank == std::string::npos ? "" : option.substr(blank + 1);
            // The search goes on behind the closing backtick, so that it cannot be taken for the
            // opening one of another option.
            open = close;
        }
    }
    return options;
}

// Compares in both directions: the first loop finds options the README lacks or shows with another
// value, the second finds README entries that the program does not know.
TEST(CommandLine, TheReadmeTableNamesEveryOptionAndNoOther) {
    const std::map<std::string, std::string> readme = readmeOptions();
    ASSERT_FALSE(readme.empty()) << "no option table under \"## Command line\" in README.md";
    for (const con::CommandOption& option : con::COMMAND_OPTIONS) {
        const auto found = readme.find(std::string(option.name));
        if (found == readme.end())
            ADD_FAILURE() << "README.md does not list --" << option.name;
        else
            EXPECT_EQ(found->second, option.value) << "--" << option.name;
    }
    for (const auto& [name, value] : readme)
        EXPECT_NE(con::findCommandOption(name), nullptr) << "README.md lists --" << name;
}

// The README's key-script paragraph and --help name every named key of the keyboard's table
// (the function keys between F1 and F10 as a range).
TEST(CommandLine, TheReadmeAndTheHelpNameEveryNamedKey) {
    std::ifstream in(std::string(GLEN_SOURCE_DIR) + "/README.md");
    // The extra parentheses around the first iterator matter: without them the line would declare
    // a function named readme instead of a string.
    const std::string readme((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    const std::string help = con::usageText("glenbrassie");
    for (const con::keys::NamedKey& key : con::keys::NAMED_KEYS) {
        const std::string name(key.name);
        // Leaves out F2 to F9 alone. F1 fails the test on the second character and F10 the one on
        // the length, so both ends of the range must still be named.
        if (name.size() == 2 && name[0] == 'F' && name[1] >= '2' && name[1] <= '9') continue;
        EXPECT_NE(readme.find("`{" + name + "}`"), std::string::npos) << name;
        EXPECT_NE(help.find("{" + name + "}"), std::string::npos) << name;
    }
}

// The manual page, glenbrassie(6), describes every option too (roff writes "-" as "\-").
TEST(CommandLine, TheManualPageNamesEveryOption) {
    std::ifstream in(std::string(GLEN_SOURCE_DIR) + "/packaging/glenbrassie.6");
    ASSERT_TRUE(in) << "packaging/glenbrassie.6 is missing";
    const std::string page{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (const con::CommandOption& option : con::COMMAND_OPTIONS) {
        std::string roff = "\\-\\-";
        // Dashes inside a name are escaped as well: "sound-log" is looked for as \-\-sound\-log.
        for (char c : option.name) roff += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(page.find(roff), std::string::npos)
            << "glenbrassie.6 does not describe --" << option.name;
    }
}

// Each option of the table has its line in --help, and a value-taking one refuses to go without.
TEST_F(RunContract, HelpAndParserComeFromTheOneTable) {
    FakeGame game;
    const std::string help = run(game, {"--help"}).out;
    for (const con::CommandOption& option : con::COMMAND_OPTIONS) {
        std::string left = "  --" + std::string(option.name);
        if (!option.value.empty()) left += " " + std::string(option.value);
        // The blank at the end keeps an option from being found as the mere beginning of a longer
        // one, and makes sure that the value's name is shown in full.
        EXPECT_NE(help.find(left + " "), std::string::npos) << left;
        const std::string bare = "--" + std::string(option.name);
        if (!option.value.empty()) {
            // The option is the last argument, so there is nothing after it that could be taken
            // for its value.
            Outcome r = run(game, {bare});
            EXPECT_EQ(r.status, 2) << bare;
            EXPECT_NE(r.err.find(bare + " needs a value"), std::string::npos) << r.err;
        } else {
            Outcome r = run(game, {bare + "=1"});
            EXPECT_NE(r.err.find(bare + " takes no value"), std::string::npos) << r.err;
        }
    }
    EXPECT_NE(run(game, {"--bogus"}).err.find("unknown option --bogus"), std::string::npos);
}

TEST_F(RunContract, SnapshotsHaveTheirShape) {
    FakeGame game;
    // The script has no "q": the run ends for want of keys with status 3, and the "final" snapshot
    // must be written all the same.
    Outcome r = run(game, headless("{snap start}ab{snap two}", {"--clock", "07:08:09"}));
    EXPECT_EQ(r.status, 3);
    for (const char* snap : {"start", "two", "final"}) {
        for (const char* ext : {".txt", ".png", ".fb", ".json"})
            EXPECT_TRUE(fs::exists(dir.path / "dump" / (std::string(snap) + ext))) << snap << ext;
        std::string text = harness::readFile(dir.path / "dump" / (std::string(snap) + ".txt"));
        // 25 rows of 80 characters, each row closed by a newline: 2025 bytes. Rows are padded with
        // blanks, so the second one starts at offset 81, which the checks further down rely on.
        EXPECT_EQ(text.size(), 25u * 81u);
        EXPECT_EQ(harness::readFile(dir.path / "dump" / (std::string(snap) + ".fb")).size(), 4000u);
    }
    // "start" is taken at the first poll, "two" at the poll after b.
    EXPECT_EQ(json("start")["state"]["seen"], "");
    EXPECT_EQ(json("two")["state"]["seen"], "ab");
    nlohmann::json j = json("two");
    EXPECT_EQ(j["mode"], "text");
    // Rows and columns count from 1. READY and its newline use up row 1, then "a" and "b" fill
    // columns 1 and 2 of row 2, leaving the cursor at column 3.
    EXPECT_EQ(j["cursor"]["row"], 2);
    EXPECT_EQ(j["cursor"]["column"], 3);
    EXPECT_TRUE(j.contains("background"));
    EXPECT_TRUE(j.contains("palette"));
    // How the run ended is not known while it is still going on, so a snapshot asked for by the
    // script has no such member.
    EXPECT_FALSE(j.contains("exit"));
    std::string text = harness::readFile(dir.path / "dump" / "two.txt");
    EXPECT_EQ(text.substr(0, 81), "READY" + std::string(75, ' ') + "\n");
    EXPECT_EQ(text.substr(81, 3), "ab ");
    // Two keys, two readings, both equal to the --clock value: in a headless run the clock stands
    // still instead of following real time.
    EXPECT_EQ(game.times, "07:08:09 07:08:09 ");
}

TEST_F(RunContract, GraphicsSnapshotText) {
    FakeGame game;
    con::Program p = game.program();
    // Replaces just the game's body. It draws once and polls once; as the script is empty, that
    // poll ends the run with status 3 and the final snapshot shows the drawing.
    p.run = [] {
        con::setGraphicsMode();
        con::printText("Hi");
        // Characters are 8 pixels wide, so x from 16 to 23 is the third cell of the first row, and
        // the pixel at x = 30 falls in the fourth.
        con::fillBox(16, 0, 23, 7, 1);  // a cell that is no character
        con::setPixel(30, 3, 3);        // nor is this one
        con::pollKey();
    };
    std::ostringstream out, err;
    EXPECT_EQ(con::runProgram(p, headless(""), out, err), 3);
    std::string text = harness::readFile(dir.path / "dump" / "final.txt");
    std::string first = text.substr(0, text.find('\n'));
    // Each of the two cells that match no character becomes a light shade block, three bytes in
    // UTF-8. With "Hi" and 36 blanks the row comes to 40 cells, though to more bytes than that.
    EXPECT_EQ(first, "Hi\xE2\x96\x91\xE2\x96\x91" + std::string(36, ' '));
    EXPECT_EQ(harness::readFile(dir.path / "dump" / "final.fb").size(), 16384u);
    EXPECT_EQ(json("final")["mode"], "graphics");
    con::RgbImage png = con::readPng((dir.path / "dump" / "final.png").string());
    EXPECT_EQ(png.width, 320);
    EXPECT_EQ(png.height, 200);
}

TEST_F(RunContract, SnapshotNamesStayInTheDumpFolder) {
    FakeGame game;
    Outcome r = run(game, headless("a{snap ../escape}"));
    EXPECT_EQ(r.status, 2);
    // From the dump folder, "../escape" would land here, beside the script. The name is refused as
    // a fault of the script, with status 2.
    EXPECT_FALSE(fs::exists(dir.path / "escape.txt"));
}

TEST_F(RunContract, SnapshotsReplaceLinksInTheDumpFolder) {
    const fs::path outside = dir.path / "outside.txt";
    harness::writeFile(outside, "keep");
    fs::create_directories(dir.path / "dump");
    // All four links lead to the one outside file, so a single write that followed a link would
    // spoil the text "keep".
    for (const char* name : {"final.json", "final.txt", "final.fb", "final.png"})
        fs::create_symlink(outside, dir.path / "dump" / name);
    FakeGame game;
    Outcome r = run(game, headless("aq"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(harness::readFile(outside), "keep");
    // symlink_status looks at the entry itself. Asking the path directly would follow a link that
    // was still there and report the regular file behind it.
    for (const char* name : {"final.json", "final.txt", "final.fb", "final.png"})
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.path / "dump" / name))) << name;
    EXPECT_EQ(json("final")["exit"]["reason"], "ended");
    for (const auto& entry : fs::directory_iterator(dir.path / "dump"))
        EXPECT_NE(entry.path().filename().string().front(), '.') << "a temporary was left";
}

TEST_F(RunContract, SoundLog) {
    FakeGame game;
    fs::path log = dir.path / "sound.log";
    Outcome r = run(game, headless("abq", {"--sound-log", log.string()}));
    EXPECT_EQ(r.status, 0);
    // Two lines for three keys, as "q" leaves the game before the beep.
    EXPECT_EQ(harness::readFile(log), "beep\nbeep\n");
}

TEST_F(RunContract, DrivesAndHomeFromTheCommandLine) {
    TempDir a, b, home;
    harness::writeFile(b.path / "X.DAT", "from b\r\n");
    harness::writeFile(home.path / "y.dat", "from home\r\n");
    std::string read;
    FakeGame game;
    con::Program p = game.program();
    p.run = [&] {
        // The file on disk is X.DAT and the drive was given as "B": letter case must matter
        // neither in drive letters nor in file names. The next name has no drive and is found in
        // the home folder, again in the other case.
        con::ItemFile f = con::openItemFile("b:x.dat", con::FileMode::Input);
        read = con::readItem(f);
        con::ItemFile g = con::openItemFile("Y.DAT", con::FileMode::Input);
        read += "," + con::readItem(g);
        // X.DAT exists on drive b alone, so this must fail rather than fall back on another
        // folder. It comes last because the error ends the run; by then read holds both items.
        con::openItemFile("a:x.dat", con::FileMode::Input);
    };
    std::ostringstream out, err;
    int status = con::runProgram(p,
                                 {"--headless", "--disk", a.path.string(), "--drive",
                                  "B=" + b.path.string(), "--home", home.path.string()},
                                 out, err);
    EXPECT_EQ(read, "from b,from home");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err.str(), "glenbrassie: error 53: file not found (a:x.dat)\n");
}

// A backend with live keys and a clock that moves on: what the recording must capture. The run
// ends when the keys are used up.
std::unique_ptr<con::Backend> liveKeys(std::vector<std::string> keys) {
    auto backend = std::make_unique<con::HeadlessBackend>();
    // Shared by the two functions below, which live on in the backend after this function has
    // returned.
    auto left = std::make_shared<std::deque<std::string>>(keys.begin(), keys.end());
    backend->live = true;
    backend->keySource = [left] {
        if (left->empty()) return std::string();
        std::string key = left->front();
        left->pop_front();
        return key;
    };
    // Ends the run from the idle hook and not from the key source, so the last key is still handed
    // to the game before the window counts as closed.
    backend->hooks.onIdle = [left](const con::ScreenState&) {
        if (left->empty()) throw con::ProgramEnd{0, con::EndReason::Ended};
    };
    return backend;
}

// Plays a script and live keys together while recording, then replays the recording without a
// window. The first run ends with 0 because the window closes, the replay with 3 because its
// script runs out.
TEST_F(RunContract, ARecordingReplaysTheSameRun) {
    // Clock lines of the script, and the real clock under live keys.
    for (const char* script : {"{time 01:02:03}a{time 04:05:06}b", "ab"}) {
        SCOPED_TRACE(script);
        fs::path record = dir.path / "rec.keys";
        FakeGame live;
        con::Program p = live.program();
        p.places = [this] {  // the window's settings in the test's folder
            return con::PlayerPlaces{"", (dir.path / "config").string(), "", ""};
        };
        p.makeWindow = [](const con::WindowOptions&) {
            // Keys that are hard to write in a script: blanks, the brace that opens a key name,
            // Enter, a control character and a two-byte key. The latter begins with a NUL, so its
            // length must be given or the string would be empty.
            return liveKeys({"x", " ", "{", "\r", std::string("\0H", 2), "y", "\x01", " "});
        };
        std::ostringstream out, err;
        int status = con::runProgram(
            p, {"--keys", keys(script).string(), "--record", record.string()}, out, err);
        EXPECT_EQ(status, 0) << err.str();

        FakeGame replay;
        Outcome r = run(replay, {"--headless", "--keys", record.string()});
        EXPECT_EQ(r.status, 3) << r.err << harness::readFile(record);
        EXPECT_EQ(replay.seen, live.seen);
        // The second pass runs on the real clock, so the recording has to carry the times the game
        // read, not just its keys.
        EXPECT_EQ(replay.times, live.times) << harness::readFile(record);
        // An editor that drops blanks at line ends must not lose a key.
        const std::string recorded = harness::readFile(record);
        EXPECT_EQ(recorded.find(" \n"), std::string::npos) << recorded;
    }
}

// An error shown in the window waits for a key from the player, not from the script, and the
// key that ends it is not part of the recording: a replay ends at the same error.
TEST_F(RunContract, AnErrorReportWaitsForTheLiveKeyboard) {
    fs::path record = dir.path / "rec.keys";
    FakeGame live;
    live.errorAt = 53;
    con::Program p = live.program();
    p.places = [this] { return con::PlayerPlaces{"", (dir.path / "config").string(), "", ""}; };
    // The one live key is there to dismiss the report. Were the "b" left in the script accepted
    // for that, the report would vanish before the player could read it.
    p.makeWindow = [](const con::WindowOptions&) { return liveKeys({"z"}); };
    std::ostringstream out, err;
    int status = con::runProgram(
        p, {"--keys", keys("aeb").string(), "--clock", "01:02:03", "--record", record.string()},
        out, err);
    EXPECT_EQ(status, 1) << err.str();
    // Neither the script's "b" nor the player's "z" reaches the game, which is over once "e" has
    // raised the error.
    EXPECT_EQ(live.seen, "ae");
    const std::string recorded = harness::readFile(record);
    // The recording's first line is skipped. What follows must stop at "e", with the clock reading
    // made after "a" standing between the two keys.
    EXPECT_EQ(recorded.substr(recorded.find('\n') + 1), "a\n{time 01:02:03}\ne\n");
}

}  // namespace
