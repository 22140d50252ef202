// The window's settings file and the player's folders: junk, folders that cannot be written,
// missing pictures folders, and the command line over the file.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/run/headless.h"
#include "platform/run/run.h"
#include "platform/run/settings.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using con::WindowSettings;

// Gives bare file names, one level deep. The sort is needed because directory_iterator lists in no
// set order, and callers compare the result with a fixed list.
std::vector<fs::path> filesIn(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        found.push_back(entry.path().filename());
    std::sort(found.begin(), found.end());
    return found;
}

TEST(SettingsText, ReadsWhatItWritesAndWhatAPlayerTypes) {
    // The values run width, height, fullscreen, integer scaling, mute. Only the last entry spells
    // out a sixth; the others leave it at its default.
    for (const WindowSettings& s : {WindowSettings{}, WindowSettings{1280, 1024, true, true, true},
                                    WindowSettings{320, 240, false, true, false},
                                    WindowSettings{960, 720, false, false, false, false}}) {
        const con::SettingsParse p = con::parseSettings(con::settingsText(s));
        EXPECT_EQ(p.problem, "");
        EXPECT_EQ(p.settings, s) << con::settingsText(s);
    }
    // What a hand-edited file may hold: CRLF line ends, blank lines, an indented name, names and
    // values in either case, spaces round the x and the equals sign or none, a comment after a
    // value, and "off" for no.
    const con::SettingsParse typed = con::parseSettings(
        "# mine\r\n\r\n  Size=1024 x 768   # a comment after it\r\nMUTE = Yes\nfullscreen=off\n");
    EXPECT_EQ(typed.problem, "");
    // "fullscreen=off" gives the first false and "MUTE = Yes" the final true; the false between
    // them is integer scaling, which the text leaves out.
    EXPECT_EQ(typed.settings, (WindowSettings{1024, 768, false, false, true}));
    // Settings left out keep their defaults.
    EXPECT_EQ(con::parseSettings("").settings, WindowSettings{});
}

TEST(SettingsText, JunkIsNamedByItsLine) {
    struct Case {
        std::string text, problem;
    };
    const std::vector<Case> cases = {
        {"size = 960x720\nscale 3\n", "line 2: \"scale 3\" is not NAME = VALUE"},
        {"volume = 11\n", "line 1: unknown setting \"volume\""},
        {"size = 100x100\n", "line 1: the size must be WIDTHxHEIGHT"},
        {"size = 960x\n", "line 1: the size must be WIDTHxHEIGHT"},
        {"size = 99999999999999999999x720\n", "line 1: the size must be WIDTHxHEIGHT"},
        {"size = -960x720\n", "line 1: the size must be WIDTHxHEIGHT"},
        {"mute = maybe\n", "line 1: mute must be yes or no, not \"maybe\""},
        {"companion = hidden\n", "line 1: companion must be yes or no, not \"hidden\""},
        {"\n\nfullscreen =\n", "line 3: fullscreen must be yes or no"},
        {std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
         "line 1: \"\\x89PNG\" is not NAME = VALUE"},
        // Terminal controls in the file are not echoed to the terminal.
        {"\x1b]2;owned\x07 = 1\n", "line 1: unknown setting \"\\x1b]2;owned\\x07\""},
        {std::string(70000, 'a'), "it is larger than 64 KiB"},
    };
    for (const Case& c : cases) {
        const con::SettingsParse p = con::parseSettings(c.text);
        // Only the start of the problem is compared, so a message may go on after the expected
        // words. An empty problem still fails. The printed input is cut to 40 characters for the
        // sake of the 70000-byte case.
        EXPECT_EQ(p.problem.substr(0, c.problem.size()), c.problem) << c.text.substr(0, 40);
        // One bad line voids the whole text: a caller gets the full defaults, never a mix of read
        // and default values.
        EXPECT_EQ(p.settings, WindowSettings{});
    }
}

// The order of the fields matters: folder is built from dir and file from folder. The config
// folders are not created here, so a test that needs them to exist makes them itself.
struct SettingsFileTest : ::testing::Test {
    harness::TempDir dir;
    fs::path folder = dir.path / "config" / "glenbrassie";
    fs::path file = folder / "settings";
    std::ostringstream errors;
};

TEST_F(SettingsFileTest, AMissingFileIsWrittenWithTheDefaults) {
    con::SettingsFile settings(file, errors);
    // Loading must also create both missing parent folders, or the file read back on the next line
    // would not be there.
    EXPECT_EQ(settings.load(), WindowSettings{});
    EXPECT_EQ(harness::readFile(file), con::settingsText(WindowSettings{}));
    EXPECT_EQ(errors.str(), "");

    // A change is written whole, by renaming a finished file over the old one.
    settings.save(WindowSettings{1024, 768, true, false, false});
    // A second SettingsFile has to read the disk, so this can't pass on values the first one still
    // holds in memory.
    EXPECT_EQ(con::SettingsFile(file, errors).load(),
              (WindowSettings{1024, 768, true, false, false}));
    // The temporary file used for the rename must be gone too, so the folder holds just the one
    // name.
    EXPECT_EQ(filesIn(folder), std::vector<fs::path>{"settings"});
    EXPECT_EQ(errors.str(), "");
}

TEST_F(SettingsFileTest, AFileThatIsNotARegularFileIsLeftAloneNotWaitedOn) {
    fs::create_directories(folder);
    // Opening a FIFO for reading blocks until something opens it for writing, and nothing here
    // does. A load that opened the path without checking its type first would hang the test.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    con::SettingsFile settings(file, errors);
    EXPECT_EQ(settings.load(), WindowSettings{});
    // These values differ from the loaded ones, so there is something to save. A rename over the
    // path would turn the pipe into a regular file, which the is_fifo check below would show.
    settings.save(WindowSettings{1024, 768, true, false, false});
    EXPECT_TRUE(fs::is_fifo(file));
    EXPECT_NE(errors.str().find("is not a regular file"), std::string::npos) << errors.str();
}

TEST_F(SettingsFileTest, ADamagedFileIsReportedOnceKeptAndReplacedByTheDefaults) {
    const std::string junk = "size = 960x720\nthis is not a setting\n\x01\x02\x03";
    fs::create_directories(folder);
    harness::writeFile(file, junk);
    {
        con::SettingsFile settings(file, errors);
        EXPECT_EQ(settings.load(), WindowSettings{});
        settings.save(WindowSettings{});  // nothing more to say
    }
    const std::string said = errors.str();
    // Each report ends in a newline, so counting newlines counts reports over both the load and
    // the save.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("is damaged (line 2:"), std::string::npos) << said;
    EXPECT_NE(said.find("settings.damaged"), std::string::npos) << said;
    // Nothing the player wrote is lost, and the next start is clean.
    EXPECT_EQ(harness::readFile(folder / "settings.damaged"), junk);
    EXPECT_EQ(harness::readFile(file), con::settingsText(WindowSettings{}));
    std::ostringstream again;
    EXPECT_EQ(con::SettingsFile(file, again).load(), WindowSettings{});
    EXPECT_EQ(again.str(), "");
}

// A config folder the game cannot write: made read-only, or, for root (whom permissions do not
// stop), a plain file standing where the folder should be. Either way the game plays on with
// the settings it has and says so once.
TEST_F(SettingsFileTest, AFolderThatCannotBeWrittenIsReportedOnceAndNotFatal) {
    fs::create_directories(folder);
    const bool root = geteuid() == 0;
    if (root) {
        // fs::remove deletes only an empty folder, which this one still is. With a plain file in
        // its place, any path below it fails for root as well.
        fs::remove(folder);
        harness::writeFile(folder, "a file, not a folder");
    } else {
        chmod(folder.c_str(), 0555);
    }
    {
        con::SettingsFile settings(file, errors);
        EXPECT_EQ(settings.load(), WindowSettings{});
        // The load already fails to write the missing file's defaults, and this save of changed
        // values fails again. Two failures must still give one line.
        settings.save(WindowSettings{1280, 960, true, false, false});
    }
    if (!root) chmod(folder.c_str(), 0755);
    const std::string said = errors.str();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("cannot write the settings file " + file.string()), std::string::npos)
        << said;
    // For root the parent is a plain file; fs::exists answers false for such a path rather than
    // throwing.
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(SettingsFileTest, AReadOnlyFolderStillGivesTheSettingsInIt) {
    fs::create_directories(folder);
    harness::writeFile(file, "size = 1024x768\nmute = yes\n");
    // The folder can be read but not written, so a save that tried to write would leave a message
    // in errors.
    chmod(folder.c_str(), 0555);
    con::SettingsFile settings(file, errors);
    EXPECT_EQ(settings.load(), (WindowSettings{1024, 768, false, false, true}));
    settings.save(WindowSettings{1024, 768, false, false, true});  // unchanged: not written
    // Write permission is needed again before the file inside can be deleted with the temporary
    // folder.
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(errors.str(), "");
}

TEST(PlayerPlaces, ScreenshotsGoToThePicturesFolderElsePicturesElseTheDataFolder) {
    harness::TempDir dir;
    const fs::path home = dir.path / "home";
    const fs::path data = home / ".local" / "share";
    // The four places are home, config, data and pictures. The folders are then created from the
    // last choice to the first, so each step shows a better one taking over: data, then Pictures,
    // then Bilder even though Pictures still exists.
    con::PlayerPlaces places{home.string(), (home / ".config").string(), data.string(),
                             (home / "Bilder").string()};
    fs::create_directories(home);
    // Neither folder: the data folder, never the current one.
    EXPECT_EQ(con::screenshotFolder(places), data / "glenbrassie");
    fs::create_directories(home / "Pictures");
    EXPECT_EQ(con::screenshotFolder(places), home / "Pictures" / "Glenbrassie");
    fs::create_directories(home / "Bilder");
    EXPECT_EQ(con::screenshotFolder(places), home / "Bilder" / "Glenbrassie");
    // Nothing is made until a screenshot is saved.
    EXPECT_FALSE(fs::exists(home / "Bilder" / "Glenbrassie"));
}

TEST(PlayerPlaces, UserDirsGiveThePicturesFolder) {
    struct Case {
        std::string text, folder;
    };
    const std::vector<Case> cases = {
        {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         "/home/jo/Bilder"},
        {"XDG_PICTURES_DIR=\"/srv/photos/jo\"\n", "/srv/photos/jo"},
        {"XDG_PICTURES_DIR=\"$HOME/My\\ Pictures\"\n", "/home/jo/My Pictures"},
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", ""},    // the home folder itself: no pictures folder
        {"XDG_PICTURES_DIR=\"Pictures\"\n", ""},  // relative paths are not allowed
        {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(con::picturesDirFromUserDirs(c.text, "/home/jo"), c.folder) << c.text;
}

// The window's options as runProgram gives them to the window, from the file and the command
// line; and what the window reports at its close, kept in the file.
struct SettingsRun : ::testing::Test {
    harness::TempDir dir;
    fs::path file = dir.path / "config" / "glenbrassie" / "settings";
    con::WindowOptions given;
    // A live window that nobody types on, reporting its size as it closes.
    struct ClosingBackend : con::HeadlessBackend {
        con::WindowOptions options;
        int width = 0, height = 0;
        bool full = false;
        ClosingBackend() { live = true; }
        // Destruction stands for the player closing the window. The tests read the file straight
        // after run, so runProgram must have destroyed the window by then.
        ~ClosingBackend() override {
            if (options.closing) options.closing(width, height, full);
        }
    };

    // A width or height of 0 means the window closes at the size it was opened with; any other
    // value plays a player's resize.
    std::string run(const std::vector<std::string>& args, int width = 0, int height = 0,
                    bool full = false) {
        // The game's body is empty, so the run ends as soon as it starts.
        con::Program p{"glenbrassie", [] {}, nullptr, nullptr, nullptr};
        p.places = [this] {
            const std::string home = (dir.path / "home").string();
            return con::PlayerPlaces{home, (dir.path / "config").string(),
                                     (dir.path / "data").string(), ""};
        };
        p.makeWindow = [&, width, height, full](const con::WindowOptions& o) {
            given = o;
            auto b = std::make_unique<ClosingBackend>();
            b->options = o;
            b->width = width ? width : o.width;
            b->height = height ? height : o.height;
            b->full = full;
            return std::unique_ptr<con::Backend>(std::move(b));
        };
        std::ostringstream out, err;
        EXPECT_EQ(con::runProgram(p, args, out, err), 0) << err.str();
        return err.str();
    }
};

TEST_F(SettingsRun, TheCommandLineOverridesTheFileForOneRun) {
    fs::create_directories(file.parent_path());
    harness::writeFile(file, "size = 1024x768\nmute = yes\ninteger-scaling = yes\n");
    run({});
    EXPECT_EQ(given.width, 1024);
    EXPECT_EQ(given.height, 768);
    EXPECT_TRUE(given.mute);
    EXPECT_TRUE(given.integerScaling);
    EXPECT_FALSE(given.fullscreen);
    // The pictures place is empty and the home folder is never created, so the choice falls
    // through to the data folder.
    EXPECT_EQ(given.screenshotFolder, (dir.path / "data" / "glenbrassie").string());

    // Scale 2 opens the window at 640x480, and it closes at 800x600 without full screen. Neither
    // size may replace the file's 1024x768, nor may the three switches change its other values.
    run({"--scale", "2", "--no-mute", "--fullscreen", "--no-integer-scaling"}, 800, 600, false);
    EXPECT_EQ(given.width, 640);
    EXPECT_EQ(given.height, 480);
    EXPECT_FALSE(given.mute);
    EXPECT_TRUE(given.fullscreen);
    EXPECT_FALSE(given.integerScaling);
    // Only for that run: what the command line set is not written back.
    EXPECT_EQ(con::parseSettings(harness::readFile(file)).settings,
              (WindowSettings{1024, 768, false, true, true}));
}

TEST_F(SettingsRun, TheWindowsSizeAndFullScreenAreKept) {
    run({}, 1200, 900, true);
    EXPECT_EQ(given.width, 960);  // the default, the first time
    EXPECT_EQ(con::parseSettings(harness::readFile(file)).settings,
              (WindowSettings{1200, 900, true, false, false}));
    // This run closes with full false, but given holds the options from its start, so it shows
    // what the first run stored.
    run({});
    EXPECT_EQ(given.width, 1200);
    EXPECT_EQ(given.height, 900);
    EXPECT_TRUE(given.fullscreen);
}

// A windowed run writes a missing settings file, so the absence of even the config folder shows
// that the headless path never loaded the settings.
TEST_F(SettingsRun, AHeadlessRunLeavesTheSettingsAlone) {
    con::Program p{"glenbrassie", [] {}, nullptr, nullptr, nullptr};
    p.places = [this] { return con::PlayerPlaces{"", (dir.path / "config").string(), "", ""}; };
    std::ostringstream out, err;
    EXPECT_EQ(con::runProgram(p, {"--headless"}, out, err), 0) << err.str();
    EXPECT_FALSE(fs::exists(dir.path / "config"));
}

}  // namespace

namespace {

// A settings file the player made a link (a dotfile manager's) stays a link: the file it leads
// to takes the new settings.
TEST(SettingsLinks, ALinkThePlayerMadeIsKept) {
    harness::TempDir dir;
    const fs::path dotfiles = dir.path / "dotfiles" / "glenbrassie-settings";
    const fs::path file = dir.path / "config" / "glenbrassie" / "settings";
    fs::create_directories(dotfiles.parent_path());
    fs::create_directories(file.parent_path());
    harness::writeFile(dotfiles, con::settingsText(WindowSettings{}));
    fs::create_symlink(dotfiles, file);
    std::ostringstream errors;
    con::SettingsFile settings(file, errors);
    settings.load();
    // Renaming a finished file over the link's own path would replace the link with a regular
    // file, so the save has to follow it and replace its target. Both are checked below: the link
    // remains, and the file in dotfiles holds the new values.
    settings.save(WindowSettings{1200, 900, true, false, false});
    EXPECT_EQ(errors.str(), "");
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(con::parseSettings(harness::readFile(dotfiles)).settings,
              (WindowSettings{1200, 900, true, false, false}));
}

}  // namespace
