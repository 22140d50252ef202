// Kept rounds: the table and recordings a run leaves in the player's folder, --rounds, watching a
// round again, and links.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/machine/keys.h"
#include "platform/run/key_script.h"
#include "platform/run/rounds.h"
#include "platform/run/run.h"
#include "platform/run/run_backend.h"
#include "platform/run/watch.h"
#include "program/round.h"
#include "support/mini_course.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using harness::readFile;

// The MINI round of the round's integration test: hole 1 in 4 (par), hole 2 in 1 (an ace).
const std::string START = "{time 10:00:55}n1 10{Enter}nANN{Enter}n";
const std::string RIGHT = "............{Enter}";
const std::string HOLE_1 =
    "w1" + RIGHT + "fi6" + RIGHT + "f{Space}...........f..{Enter}25{Enter}{Enter}1{Enter}a";
const std::string HOLE_2 = "w1" + RIGHT + "8a";
const std::string QUIT = "{Esc}y{Enter}";

struct Outcome {
    int status = 0;
    std::string out, err;
};

Outcome glenbrassie(const std::vector<std::string>& args) {
    glen::GameState g;
    con::Program program{"glenbrassie",
                         [&] {
                             g = glen::GameState{};
                             glen::runGame(g);
                         },
                         [&] { return glen::stateJson(g); }, nullptr, nullptr};
    std::ostringstream out, err;
    Outcome o;
    o.status = con::runProgram(program, args, out, err);
    o.out = out.str();
    o.err = err.str();
    return o;
}

// Every file of a folder and its bytes, the rounds folder's too.
std::map<std::string, std::string> filesOf(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file())
            files[fs::relative(e.path(), folder).string()] = readFile(e.path());
    return files;
}

struct Player {
    harness::MiniCourse disk;
    harness::Result play(const std::string& keys) const {
        std::vector<std::string> options = disk.options();
        options.push_back("--keep-rounds");
        return harness::run(keys, options);
    }
    harness::Result watch(const std::string& recording) const {
        return watchOn(disk.options(), recording);
    }
    // A headless watch with these drives: at once, its end in a dump as a played run's.
    static harness::Result watchOn(std::vector<std::string> options, const std::string& recording) {
        harness::Result r;
        r.folder = std::make_shared<harness::TempDir>();
        r.dump = r.folder->path / "dump";
        options.insert(options.end(),
                       {"--headless", "--watch", recording, "--dump", r.dump.string()});
        const Outcome o = glenbrassie(options);
        r.status = o.status;
        r.stderrText = o.err;
        return r;
    }
    fs::path recording(int n) const {
        char name[32];
        std::snprintf(name, sizeof name, "rounds/round-%04d.keys", n);
        return disk.file(name);
    }
    con::RoundTable table() const {
        return con::parseRoundTable(readFile(disk.file("rounds.tsv")));
    }
};

void expectSameEnd(const harness::Result& a, const harness::Result& b) {
    EXPECT_EQ(a.frame(), b.frame());
    EXPECT_EQ(a.json(), b.json());
    EXPECT_EQ(a.text(), b.text());
}

TEST(KeptRounds, ARoundIsKeptListedAndWatchedToTheSameEndWithoutTouchingThePlayersFiles) {
    Player p;
    const harness::Result played = p.play(START + "1{Enter}2{Enter}" + HOLE_1 + HOLE_2 + QUIT);
    ASSERT_EQ(played.status, 0) << played.stderrText;

    const con::RoundTable table = p.table();
    ASSERT_EQ(table.rows.size(), 1u);
    const con::RoundRow& row = table.rows[0];
    EXPECT_EQ(row.player, "ANN");
    EXPECT_EQ(row.course, "MINI");
    EXPECT_EQ(row.handicap, "10");
    EXPECT_EQ(row.handicapClass, 'B');
    EXPECT_EQ(row.firstHole, 1);
    EXPECT_EQ(row.strokes, (std::vector<int>{4, 1}));
    EXPECT_EQ(row.par, (std::vector<int>{4, 3}));
    EXPECT_EQ(row.againstPar(), -2);
    EXPECT_TRUE(row.finished);

    const Outcome listed = glenbrassie({"--rounds", "--home", p.disk.dir.path.string()});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find("ANN          MINI           10  B   1-2     5   7   -2  *"),
              std::string::npos)
        << listed.out;

    const auto before = filesOf(p.disk.dir.path);
    const harness::Result watched = p.watch(p.recording(1).string());
    ASSERT_EQ(watched.status, 0) << watched.stderrText;
    expectSameEnd(played, watched);
    EXPECT_EQ(filesOf(p.disk.dir.path), before);  // nothing kept, nothing written
}

TEST(KeptRounds, AStoredAndContinuedRoundIsOneRoundWithBothPartsInItsRecording) {
    Player p;
    // Hole 1, then stored with G at hole 2's tee and quit; continued, hole 2, the summary.
    ASSERT_EQ(p.play(START + "1{Enter}2{Enter}" + HOLE_1 + "gY{Enter}Y{Enter}").status, 0);
    ASSERT_EQ(p.table().rows.size(), 1u);
    EXPECT_FALSE(p.table().rows[0].finished);
    const harness::Result resumed = p.play("{time 10:00:55}n1 10{Enter}yn" + HOLE_2 + QUIT);
    ASSERT_EQ(resumed.status, 0) << resumed.stderrText;

    const con::RoundTable table = p.table();
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_TRUE(table.rows[0].finished);
    EXPECT_EQ(table.rows[0].strokes, (std::vector<int>{4, 1}));
    EXPECT_EQ(con::parseRecording(readFile(p.recording(1))).size(), 2u);
    EXPECT_FALSE(fs::exists(p.recording(2)));

    // The watch plays both parts: the first stores the game in the copies, the second takes it up.
    const harness::Result watched = p.watch(p.recording(1).string());
    ASSERT_EQ(watched.status, 0) << watched.stderrText;
    expectSameEnd(resumed, watched);
}

// A run that never reaches its end (a browser tab closed at the summary, a killed window) has
// kept its round already: the round is kept when the game tells of it, and the end of the run
// brings the same line and recording up to date rather than adding a round.
TEST(KeptRounds, ARoundIsKeptWhenTheGameTellsOfItAndOnceAtTheRunsEnd) {
    Player p;
    std::string tableMidRun;
    glen::GameState g;
    con::Program program{"glenbrassie",
                         [&] {
                             g = glen::GameState{};
                             try {
                                 glen::runGame(g);
                             } catch (const con::ProgramEnd&) {
                                 tableMidRun = readFile(p.disk.file("rounds.tsv"));
                                 throw;
                             }
                         },
                         [&] { return glen::stateJson(g); }, nullptr, nullptr};
    harness::TempDir scratch;
    const fs::path keys = scratch.path / "round.keys";
    {
        std::ofstream(keys) << START + "1{Enter}2{Enter}" + HOLE_1 + HOLE_2;  // ends at the summary
    }
    std::vector<std::string> args = p.disk.options();
    args.insert(args.end(), {"--headless", "--keep-rounds", "--keys", keys.string()});
    std::ostringstream out, err;
    EXPECT_EQ(con::runProgram(program, args, out, err), 3) << err.str();

    const con::RoundTable mid = con::parseRoundTable(tableMidRun);
    ASSERT_EQ(mid.rows.size(), 1u) << tableMidRun;
    EXPECT_TRUE(mid.rows[0].finished);
    EXPECT_EQ(mid.rows[0].strokes, (std::vector<int>{4, 1}));
    ASSERT_EQ(p.table().rows.size(), 1u);
    EXPECT_FALSE(fs::exists(p.recording(2)));
    const std::vector<con::RecordingPart> parts = con::parseRecording(readFile(p.recording(1)));
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(con::parseKeyScript(parts[0].keys).events.size(),
              con::parseKeyScript(readFile(keys)).events.size());
    for (const con::RecordedFile& f : parts[0].courseFiles) EXPECT_NE(f.name, "rounds.tsv");
}

TEST(KeptRounds, HeadlessRunsKeepNothingUnlessAsked) {
    harness::MiniCourse disk;
    ASSERT_EQ(disk.run(START + "1{Enter}2{Enter}" + HOLE_1 + HOLE_2 + QUIT).status, 0);
    EXPECT_FALSE(fs::exists(disk.file("rounds.tsv")));
    EXPECT_FALSE(fs::exists(disk.file("rounds")));
}

TEST(KeptRounds, DamagedInputsAreSaidPlainlyAndLoseNothingElse) {
    Player p;
    ASSERT_EQ(p.play(START + "1{Enter}2{Enter}" + HOLE_1 + HOLE_2 + QUIT).status, 0);
    const std::string recording = readFile(p.recording(1));
    harness::TempDir scratch;

    struct Case {
        const char* what;
        std::string recording;
        std::string said;
    };
    const Case cases[] = {
        {"cut short", recording.substr(0, recording.size() - 20), "cut short"},
        {"cut in its header", recording.substr(0, 60), "cut short"},
        {"a key changed",
         recording.substr(0, recording.size() - 5) + "x" + recording.substr(recording.size() - 4),
         "not the keys it was written with"},
        {"no recording", "w1f\n", "not a recording of a kept round"},
    };
    for (const Case& c : cases) {
        const fs::path file = scratch.path / "damaged.keys";
        harness::writeFile(file, c.recording);
        const harness::Result r = p.watch(file.string());
        EXPECT_EQ(r.status, 2) << c.what;
        EXPECT_NE(r.stderrText.find(c.said), std::string::npos) << c.what << ": " << r.stderrText;
    }

    // Another course under the same name, and a course that is not there.
    const auto before = filesOf(p.disk.dir.path);
    harness::TempDir other;
    harness::copyFixture("mini", other.path);
    harness::writeFile(other.path / "MINI.u2", readFile(other.path / "MINI.u1"));
    const std::vector<std::string> otherDisk = {"--disk", other.path.string(), "--home",
                                                other.path.string()};
    const harness::Result different = Player::watchOn(otherDisk, p.recording(1).string());
    EXPECT_EQ(different.status, 2);
    EXPECT_NE(different.stderrText.find("the course MINI that this round was played on is "
                                        "different here"),
              std::string::npos)
        << different.stderrText;
    fs::remove(other.path / "MINI.u2");
    const harness::Result missing = Player::watchOn(otherDisk, p.recording(1).string());
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.stderrText.find("is not here: MINI.u2 is missing"), std::string::npos)
        << missing.stderrText;
    EXPECT_EQ(filesOf(p.disk.dir.path), before);

    // A broken line of the table is named; the other rounds are listed, and kept when the
    // table is written again.
    const std::string table = readFile(p.disk.file("rounds.tsv"));
    harness::writeFile(p.disk.file("rounds.tsv"), table + "7\tbroken\n");
    const Outcome listed = glenbrassie({"--rounds", "--home", p.disk.dir.path.string()});
    EXPECT_EQ(listed.status, 0);
    EXPECT_NE(listed.out.find("line 3 of"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("ANN"), std::string::npos) << listed.out;
    ASSERT_EQ(p.play(START + "1{Enter}1{Enter}" + HOLE_1 + QUIT).status, 0);
    const con::RoundTable after = p.table();
    EXPECT_EQ(after.rows.size(), 2u);
    ASSERT_EQ(after.damaged.size(), 1u);
    EXPECT_EQ(after.damaged[0].text, "7\tbroken");
}

TEST(KeptRounds, TheBestRoundOfEachCourseOverEachNumberOfHolesIsMarked) {
    auto row = [](int number, const char* course, const std::vector<int>& strokes, bool finished) {
        con::RoundRow r;
        r.number = number;
        r.course = course;
        r.strokes = strokes;
        r.par = std::vector<int>(strokes.size(), 4);
        r.finished = finished;
        r.recording = "r.keys";
        return r;
    };
    con::RoundTable table;
    table.rows = {row(1, "MINI", {5, 5}, true),      row(2, "MINI", {4, 4}, true),
                  row(3, "MINI", {4, 4}, true),      row(4, "MINI", {3}, true),
                  row(5, "GLENLINK", {3, 3}, false), row(6, "GLENLINK", {6, 6}, true)};
    // Round 3 only ties round 2; round 5 is stored, not finished.
    EXPECT_EQ(con::bestRounds(table), (std::vector<bool>{false, true, false, true, false, true}));
    const con::RoundTable again = con::parseRoundTable(con::roundTableText(table));
    ASSERT_EQ(again.rows.size(), table.rows.size());
    EXPECT_TRUE(again.damaged.empty());
    EXPECT_EQ(again.rows[4].strokes, (std::vector<int>{3, 3}));
}

// The table is a file anyone can edit: what it holds reaches the terminal as text, never as
// commands to it; and its total is the game's own count, which a continued round may raise.
TEST(KeptRounds, TheListingWritesTheTablesTextsAsTextAndTheGamesTotal) {
    con::RoundRow r;
    r.number = 1;
    r.player = "\x1b]0;pwned\x07\x1b[2J";
    r.course = "MINI";
    r.handicapClass = '\x1b';
    r.strokes = {5};
    r.par = {4};
    r.strokesTotal = 7;
    r.finished = true;
    r.recording = "r.keys";
    con::RoundTable table;
    table.rows = {r};
    const std::string listing =
        con::roundListing(con::parseRoundTable(con::roundTableText(table)), "F");
    EXPECT_EQ(listing.find('\x1b'), std::string::npos) << listing;
    EXPECT_EQ(listing.find('\x07'), std::string::npos) << listing;
    EXPECT_NE(listing.find("\\x1b]0;pwned"), std::string::npos) << listing;
    EXPECT_NE(listing.find("+3"), std::string::npos) << listing;
}

TEST(KeptRounds, ALinkCarriesTheRecordingAndABrokenOneIsRefused) {
    const std::string recording = std::string(con::PART_MARK) + "\n{# keys 3 x}\nabc";
    const std::string fragment = con::recordingToFragment(recording);
    EXPECT_EQ(fragment.find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    EXPECT_EQ(con::recordingFromFragment(fragment), recording);
    for (const std::string& broken : {fragment.substr(0, fragment.size() / 2), std::string("!!"),
                                      std::string(""), std::string("AAAA")})
        EXPECT_EQ(con::recordingFromFragment(broken), std::nullopt) << broken;
}

// The watch's pace, with the window's place taken by a witness.
struct Witness : con::Backend {
    std::vector<std::string> typed;  // the watcher's keys
    double slept = 0, toned = 0;
    std::string takeKey() override {
        if (typed.empty()) return "";
        std::string k = typed.front();
        typed.erase(typed.begin());
        return k;
    }
    void discardKeys() override {}
    void idle(const con::ScreenState&) override {}
    void present(const con::ScreenState&) override {}
    void sleepSeconds(double s) override { slept += s; }
    void queueTone(float, double s) override { toned += s; }
    int notesWaiting() override { return 0; }
    void beep() override {}
    bool interactive() const override { return true; }
};

TEST(KeptRounds, AWatchedRoundKeepsItsPaceAndTheWatchersKeysChangeIt) {
    using Clock = con::WatchBackend::Clock;
    Clock::time_point now{};
    const auto advance = [&now](int ms) { now += std::chrono::milliseconds(ms); };
    Witness window;
    con::WatchBackend watch(window, con::parseKeyScript("a{wait 500}b{wait 9000}c{wait 400}d"),
                            [&now] { return now; });
    EXPECT_EQ(watch.takeKey(), "a");
    EXPECT_EQ(watch.takeKey(), "");  // b comes half a second after a
    advance(499);
    EXPECT_EQ(watch.takeKey(), "");
    advance(1);
    EXPECT_EQ(watch.takeKey(), "b");
    advance(1000);  // nine seconds of the recording are one
    EXPECT_EQ(watch.takeKey(), "c");

    // Double speed: half the wait, and the game's pauses and tones half as long, in step.
    window.typed = {con::keys::extendedKey(77)};
    advance(199);
    EXPECT_EQ(watch.takeKey(), "");
    EXPECT_EQ(watch.speed(), 2);
    advance(1);
    window.typed = {" "};  // paused: no key, however long
    EXPECT_EQ(watch.takeKey(), "");
    advance(5000);
    EXPECT_EQ(watch.takeKey(), "");
    window.typed = {" "};
    advance(200);
    EXPECT_EQ(watch.takeKey(), "d");
    watch.sleepSeconds(1);
    watch.queueTone(440, 0.5);
    EXPECT_DOUBLE_EQ(window.slept, 0.5);
    EXPECT_DOUBLE_EQ(window.toned, 0.25);

    window.typed = {con::KEY_ESC};
    EXPECT_THROW(watch.takeKey(), con::ProgramEnd);
    EXPECT_TRUE(watch.ended());
}

TEST(KeptRounds, NextHoleGivesTheKeysAtOnceAndSilentlyUpToTheNextHole) {
    using Clock = con::WatchBackend::Clock;
    const Clock::time_point now{};
    Witness window;
    con::WatchBackend watch(window, con::parseKeyScript("a{wait 2000}b{wait 2000}c"),
                            [&now] { return now; });
    watch.holeStarted(1);
    EXPECT_EQ(watch.takeKey(), "a");
    window.typed = {"n"};
    EXPECT_EQ(watch.takeKey(), "b");
    watch.queueTone(440, 1);
    EXPECT_EQ(window.toned, 0);
    watch.holeStarted(2);
    EXPECT_EQ(watch.takeKey(), "");  // the pace again from hole 2 on
}

// The recording's clock lines set the clock the game reads, those before the first key too,
// which come before the run has a console.
TEST(KeptRounds, AWatchedRoundsClockLinesSetTheRunsClockFromTheStart) {
    const con::WatchBackend::Clock::time_point now{};
    Witness window;
    con::RunBackend run;
    con::WatchBackend watch(
        window, con::parseKeyScript("{time 10:00:55}{date 06-21-1987}a{time 11:30:00}b"),
        [&now] { return now; }, &run);
    EXPECT_EQ(run.fixedTime, "10:00:55");
    EXPECT_EQ(run.fixedDate, "06-21-1987");
    EXPECT_EQ(watch.takeKey(), "a");
    EXPECT_EQ(run.fixedTime, "11:30:00");
}

}  // namespace
