// Drives and names, whole-file replacement under failures, and screen-image files.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/console.h"
#include "platform/machine/file_system.h"
#include "support/temp_folder.h"
#include "support/test_console.h"

namespace {

namespace fs = std::filesystem;
using harness::TempDir;
using harness::TestConsole;

// Gives the number of the ConsoleError that the action throws, or 0 when it returns normally, so 0
// in an expectation means success. Any other exception type passes through and fails the test.
int errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const con::ConsoleError& e) { return e.number; }
    return 0;
}

// Sorted because a directory iterator has no set order. Folders and dot files are listed too, so a
// stray temporary would show up in a comparison.
std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The new contents reach the disk at the close, so a failure can come from the open or the close;
// wrapped in errorOf, either one is seen. The line end is CR LF, so the text NEW becomes five
// bytes.
void writeItems(const std::string& name, const std::string& text) {
    con::ItemFile f = con::openItemFile(name, con::FileMode::Output);
    con::writeText(f, text);
    con::writeLineEnd(f);
    con::closeItemFile(f);
}

TEST(Drives, NamesThatCouldLeaveTheirFolderAreBadNames) {
    TempDir dir;
    fs::create_directory(dir.path / "sub");
    harness::writeFile(dir.path / "sub" / "X.DAT", "1\r\n");
    // The drive's folder is one level below the temporary folder, so a write that climbed out with
    // ".." would land where the test can list it.
    TestConsole t("", dir.path / "sub");
    for (const char* name : {"a:../X.DAT", "a:sub/X.DAT", "a:..", "a:.", "a:", "", "..\\X.DAT",
                             "/etc/passwd", "a:.hidden", "a:X*.DAT", "a:X?.DAT", "a:\"X\"", "a:X<Y",
                             "a:X|Y", "a:A:B", "a:X Y", "a:X\x01", "a:\xe9t\xe9", "1:X.DAT"}) {
        EXPECT_EQ(errorOf([&] { con::openItemFile(name, con::FileMode::Input); }),
                  con::BAD_FILE_NAME)
            << name;
        // Writing must refuse the same names as reading, and before anything is created: both
        // folders are listed afterwards and must hold just what they started with.
        EXPECT_EQ(errorOf([&] { writeItems(name, "x"); }), con::BAD_FILE_NAME) << name;
    }
    EXPECT_EQ(filesIn(dir.path), std::vector<std::string>{"sub"});
    EXPECT_EQ(filesIn(dir.path / "sub"), std::vector<std::string>{"X.DAT"});
    // Longer than 8.3 is allowed, up to 230 characters.
    writeItems("a:A-LONGER_NAME.DATA", "ok");
    EXPECT_TRUE(fs::exists(dir.path / "sub" / "A-LONGER_NAME.DATA"));
    writeItems("a:" + std::string(230, 'n'), "ok");
    EXPECT_EQ(errorOf([] { writeItems("a:" + std::string(241, 'n'), "x"); }), con::BAD_FILE_NAME);
}

TEST(Drives, DrivesWithoutAFolderAreNotReady) {
    TempDir dir;
    TestConsole t("", dir.path);
    // Two ways to be without a folder: the letter has no entry at all, or its entry names a folder
    // that does not exist. Both must give the same error.
    t.console.drives.erase('c');
    t.console.drives['d'] = (dir.path / "missing").string();
    EXPECT_EQ(errorOf([] { con::openItemFile("c:X.DAT", con::FileMode::Input); }),
              con::DISK_NOT_READY);
    EXPECT_EQ(errorOf([] { con::openItemFile("d:X.DAT", con::FileMode::Input); }),
              con::DISK_NOT_READY);
    EXPECT_EQ(errorOf([] { con::openItemFile("e:X.DAT", con::FileMode::Input); }),
              con::DISK_NOT_READY);
    EXPECT_EQ(errorOf([] { con::openItemFile("z:X.DAT", con::FileMode::Output); }),
              con::DISK_NOT_READY);
    // The contrast case: the folder of a: exists and just the file is absent, so the error is
    // about the file and not the disk.
    EXPECT_EQ(errorOf([] { con::openItemFile("a:X.DAT", con::FileMode::Input); }),
              con::FILE_NOT_FOUND);
}

TEST(Drives, NamesMatchWithoutRegardToCase) {
    TempDir dir;
    harness::writeFile(dir.path / "course.dat", "MINI,2\r\n");
    TestConsole t("", dir.path);
    con::ItemFile f = con::openItemFile("A:COURSE.DAT", con::FileMode::Input);
    EXPECT_EQ(con::readItem(f), "MINI");
    // Replacing keeps the file's own spelling; a new file takes the game's.
    writeItems("b:Course.Dat", "NEW");
    writeItems("c:CONTINUE.GME", "x");
    // The sort is by byte value, so upper-case CONTINUE.GME comes before course.dat. Two entries
    // also prove that the write to Course.Dat made no second file beside course.dat.
    EXPECT_EQ(filesIn(dir.path), (std::vector<std::string>{"CONTINUE.GME", "course.dat"}));
    EXPECT_EQ(harness::readFile(dir.path / "course.dat"), "NEW\r\n");
}

TEST(Drives, BareNamesAreInTheHomeFolder) {
    TempDir dir, home;
    TestConsole t("", dir.path);
    // Drive a: still leads to the other folder, so the two checks below tell a name without a
    // drive from one on a drive.
    t.console.homeFolder = home.path.string();
    writeItems("distance.clb", " 250 ");
    EXPECT_TRUE(fs::exists(home.path / "distance.clb"));
    EXPECT_FALSE(fs::exists(dir.path / "distance.clb"));
}

// Fails the nth operation of the file layer (counting from 1) with an errno value.
struct FailingLayer : con::io::FileSystem {
    // The count is raised before it is compared, so it is at least 1 and a failAt of 0 fails
    // nothing. Tests set count back to 0 before each action they number.
    int failAt = 0, count = 0, error = EIO;
    // Each override that takes part calls this exactly once per operation; a second call would
    // shift the numbers of the operations after it.
    bool fail() { return ++count == failAt; }
    int checkFolder(const std::string& p) override {
        return fail() ? error : FileSystem::checkFolder(p);
    }
    int listFolder(const std::string& p, std::vector<std::string>& n) override {
        return fail() ? error : FileSystem::listFolder(p, n);
    }
    int readFile(const std::string& p, std::string& d) override {
        return fail() ? error : FileSystem::readFile(p, d);
    }
    int createTemporary(const std::string& f, const std::string& n, std::string& p,
                        int& d) override {
        return fail() ? error : FileSystem::createTemporary(f, n, p, d);
    }
    int writeAll(int d, const std::string& data) override {
        if (!fail()) return FileSystem::writeAll(d, data);
        // Leaves real partial data behind, as a full disk might: of the ten bytes of NEW GAME and
        // its line end, five are written before the error is returned.
        FileSystem::writeAll(d, data.substr(0, data.size() / 2));  // a half-written file
        return error;
    }
    int syncFile(int d) override { return fail() ? error : FileSystem::syncFile(d); }
    int closeFile(int d) override {
        if (!fail()) return FileSystem::closeFile(d);
        // The descriptor is really closed before the failure is reported, so the simulated error
        // does not leak it.
        FileSystem::closeFile(d);
        return error;
    }
    int renameFile(const std::string& a, const std::string& b) override {
        return fail() ? error : FileSystem::renameFile(a, b);
    }
    // Takes no number and never fails on purpose, so a removal made while cleaning up neither
    // shifts the count nor becomes the failing operation.
    int removeFile(const std::string& p) override { return FileSystem::removeFile(p); }
    int syncFolder(const std::string& p) override {
        return fail() ? error : FileSystem::syncFolder(p);
    }
};

// The destructor takes the layer out again even when an ASSERT leaves the test early. Declare it
// after the layer it installs: it is then destroyed first, and the global pointer never outlives
// the layer.
struct LayerInstalled {
    explicit LayerInstalled(con::io::FileSystem* layer) { con::io::setFileSystem(layer); }
    ~LayerInstalled() { con::io::setFileSystem(nullptr); }
};

TEST(Drives, AFailedWriteLeavesTheOldFileWhole) {
    TempDir dir;
    harness::writeFile(dir.path / "CONTINUE.GME", "OLD GAME\r\n");
    TestConsole t("", dir.path);
    // The operations of one save: open (folder, list) and close (folder, list, create, write,
    // sync, close, rename, sync folder). Each in turn fails; the last one fails after the rename.
    FailingLayer layer;
    LayerInstalled installed(&layer);
    // Two operations at the open and eight at the close. The listings are among them because
    // continue.gme is not spelt as on the disk; an exact spelling would skip them and change the
    // numbering.
    const int operations = 10;
    for (int n = 1; n <= operations; ++n) {
        layer.failAt = n;
        layer.count = 0;
        int error = errorOf([] { writeItems("a:continue.gme", "NEW GAME"); });
        // Without this check, a save that used fewer operations would meet no failure and the
        // round would prove nothing about operation n.
        ASSERT_GE(layer.count, n) << "operation " << n << " was never reached";
        std::string now = harness::readFile(dir.path / "CONTINUE.GME");
        if (n < operations) {
            EXPECT_NE(error, 0) << "operation " << n;
            EXPECT_EQ(now, "OLD GAME\r\n") << "operation " << n;
            harness::writeFile(dir.path / "CONTINUE.GME", "OLD GAME\r\n");
        } else {
            // Operation 10 syncs the folder after the rename. The new file is already in place by
            // then, so the save counts as done and the failure is not reported.
            EXPECT_EQ(error, 0);
            EXPECT_EQ(now, "NEW GAME\r\n");
        }
        // A temporary left by any failed step would appear here as a second name.
        EXPECT_EQ(filesIn(dir.path), std::vector<std::string>{"CONTINUE.GME"}) << "operation " << n;
    }
}

TEST(Drives, OperatingSystemErrorsBecomeErrorNumbers) {
    TempDir dir;
    TestConsole t("", dir.path);
    FailingLayer layer;
    LayerInstalled installed(&layer);
    struct Case {
        int error, number;
    };
    for (Case c : {Case{EACCES, 70}, Case{EPERM, 70}, Case{EROFS, 70}, Case{ENOSPC, 61},
                   Case{EIO, 57}, Case{EBUSY, 57}}) {
        // Folder and list at the open, then folder, list and create at the close make five, so the
        // write is the sixth. X.DAT does not exist yet, so both listings take place.
        layer.failAt = 6;  // writing the bytes
        layer.count = 0;
        layer.error = c.error;
        EXPECT_EQ(errorOf([] { writeItems("a:X.DAT", "1"); }), c.number) << c.error;
    }
    layer.failAt = 0;
    layer.error = EIO;
    harness::writeFile(dir.path / "Y.DAT", "1");
    // The folder check is the first operation and reading the bytes the second.
    layer.failAt = 2;  // reading: a name spelt exactly is found without listing the folder
    layer.count = 0;
    EXPECT_EQ(errorOf([] { con::openItemFile("a:Y.DAT", con::FileMode::Input); }), 57);
}

TEST(ScreenImages, RoundTripAndHeader) {
    TempDir dir;
    TestConsole t("", dir.path);
    // The values wrap at 256, so index 37 holds 259 - 256 = 3. As 7 is odd, 256 neighbouring bytes
    // all differ, and data loaded at a shifted place would be noticed.
    for (int i = 0; i < con::FRAME_BYTES; ++i)
        t.console.screen.frame[i] = static_cast<std::uint8_t>(i * 7);
    con::saveScreenImage("hold.dat", 0, 16384);
    std::string bytes = harness::readFile(dir.path / "hold.dat");
    // A header of 7 bytes and the 16384 bytes of the frame.
    ASSERT_EQ(bytes.size(), 16391u);
    // The header ends with the offset and the length, low byte first: 00 00 is offset 0 and 00 40
    // is 0x4000, or 16384. The explicit 7 is needed because the literal contains zero bytes.
    EXPECT_EQ(bytes.substr(0, 7), std::string("\xFD\x00\xB8\x00\x00\x00\x40", 7));
    con::FrameBuffer before = t.console.screen.frame;
    t.console.screen.frame.fill(0);
    // Read after the frame is cleared, so a higher value afterwards comes from the load itself.
    std::uint64_t version = t.console.screen.version;
    con::loadScreenImage("HOLD.DAT", 0);
    EXPECT_EQ(t.console.screen.frame, before);
    EXPECT_GT(t.console.screen.version, version);

    con::saveScreenImage("part", 8512, 100);
    // Offset 8512 is 0x2140, stored as 40 21, and length 100 is 0x64, stored as 64 00.
    EXPECT_EQ(harness::readFile(dir.path / "part").substr(0, 7),
              std::string("\xFD\x00\xB8\x40\x21\x64\x00", 7));
}

TEST(ScreenImages, LoadsAtTheGivenOffsetAndNeverPastTheFrame) {
    TempDir dir;
    // The header gives offset 0 and length 0x0010, which matches the 16 data bytes that follow.
    std::string image = std::string("\xFD\x00\xB8\x00\x00\x10\x00", 7) + std::string(16, '\x55');
    harness::writeFile(dir.path / "x.u1", image);
    TestConsole t("", dir.path);
    con::loadScreenImage("a:X.U1", 16380);  // the stored offset 0 is ignored; 4 bytes fit
    for (int i = 16376; i < 16380; ++i) EXPECT_EQ(t.console.screen.frame[i], 0);
    for (int i = 16380; i < 16384; ++i) EXPECT_EQ(t.console.screen.frame[i], 0x55);
    // The 16 bytes fill 320 to 335, so the neighbours at 319 and 336 must stay 0.
    con::loadScreenImage("a:x.u1", 320);
    EXPECT_EQ(t.console.screen.frame[319], 0);
    EXPECT_EQ(t.console.screen.frame[335], 0x55);
    EXPECT_EQ(t.console.screen.frame[336], 0);
    // A negative offset drops the bytes before the frame; one past it loads none.
    t.console.screen.frame.fill(0);
    // The first 12 of the 16 bytes fall before the frame, and the last 4 land at 0 to 3.
    con::loadScreenImage("a:x.u1", -12);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(t.console.screen.frame[i], 0x55);
    EXPECT_EQ(t.console.screen.frame[4], 0);
    // Offset 20000 starts beyond the 16384 bytes of the frame, and at -100 the image ends before
    // the frame begins. Neither is an error: a throw here would fail the test.
    con::loadScreenImage("a:x.u1", 20000);
    con::loadScreenImage("a:x.u1", -100);
    EXPECT_EQ(t.console.screen.frame[4], 0);
}

TEST(ScreenImages, DamagedFiles) {
    TempDir dir;
    // The header promises 16 bytes but only 3 follow, so the load stores those 3 and then reports
    // the end of input.
    harness::writeFile(dir.path / "short", std::string("\xFD\x00\xB8\x00\x00\x10\x00", 7) + "abc");
    // Begins like a real image but stops inside the 7-byte header, so it is refused as no image
    // rather than as one cut short.
    harness::writeFile(dir.path / "tiny", std::string("\xFD\x00\xB8", 3));
    harness::writeFile(dir.path / "text", "1,2,3\r\n");
    TestConsole t("", dir.path);
    EXPECT_EQ(errorOf([] { con::loadScreenImage("short", 0); }), con::INPUT_PAST_END);
    EXPECT_EQ(t.console.screen.frame[2], 'c');  // what there was is loaded
    EXPECT_EQ(errorOf([] { con::loadScreenImage("tiny", 0); }), con::NOT_A_SCREEN_IMAGE);
    EXPECT_EQ(errorOf([] { con::loadScreenImage("text", 0); }), con::NOT_A_SCREEN_IMAGE);
    EXPECT_EQ(errorOf([] { con::loadScreenImage("none", 0); }), con::FILE_NOT_FOUND);
}

TEST(Errors, NamesAndReportLine) {
    EXPECT_EQ(con::errorName(53), "file not found");
    EXPECT_EQ(con::errorName(71), "disk not ready");
    con::ConsoleError e(53, "a:COURSE.DAT");
    EXPECT_EQ(e.number, 53);
    EXPECT_STREQ(e.what(), "error 53: file not found (a:COURSE.DAT)");
}

}  // namespace
