// The launcher brings the course up to date in the player's data folder: by renaming complete
// copies into place, only where a file differs, never through a link, and not at all for
// --help.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/built_files.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const fs::path COURSE = harness::builtFile(GLEN_COURSE_DISK);

int runLauncher(const fs::path& xdg, const std::string& arguments) {
    const std::string command = "XDG_DATA_HOME='" + xdg.string() + "' '" +
        harness::builtFile(GLEN_LAUNCHER) + "' " + arguments + " >/dev/null 2>&1 </dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A run that reads the course file and stops at the handicap, its script used up.
int startOnce(const fs::path& xdg) {
    const fs::path keys = xdg / "start.keys";
    if (!fs::exists(keys)) harness::writeFile(keys, "n3 ");
    return runLauncher(xdg, "--headless --keys '" + keys.string() + "'");
}

ino_t inodeOf(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

bool hasTemporaries(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().front() == '.') return true;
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
    ASSERT_EQ(startOnce(xdg.path), 3);
    const ino_t unchanged = inodeOf(data / "GLENLINK.u1");
    harness::writeFile(data / "GLENLINK.l1", "damaged");
    const ino_t damaged = inodeOf(data / "GLENLINK.l1");

    ASSERT_EQ(startOnce(xdg.path), 3);
    EXPECT_EQ(inodeOf(data / "GLENLINK.u1"), unchanged);
    EXPECT_NE(inodeOf(data / "GLENLINK.l1"), damaged);
    EXPECT_EQ(harness::readFile(data / "GLENLINK.l1"), harness::readFile(COURSE / "GLENLINK.l1"));
    EXPECT_FALSE(hasTemporaries(data));
}

// A link in the player's folder is replaced by the course's file; what it pointed to stays as
// it was. A link where the club values go counts as the player's own and is kept.
TEST(Launcher, ReplacesLinksAndNeverWritesThroughThem) {
    harness::TempDir xdg;
    const fs::path data = xdg.path / "glenbrassie";
    fs::create_directories(data);
    const fs::path outside = xdg.path / "outside.txt";
    harness::writeFile(outside, "not the launcher's");
    fs::create_symlink(outside, data / "COURSE.DAT");
    fs::create_symlink(outside, data / "GLENLINK.u2");
    fs::create_symlink(xdg.path / "nowhere.clb", data / "distance.clb");

    startOnce(xdg.path);
    EXPECT_EQ(harness::readFile(outside), "not the launcher's");
    EXPECT_FALSE(fs::exists(xdg.path / "nowhere.clb"));
    EXPECT_TRUE(fs::is_symlink(data / "distance.clb"));
    for (const char* name : {"COURSE.DAT", "GLENLINK.u2"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(fs::is_symlink(data / name));
        EXPECT_EQ(harness::readFile(data / name), harness::readFile(COURSE / name));
    }
}

}  // namespace
