// The console's files under hostile conditions: names that are not regular files, folders of
// many files, temporaries that a killed game left, a second game on the same folder, and
// bytes that must not reach a terminal.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/machine/file_system.h"
#include "platform/run/run.h"
#include "support/built_files.h"
#include "support/temp_folder.h"
#include "support/test_console.h"

namespace {

namespace fs = std::filesystem;
using harness::TempDir;
using harness::TestConsole;

int errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const con::ConsoleError& e) { return e.number; }
    return 0;
}

// A FIFO, a device or a folder in a file's place is refused at once (a FIFO would otherwise
// hold the open until some writer came, for ever).
TEST(SpecialFiles, WhatIsNotARegularFileIsADeviceError) {
    TempDir dir;
    TestConsole t("", dir.path);
    ASSERT_EQ(::mkfifo((dir.path / "FIFO.DAT").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", dir.path / "ZERO.DAT");
    fs::create_directory(dir.path / "FOLDER.DAT");
    for (const char* name : {"a:FIFO.DAT", "a:ZERO.DAT", "a:FOLDER.DAT", "fifo.dat"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(errorOf([&] { con::openItemFile(name, con::FileMode::Input); }),
                  con::DEVICE_IO_ERROR);
        EXPECT_EQ(errorOf([&] { con::loadScreenImage(name, 0); }), con::DEVICE_IO_ERROR);
    }
}

// Counts the listings of a folder: a name spelt as on the disk needs none.
struct CountingLayer : con::io::FileSystem {
    int listings = 0;
    int listFolder(const std::string& p, std::vector<std::string>& names) override {
        ++listings;
        return FileSystem::listFolder(p, names);
    }
};

TEST(ManyFiles, ANameSpeltAsOnTheDiskIsLookedUpWithoutListingTheFolder) {
    TempDir dir;
    TestConsole t("", dir.path);
    harness::writeFile(dir.path / "X.DAT", "exact\r\n");
    harness::writeFile(dir.path / "b.dat", "lower\r\n");
    harness::writeFile(dir.path / "B.DAt", "mixed\r\n");
    CountingLayer layer;
    con::io::setFileSystem(&layer);
    struct Case {
        const char* name;
        const char* item;
        int listings;
    };
    const Case cases[] = {
        {"a:X.DAT", "exact", 0}, {"a:x.dat", "exact", 1}, {"a:B.DAT", "mixed", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layer.listings = 0;
        con::ItemFile file = con::openItemFile(c.name, con::FileMode::Input);
        EXPECT_EQ(con::readItem(file), c.item);
        EXPECT_EQ(layer.listings, c.listings);
    }
    con::io::setFileSystem(nullptr);
}

// A game killed between making its temporary and renaming it leaves the temporary; the next
// start removes it. A temporary still held by a running game, another program's file of a
// like name and a folder of the pattern stay.
TEST(StaleTemporaries, OnlyTheGamesOwnUnheldTemporariesAreRemoved) {
    TempDir dir;
    con::io::FileSystem files;
    // A game that dies with its temporary written but not renamed.
    pid_t child = ::fork();
    if (child == 0) {
        std::string path;
        int descriptor = -1;
        files.createTemporary(dir.path.string(), "CONTINUE.GME", path, descriptor);
        ::write(descriptor, "half", 4);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // One being written now, in this process.
    std::string live;
    int descriptor = -1;
    ASSERT_EQ(files.createTemporary(dir.path.string(), "hold.dat", live, descriptor), 0);
    // A player's backup of their notes is no temporary, nor is a folder of the pattern.
    const std::vector<std::string> kept = {".CONTINUE.GME.AbC123",      ".x.glen-partial-ABC",
                                           "notes.glen-partial-abcdef", ".notes.glen-backup",
                                           ".CONTINUE.GME+AbC123",      "keep.txt"};
    for (const std::string& name : kept) harness::writeFile(dir.path / name, "theirs");
    fs::create_directory(dir.path / ".d.glen-partial-abcdef");

    EXPECT_EQ(files.removeStaleTemporaries(dir.path.string()), 1);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.path))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = kept;
    expected.push_back(".d.glen-partial-abcdef");
    expected.push_back(fs::path(live).filename().string());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);

    files.closeFile(descriptor);
    EXPECT_EQ(files.removeStaleTemporaries(dir.path.string()), 0);  // renamed or removed only
    EXPECT_EQ(files.renameFile(live, (dir.path / "hold.dat").string()), 0);
    EXPECT_TRUE(fs::exists(dir.path / "hold.dat"));
}

// A game's run claims its home folder at its first file there; a game of another process is
// refused it, one given its own folder is not. Consoles of this program's tests and tools claim
// nothing.
TEST(OneGamePerFolder, ASecondProcessIsRefusedTheHomeFolder) {
    TempDir shared, own;
    for (const fs::path& folder : {shared.path, own.path})
        fs::copy_file(fs::path(GLEN_FIXTURE_DIR) / "mini" / "distance.clb",
                      folder / "distance.clb");
    // The game as its own process: the palette key, then the club file from its home folder.
    auto otherGame = [&](const fs::path& home, std::string& said) {
        const fs::path keys = own.path / "keys", err = own.path / "err";
        harness::writeFile(keys, "n");
        const std::string command = "'" + harness::builtFile(GLEN_GAME) + "' --headless --keys '" +
            keys.string() + "' --disk '" + home.string() + "' --home '" + home.string() + "' 2>'" +
            err.string() + "' >/dev/null";
        const int status = std::system(command.c_str());
        said = harness::readFile(err);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    int second = -1, beside = -1;
    std::string said, besideSaid;
    con::Program first{"glenbrassie",
                       [&] {
                           con::openItemFile("distance.clb", con::FileMode::Input);
                           second = otherGame(shared.path, said);
                           beside = otherGame(own.path, besideSaid);
                           harness::TestConsole tool("", shared.path);  // claims nothing
                           con::openItemFile("distance.clb", con::FileMode::Input);
                       },
                       nullptr, nullptr, nullptr};
    std::ostringstream out, err;
    EXPECT_EQ(con::runProgram(first, {"--headless", "--home", shared.path.string()}, out, err), 0)
        << err.str();
    EXPECT_EQ(second, 1);
    EXPECT_NE(said.find("another game"), std::string::npos) << said;
    EXPECT_EQ(beside, 3) << besideSaid;  // waits at the drive menu
    // Once the first game has ended, the folder is free again.
    EXPECT_EQ(otherGame(shared.path, said), 3) << said;
}

// A saved file the player made a link (a dotfile manager, a sync folder) stays a link: the
// regular file it leads to, through any chain, is replaced whole by a temporary beside it. A
// link to a folder, to nothing or in a loop is refused and left as it was.
TEST(PlayersLinks, ASaveReplacesTheLinksTargetAndKeepsTheLink) {
    const struct {
        std::string name;
        int error;
    } cases[] = {{"to a file", 0},
                 {"through two links", 0},
                 {"to a folder", EISDIR},
                 {"to nothing", ENOENT},
                 {"in a loop", ELOOP}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir home, synced;
        const fs::path link = home.path / "CONTINUE.GME", target = synced.path / "saved.gme";
        if (c.name == "to a folder") {
            fs::create_directory(target);
        } else if (c.name != "to nothing") {
            harness::writeFile(target, "old");
        }
        if (c.name == "through two links") {
            fs::create_symlink(target, synced.path / "middle");
            fs::create_symlink(synced.path / "middle", link);
        } else if (c.name == "in a loop") {
            fs::create_symlink(home.path / "other", link);
            fs::create_symlink(link, home.path / "other");
        } else {
            fs::create_symlink(target, link);
        }
        EXPECT_EQ(con::io::replaceFile(link.string(), "new", con::io::Links::Follow), c.error);
        EXPECT_TRUE(fs::is_symlink(link));
        if (c.error == 0) { EXPECT_EQ(harness::readFile(target), "new"); }
        if (c.name == "to nothing") { EXPECT_FALSE(fs::exists(target)); }
        for (const fs::path& folder : {home.path, synced.path})
            for (const auto& entry : fs::directory_iterator(folder))
                EXPECT_FALSE(con::io::isTemporaryName(entry.path().filename().string()))
                    << entry.path();
    }
}

// A game's save goes the same way; a file the game ships, or the course tool writes, is
// replaced, never followed.
TEST(PlayersLinks, TheGamesSaveFollowsThemAndShippedFilesReplaceThem) {
    TempDir home, elsewhere;
    harness::writeFile(elsewhere.path / "hold.dat", "old");
    fs::create_symlink(elsewhere.path / "hold.dat", home.path / "hold.dat");
    for (const bool game : {false, true}) {
        SCOPED_TRACE(game ? "a game's run" : "the course tool's console");
        TestConsole console("", home.path);
        con::currentConsole().claimsHome = game;
        con::io::replaceWholeFile("hold.dat", game ? "the player's" : "the tool's");
        EXPECT_EQ(fs::is_symlink(home.path / "hold.dat"), game);
        EXPECT_EQ(harness::readFile(elsewhere.path / "hold.dat"), game ? "the player's" : "old");
        if (!game) {
            fs::remove(home.path / "hold.dat");
            fs::create_symlink(elsewhere.path / "hold.dat", home.path / "hold.dat");
        }
    }

    harness::writeFile(elsewhere.path / "COURSE.DAT", "not the game's");
    fs::create_symlink(elsewhere.path / "COURSE.DAT", home.path / "COURSE.DAT");
    EXPECT_EQ(con::io::replaceFile((home.path / "COURSE.DAT").string(), "shipped",
                                   con::io::Links::Replace),
              0);
    EXPECT_FALSE(fs::is_symlink(home.path / "COURSE.DAT"));
    EXPECT_EQ(harness::readFile(home.path / "COURSE.DAT"), "shipped");
    EXPECT_EQ(harness::readFile(elsewhere.path / "COURSE.DAT"), "not the game's");
}

TEST(PrintableText, ControlAndNonAsciiBytesAreEscaped) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain text, 1-2", "plain text, 1-2"},      {"\x1b[31mred", "\\x1b[31mred"},
        {std::string("a\0b", 3), "a\\x00b"},         {"tab\there\r\n", "tab\\x09here\\x0d\\x0a"},
        {"caf\xc3\xa9 \x7f", "caf\\xc3\\xa9 \\x7f"}, {"back\\slash", "back\\x5cslash"},
        {"cut\xe2\x80\xa6", "cut\xe2\x80\xa6"},  // the ellipsis a cut quote ends with
    };
    for (const auto& [raw, shown] : cases) EXPECT_EQ(con::printableText(raw), shown);
    // The error's own text is escaped where it quotes what a file held.
    using namespace std::string_literals;
    con::ConsoleError e(con::TYPE_MISMATCH, "distance.clb: \"\x1b]0;x\a\0tail\""s);
    EXPECT_STREQ(e.what(), "error 13: type mismatch (distance.clb: \"\\x1b]0;x\\x07\\x00tail\")");
}

}  // namespace
