// The launcher puts a course on every drive in the player's data folder and brings the copies
// up to date: by renaming complete copies into place, only where a file differs, never through
// a link, and not at all for --help. Each drive keeps its own saved game; the player's own
// drives C and D take a course of the player's, checked first; today's files move into the
// drives' layout at the first start.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "support/built_files.h"
#include "support/temp_folder.h"
#include "support/tool_run.h"

namespace {

namespace fs = std::filesystem;

const fs::path COURSE = harness::builtFile(GLEN_COURSE_DISK);

int runLauncher(const fs::path& xdg, const std::string& arguments, std::string* said = nullptr) {
    const fs::path err = xdg / "said.txt";
    const std::string command = "XDG_DATA_HOME='" + xdg.string() + "' '" +
        harness::builtFile(GLEN_LAUNCHER) + "' " + arguments + " >/dev/null 2>'" + err.string() +
        "' </dev/null";
    const int status = std::system(command.c_str());
    if (said) *said = harness::readFile(err);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A headless run of the launcher with a key script, its snapshots in xdg/dump.
int playLauncher(const fs::path& xdg, const std::string& keys, const std::string& more = "",
                 std::string* said = nullptr) {
    const fs::path script = xdg / "play.keys";
    harness::writeFile(script, keys);
    return runLauncher(xdg,
                       "--headless --clock 10:00:30 --keys '" + script.string() + "' --dump '" +
                           (xdg / "dump").string() + "' " + more,
                       said);
}

// GLENLINK under another name: a second course for the tests.
fs::path otherCourse(const fs::path& where, const std::string& name) {
    fs::path folder = where / name;
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(COURSE)) {
        std::string file = entry.path().filename().string();
        if (file.rfind("GLENLINK.", 0) == 0) file = name + file.substr(8);
        std::string bytes = harness::readFile(entry.path());
        if (file == "COURSE.DAT") bytes = name + bytes.substr(bytes.find('\r'));
        harness::writeFile(folder / file, bytes);
    }
    return folder;
}

std::string firstLine(const fs::path& file) {
    const std::string text = harness::readFile(file);
    return text.substr(0, text.find_first_of("\r\n"));
}

// A run that reads the course file and stops at the handicap, its script used up.
int startOnce(const fs::path& xdg, const std::string& more = "") {
    const fs::path keys = xdg / "start.keys";
    if (!fs::exists(keys)) harness::writeFile(keys, "n3 ");
    return runLauncher(xdg, "--headless --keys '" + keys.string() + "' " + more);
}

ino_t inodeOf(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

bool hasTemporaries(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".glen-partial-") != std::string::npos)
            return true;
    return false;
}

TEST(Launcher, HelpMakesNoFolderAndCopiesNothing) {
    harness::TempDir xdg;
    EXPECT_EQ(runLauncher(xdg.path, "--help"), 0);
    EXPECT_FALSE(fs::exists(xdg.path / "glenbrassie"));
}

// A plain file where the data folder goes is said plainly, and left as it was.
TEST(Launcher, ADataFolderThatIsAFileEndsWithAMessage) {
    harness::TempDir xdg;
    harness::writeFile(xdg.path / "glenbrassie", "mine");
    const fs::path said = xdg.path / "said.txt";
    const std::string command = "XDG_DATA_HOME='" + xdg.path.string() + "' '" +
        harness::builtFile(GLEN_LAUNCHER) + "' --headless 2>'" + said.string() +
        "' </dev/null >/dev/null";
    const int status = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
    EXPECT_EQ(harness::readFile(said),
              "glenbrassie-play: cannot use " + (xdg.path / "glenbrassie").string() +
                  " for your files: it is not a folder you can write\n");
    EXPECT_EQ(harness::readFile(xdg.path / "glenbrassie"), "mine");
}

// A file already as shipped keeps its inode (it is not rewritten while a game may read it); a
// changed one is replaced by a new file, whole, so a reader sees the old or the new.
TEST(Launcher, CopiesOnlyWhatDiffersByRenamingACompleteCopy) {
    harness::TempDir xdg;
    const fs::path data = xdg.path / "glenbrassie";
    const fs::path drive = xdg.path / "glenbrassie" / "drive-a";
    ASSERT_EQ(startOnce(xdg.path), 3);
    const ino_t unchanged = inodeOf(drive / "GLENLINK.u1");
    harness::writeFile(drive / "GLENLINK.l1", "damaged");
    const ino_t damaged = inodeOf(drive / "GLENLINK.l1");

    ASSERT_EQ(startOnce(xdg.path), 3);
    EXPECT_EQ(inodeOf(drive / "GLENLINK.u1"), unchanged);
    EXPECT_NE(inodeOf(drive / "GLENLINK.l1"), damaged);
    EXPECT_EQ(harness::readFile(drive / "GLENLINK.l1"), harness::readFile(COURSE / "GLENLINK.l1"));
    EXPECT_FALSE(hasTemporaries(data));
    for (const char* letter : {"a", "b", "c", "d"}) {
        SCOPED_TRACE(letter);
        EXPECT_FALSE(hasTemporaries(data / ("drive-" + std::string(letter))) &&
                     !fs::exists(data / ("drive-" + std::string(letter)) / ".shipped"));
    }
}

// A link in the player's folder is replaced by the course's file; what it pointed to stays as
// it was. A link where the club values go counts as the player's own and is kept.
TEST(Launcher, ReplacesLinksAndNeverWritesThroughThem) {
    harness::TempDir xdg;
    const fs::path data = xdg.path / "glenbrassie";
    const fs::path drive = data / "drive-a";
    fs::create_directories(drive);
    harness::writeFile(drive / ".shipped", "");
    const fs::path outside = xdg.path / "outside.txt";
    harness::writeFile(outside, "not the launcher's");
    fs::create_symlink(outside, drive / "COURSE.DAT");
    fs::create_symlink(outside, drive / "GLENLINK.u2");
    fs::create_symlink(xdg.path / "nowhere.clb", data / "distance.clb");

    startOnce(xdg.path);
    EXPECT_EQ(harness::readFile(outside), "not the launcher's");
    EXPECT_FALSE(fs::exists(xdg.path / "nowhere.clb"));
    EXPECT_TRUE(fs::is_symlink(data / "distance.clb"));
    for (const char* name : {"COURSE.DAT", "GLENLINK.u2"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(fs::is_symlink(drive / name));
        EXPECT_EQ(harness::readFile(drive / name), harness::readFile(COURSE / name));
    }
}

// What a killed game or launcher left of its temporaries goes at the next start, in the data
// folder and in the drives; a player's file of a like name stays. An upgrade removes from a
// drive what the shipped course no longer holds (listed as copied before), never the player's.
TEST(Launcher, CleansStaleTemporariesAndFilesTheCourseNoLongerHas) {
    harness::TempDir xdg;
    const fs::path data = xdg.path / "glenbrassie";
    const fs::path drive = data / "drive-a";
    ASSERT_EQ(startOnce(xdg.path), 3);
    const std::vector<fs::path> stale = {data / ".distance.clb.glen-partial-AbC123",
                                         drive / ".GLENLINK.u3.glen-partial-x9Y8z7",
                                         drive / "..shipped.glen-partial-Q1w2E3"};
    const std::vector<std::string> kept = {".notes.glen-backup", "notes.txt", ".hidden",
                                           "OTHER.u1"};
    for (const auto& path : stale) harness::writeFile(path, "half");
    for (const auto& name : kept) {
        harness::writeFile(data / name, "mine");
        harness::writeFile(drive / name, "mine");
    }
    harness::writeFile(drive / "OLDCOURSE.DAT", "an old file");
    harness::writeFile(drive / ".shipped",
                       harness::readFile(drive / ".shipped") + "0000  OLDCOURSE.DAT\n");

    ASSERT_EQ(startOnce(xdg.path), 3);
    for (const auto& path : stale) EXPECT_FALSE(fs::exists(path)) << path;
    EXPECT_FALSE(fs::exists(drive / "OLDCOURSE.DAT"));
    for (const auto& name : kept) {
        EXPECT_EQ(harness::readFile(data / name), "mine") << name;
        EXPECT_EQ(harness::readFile(drive / name), "mine") << name;
    }
    EXPECT_EQ(harness::readFile(drive / "GLENLINK.u18"),
              harness::readFile(COURSE / "GLENLINK.u18"));
}

// The data folder follows the XDG rules: a relative XDG_DATA_HOME is ignored for HOME's; with
// neither to go by, the launcher says so and touches nothing.
TEST(Launcher, ARelativeDataHomeIsIgnored) {
    harness::TempDir home, work;
    const struct {
        std::string environment;
        int status;
        bool inHome;
    } cases[] = {
        {"HOME='" + home.path.string() + "' XDG_DATA_HOME=relative", 3, true},
        {"HOME='" + home.path.string() + "' XDG_DATA_HOME=", 3, true},
        {"-u HOME XDG_DATA_HOME=relative", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.environment);
        harness::writeFile(work.path / "start.keys", "n3 ");
        const std::string command = "cd '" + work.path.string() + "' && env " + c.environment +
            " '" + harness::builtFile(GLEN_LAUNCHER) +
            "' --headless --keys start.keys >/dev/null 2>said.txt </dev/null";
        const int status = std::system(command.c_str());
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.status);
        if (c.inHome) {
            EXPECT_TRUE(fs::exists(home.path / ".local/share/glenbrassie/drive-a/COURSE.DAT"));
        }
        EXPECT_FALSE(fs::exists(work.path / "relative"));
        if (!c.inHome) {
            EXPECT_EQ(harness::readFile(work.path / "said.txt"),
                      "glenbrassie-play: no folder for your files: set HOME or XDG_DATA_HOME to an "
                      "absolute path\n");
        }
    }
}

// Every drive key starts a game: A and C hold GLENLINK, B and D drive B's course; a game
// stored on one drive is on that drive alone.
TEST(Launcher, EveryDriveHoldsACourseAndKeepsItsOwnSavedGame) {
    harness::TempDir xdg;
    const fs::path data = xdg.path / "glenbrassie";
    const std::string courseB =
        firstLine(fs::path(harness::builtFile(GLEN_COURSE_B_DISK)) / "COURSE.DAT");
    for (const auto& [key, letter, course] :
         {std::tuple{'1', "a", "GLENLINK"}, std::tuple{'2', "b", courseB.c_str()},
          std::tuple{'3', "c", "GLENLINK"}, std::tuple{'4', "d", courseB.c_str()}}) {
        SCOPED_TRACE(letter);
        // A new round for a player named after the drive, stored at the first club question.
        ASSERT_EQ(playLauncher(xdg.path,
                               std::string("n") + key + "x1{Enter}nON" + letter +
                                   "{Enter}n1{Enter}1{Enter}qy{Enter}y{Enter}"),
                  0);
        EXPECT_EQ(firstLine(data / ("drive-" + std::string(letter)) / "COURSE.DAT"), course);
        EXPECT_EQ(harness::readFile(data / ("drive-" + std::string(letter)) / "CONTINUE.GME"),
                  std::string(" 0 , 0 ,ON") + letter + ", 0 \r\n");
    }
    EXPECT_FALSE(fs::exists(data / "CONTINUE.GME"));
    EXPECT_FALSE(fs::exists(data / "COURSE.DAT"));
}

// A player's files of the days before the drives had folders move into the new layout at the
// first start: the stored round continues on drive A, the club values and the snapshot stay.
TEST(Launcher, TodaysFilesMoveIntoTheDrivesAndTheStoredRoundContinues) {
    harness::TempDir xdg;
    const fs::path data = xdg.path / "glenbrassie";
    fs::create_directories(data);
    for (const auto& entry : fs::directory_iterator(COURSE))
        fs::copy_file(entry.path(), data / entry.path().filename());
    // Holes 1 and 2 played in 9 strokes by ANN; the club values and snapshot of her own.
    const std::string saved = " 2 , 2 ,ANN, 9 \r\n4\r\n\r\n5\r\n\r\n";
    const std::string clubs = harness::readFile(COURSE / "distance.clb");
    const std::string mine = "260" + clubs.substr(clubs.find_first_of(", "));
    harness::writeFile(data / "CONTINUE.GME", saved);
    harness::writeFile(data / "distance.clb", mine);
    harness::writeFile(data / "hold.dat", "ANN's snapshot");

    ASSERT_EQ(playLauncher(xdg.path, "n1x1{Enter}y{snap resumed}n"), 3);
    EXPECT_EQ(harness::readFile(data / "drive-a" / "CONTINUE.GME"), saved);
    EXPECT_FALSE(fs::exists(data / "CONTINUE.GME"));
    EXPECT_EQ(harness::readFile(data / "distance.clb"), mine);
    EXPECT_EQ(harness::readFile(data / "hold.dat"), "ANN's snapshot");
    EXPECT_FALSE(fs::exists(data / "COURSE.DAT"));
    EXPECT_FALSE(fs::exists(data / "GLENLINK.u1"));
    const auto state =
        nlohmann::json::parse(harness::readFile(xdg.path / "dump" / "final.json"))["state"];
    EXPECT_EQ(state["playerName"], "ANN");
    EXPECT_EQ(state["currentHole"], 3);
    EXPECT_EQ(state["roundStrokes"], 9);
}

// --course puts a sound course on drive C (or D with d=), a folder or a zip; it stays there at
// later starts. An unsound one is refused whole with check's reason, and the drive is as it was.
TEST(Launcher, PutsThePlayersCourseOnADriveOnlyWhenItIsSound) {
    harness::TempDir xdg;
    const fs::path data = xdg.path / "glenbrassie";
    const fs::path lakes = otherCourse(xdg.path, "LAKES");
    const fs::path zip = xdg.path / "hills.zip";
    harness::ToolRun packed = harness::runCourseTool(
        "pack '" + otherCourse(xdg.path, "HILLS").string() + "' '" + zip.string() + "'");
    ASSERT_EQ(packed.status, 0) << packed.err;

    ASSERT_EQ(runLauncher(
                  xdg.path,
                  "--course '" + lakes.string() + "' --course 'd=" + zip.string() + "' --version"),
              0);
    ASSERT_EQ(
        startOnce(xdg.path, "--course '" + lakes.string() + "' --course 'd=" + zip.string() + "'"),
        3);
    EXPECT_EQ(firstLine(data / "drive-c" / "COURSE.DAT"), "LAKES");
    EXPECT_EQ(firstLine(data / "drive-d" / "COURSE.DAT"), "HILLS");
    EXPECT_FALSE(fs::exists(data / "drive-c" / "GLENLINK.u1"));
    ASSERT_EQ(startOnce(xdg.path), 3);
    EXPECT_EQ(firstLine(data / "drive-c" / "COURSE.DAT"), "LAKES");
    EXPECT_EQ(harness::readFile(data / "drive-c" / "LAKES.u7"),
              harness::readFile(lakes / "LAKES.u7"));

    // A course whose picture of hole 7 is damaged: refused, nothing changed.
    const fs::path broken = otherCourse(xdg.path, "BROKEN");
    harness::writeFile(broken / "BROKEN.l7", "damaged");
    std::string said;
    EXPECT_EQ(runLauncher(xdg.path, "--headless --course '" + broken.string() + "'", &said), 1);
    EXPECT_NE(said.find("hole 7: picture file BROKEN.l7 is not a screen-image file"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("was not put on drive C"), std::string::npos) << said;
    EXPECT_EQ(firstLine(data / "drive-c" / "COURSE.DAT"), "LAKES");
    EXPECT_FALSE(fs::exists(data / "drive-c" / "BROKEN.u1"));
}

// A course on the player's drive that is missing or damaged is the game's missing disk: its
// error routine names it, and the player's stored round on that drive is kept.
TEST(Launcher, ADamagedCourseOnAPlayersDriveGoesToTheErrorRoutine) {
    harness::TempDir xdg;
    const fs::path drive = xdg.path / "glenbrassie" / "drive-c";
    ASSERT_EQ(startOnce(xdg.path), 3);
    harness::writeFile(drive / "COURSE.DAT", "MINE\r\n2\r\n");  // the player's, cut short
    harness::writeFile(drive / "CONTINUE.GME", " 0 , 0 ,ANN, 0 \r\n");
    ASSERT_EQ(playLauncher(xdg.path, "n3x{snap error}e"), 0);
    EXPECT_EQ(harness::readFile(xdg.path / "dump" / "error.txt").substr(0, 27),
              "<S>ave for restart or <E>nd");
    EXPECT_EQ(harness::readFile(drive / "COURSE.DAT"), "MINE\r\n2\r\n");
    EXPECT_EQ(harness::readFile(drive / "CONTINUE.GME"), " 0 , 0 ,ANN, 0 \r\n");
    EXPECT_FALSE(fs::exists(drive / ".shipped"));
}

// The copy of a course on a player's drive follows the shipped course while it is the
// launcher's copy, and is left alone once the player changed it.
TEST(Launcher, KeepsThePlayersDriveOnceThePlayerChangedIt) {
    harness::TempDir xdg;
    const fs::path drive = xdg.path / "glenbrassie" / "drive-c";
    ASSERT_EQ(startOnce(xdg.path), 3);
    harness::writeFile(drive / "GLENLINK.u3", harness::readFile(COURSE / "GLENLINK.u4"));
    ASSERT_EQ(startOnce(xdg.path), 3);
    EXPECT_EQ(harness::readFile(drive / "GLENLINK.u3"), harness::readFile(COURSE / "GLENLINK.u4"));
    EXPECT_FALSE(fs::exists(drive / ".shipped"));

    fs::remove(drive / "COURSE.DAT");  // no course at all: the shipped one comes back
    ASSERT_EQ(startOnce(xdg.path), 3);
    EXPECT_EQ(harness::readFile(drive / "GLENLINK.u3"), harness::readFile(COURSE / "GLENLINK.u3"));
}

}  // namespace
