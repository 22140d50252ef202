// The program's start: `glenbrassie` alone plays from the player's data folder with a course on
// every drive; a home folder a game is playing on is refused before the title, in the window
// as well; a --home that is not there is said in one line; quoted input is cut short.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "platform/run/headless.h"
#include "platform/run/player_data.h"
#include "platform/run/run.h"
#include "platform/run/snapshot.h"
#include "support/built_files.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(Sha256, KnownDigests) {
    const struct {
        std::string data, digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits the first block.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
    };
    for (const auto& c : cases) EXPECT_EQ(con::sha256Hex(c.data), c.digest) << c.data.size();
}

// The program as a player starts it: no --home, --disk or --drive, from a folder of nothing.
int runAlone(const fs::path& where, const std::string& arguments, std::string& said) {
    const fs::path err = where / "said.txt";
    const std::string command = "cd '" + where.string() + "' && XDG_DATA_HOME='" +
        (where / "data").string() + "' '" + harness::builtFile(GLEN_GAME) + "' " + arguments +
        " >/dev/null 2>'" + err.string() + "' </dev/null";
    const int status = std::system(command.c_str());
    said = harness::readFile(err);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A new player's first start reaches the handicap question on every drive's course, each drive
// with the course the launcher gave it and the list of what was copied.
TEST(GlenbrassieAlone, PlaysFromThePlayersDataFolderWithACourseOnEveryDrive) {
    harness::TempDir where;
    harness::writeFile(where.path / "keys", "n3 ");
    std::string said;
    EXPECT_EQ(runAlone(where.path, "--headless --keys keys", said), 3);
    EXPECT_EQ(said.find("error"), std::string::npos) << said;
    const fs::path data = where.path / "data" / "glenbrassie";
    EXPECT_EQ(harness::readFile(data / "distance.clb"),
              harness::readFile(fs::path(harness::builtFile(GLEN_COURSE_DISK)) / "distance.clb"));
    const std::string courseA = harness::builtFile(GLEN_COURSE_DISK);
    const std::string courseB = harness::builtFile(GLEN_COURSE_B_DISK);
    for (const auto& [letter, course] :
         {std::pair{"a", courseA}, {"b", courseB}, {"c", courseA}, {"d", courseB}}) {
        SCOPED_TRACE(letter);
        const fs::path drive = data / ("drive-" + std::string(letter));
        EXPECT_EQ(harness::readFile(drive / "COURSE.DAT"),
                  harness::readFile(fs::path(course) / "COURSE.DAT"));
        // .shipped as sha256sum writes it.
        const std::string shipped = harness::readFile(drive / ".shipped");
        EXPECT_NE(shipped.find(con::sha256Hex(harness::readFile(drive / "COURSE.DAT")) +
                               "  COURSE.DAT\n"),
                  std::string::npos);
        EXPECT_FALSE(fs::exists(drive / "distance.clb"));
    }
    // Nothing in the folder it was started from but what the test put there.
    EXPECT_FALSE(fs::exists(where.path / "hold.dat"));
    EXPECT_FALSE(fs::exists(where.path / "distance.clb"));
}

// A --home that is not a folder is one plain line, before any file is touched.
TEST(HomeFolder, OneThatIsNotThereIsSaidInOneLine) {
    harness::TempDir dir;
    harness::writeFile(dir.path / "file", "x");
    const std::string missing = (dir.path / "missing").string(),
                      file = (dir.path / "file").string();
    const struct {
        std::string home, said;
    } cases[] = {
        {missing, "glenbrassie: there is no folder " + missing + " (given by --home)\n"},
        {file, "glenbrassie: cannot use " + file + " (given by --home): it is not a folder\n"},
    };
    for (const auto& c : cases) {
        bool ran = false;
        con::Program p{"glenbrassie", [&] { ran = true; }, nullptr, nullptr, nullptr};
        std::ostringstream out, err;
        EXPECT_EQ(con::runProgram(p, {"--headless", "--home", c.home}, out, err), 2);
        EXPECT_EQ(err.str(), c.said);
        EXPECT_FALSE(ran);
        EXPECT_FALSE(fs::exists(missing));
    }
}

// Another process holds the folder as a game does, until the test lets it go.
class FolderHolder {
public:
    explicit FolderHolder(const fs::path& folder) {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
        child_ = ::fork();
        if (child_ == 0) {
            ::close(release[1]);
            const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
            char held = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
            (void)!::write(ready[1], &held, 1);
            (void)!::read(release[0], &held, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char held = 'n';
        held_ = ::read(ready[0], &held, 1) == 1 && held == 'y';
        ::close(ready[0]);
    }
    ~FolderHolder() {
        if (release_ >= 0) ::close(release_);
        if (child_ > 0) ::waitpid(child_, nullptr, 0);
    }
    FolderHolder(const FolderHolder&) = delete;
    FolderHolder& operator=(const FolderHolder&) = delete;
    bool held() const { return held_; }

private:
    pid_t child_ = -1;
    int release_ = -1;
    bool held_ = false;
};

// A window nobody types on until it has been shown something: it remembers the screen's text.
struct WatchedWindow : con::HeadlessBackend {
    std::string* shown;
    int idles = 0;
    explicit WatchedWindow(std::string* text) : shown(text) { live = true; }
    void idle(const con::ScreenState& screen) override {
        ++idles;
        *shown = con::screenText(screen);
    }
    std::string takeKey() override { return idles > 0 ? "x" : ""; }
};

// A second game on a folder a game is playing on ends before the game's first question, with
// the reason on standard error and, in a window, on the screen until a key is pressed.
TEST(HomeFolder, ASecondGameIsRefusedBeforeTheTitle) {
    for (const bool window : {false, true}) {
        SCOPED_TRACE(window ? "window" : "headless");
        harness::TempDir dir;
        const FolderHolder holder(dir.path);
        ASSERT_TRUE(holder.held());
        bool ran = false;
        std::string shown;
        con::Program p{"glenbrassie", [&] { ran = true; }, nullptr, nullptr, nullptr};
        p.places = [&] {
            return con::PlayerPlaces{dir.path.string(), (dir.path / "config").string(),
                                     dir.path.string(), ""};
        };
        p.makeWindow = [&](const con::WindowOptions&) {
            return std::unique_ptr<con::Backend>(std::make_unique<WatchedWindow>(&shown));
        };
        std::ostringstream out, err;
        std::vector<std::string> args = {"--home", dir.path.string()};
        if (!window) args.push_back("--headless");
        EXPECT_EQ(con::runProgram(p, args, out, err), 1);
        EXPECT_FALSE(ran);
        EXPECT_EQ(err.str(),
                  "glenbrassie: another game of Glenbrassie is playing on the folder " +
                      dir.path.string() + "; only one game at a time can keep its files there\n");
        if (window) {
            EXPECT_NE(shown.find("another game of Glenbrassie"), std::string::npos) << shown;
            EXPECT_NE(shown.find("Press any key to end."), std::string::npos) << shown;
        }
    }
}

// The player's data folder is refused the same way, and nothing is copied into it meanwhile.
TEST(HomeFolder, ThePlayersDataFolderInUseIsLeftAsItIs) {
    harness::TempDir dir;
    const fs::path data = dir.path / "glenbrassie";
    fs::create_directories(data);
    const FolderHolder holder(data);
    ASSERT_TRUE(holder.held());
    con::Program p{"glenbrassie", [] {}, nullptr, nullptr, nullptr};
    p.places = [&] { return con::PlayerPlaces{"", "", dir.path.string(), ""}; };
    p.courses = [] {
        return con::ShippedCourses{harness::builtFile(GLEN_COURSE_DISK),
                                   harness::builtFile(GLEN_COURSE_B_DISK)};
    };
    std::ostringstream out, err;
    EXPECT_EQ(con::runProgram(p, {"--headless"}, out, err), 1);
    EXPECT_NE(err.str().find("another game"), std::string::npos) << err.str();
    EXPECT_TRUE(fs::is_empty(data));
}

// With neither an absolute XDG_DATA_HOME nor a home folder there is no folder for the files.
TEST(HomeFolder, NoDataFolderIsSaidPlainly) {
    con::Program p{"glenbrassie", [] {}, nullptr, nullptr, nullptr};
    p.places = [] { return con::PlayerPlaces{"", "", "", ""}; };
    p.courses = [] {
        return con::ShippedCourses{harness::builtFile(GLEN_COURSE_DISK),
                                   harness::builtFile(GLEN_COURSE_B_DISK)};
    };
    std::ostringstream out, err;
    EXPECT_EQ(con::runProgram(p, {"--headless"}, out, err), 1);
    EXPECT_EQ(err.str(),
              "glenbrassie: no folder for your files: set HOME or XDG_DATA_HOME to an absolute "
              "path\n");
}

// A runaway token on the command line or in a key script is quoted only so far, then "…".
TEST(Messages, QuotedInputIsCutShort) {
    harness::TempDir dir;
    const std::string longName(100000, 'x');
    harness::writeFile(dir.path / "keys", "{snap " + longName + "}");
    const std::string cut = std::string(60, 'x') + "\xe2\x80\xa6";
    const struct {
        std::vector<std::string> args;
        std::string quoted;
    } cases[] = {
        {{"--headless", "--keys", (dir.path / "keys").string()}, "{snap " + longName.substr(6)},
        {{"--headless", longName}, "\"" + cut + "\""},
        {{"--headless", "--clock", longName}, "\"" + cut + "\""},
    };
    for (const auto& c : cases) {
        con::Program p{"glenbrassie", [] {}, nullptr, nullptr, nullptr};
        std::ostringstream out, err;
        EXPECT_EQ(con::runProgram(p, c.args, out, err), 2);
        const std::string said = err.str();
        EXPECT_LT(said.size(), 300U) << said.substr(0, 300);
        EXPECT_NE(said.find(c.quoted.substr(0, 6)), std::string::npos) << said.substr(0, 300);
        EXPECT_NE(said.find("\xe2\x80\xa6"), std::string::npos) << said.substr(0, 300);
    }
}

}  // namespace
