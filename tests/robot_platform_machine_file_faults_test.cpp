// Every file operation of a round made to fail in turn, through the console's file layer: the
// game must end in its error routine with the message for that failure, and the saved game and
// the club file that were on the disk before must still be whole.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/run/headless.h"
#include "robot/game_run.h"
#include "robot/memory_files.h"
#include "robot/player.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

enum class Op {
    CheckFolder,
    ListFolder,
    ReadFile,
    CreateTemporary,
    WriteAll,
    SyncFile,
    CloseFile,
    RenameFile,
    RemoveFile,
    SyncFolder
};

const char* opName(Op op) {
    static const char* const names[] = {"checkFolder", "listFolder", "readFile",  "createTemporary",
                                        "writeAll",    "syncFile",   "closeFile", "renameFile",
                                        "removeFile",  "syncFolder"};
    return names[static_cast<int>(op)];
}

struct Call {
    Op op;
    std::string path;
};

// The real file layer, with every call logged and the call numbered `failAt` failing with
// `failErrno` (or, when `persistent`, every call of that kind on that path from then on). A
// failing write first writes half its bytes, and a failing read first reads half the file, as a
// disk that fills up or goes bad half-way does.
class FaultyFileSystem : public con::io::FileSystem {
public:
    std::vector<Call> calls;
    long failAt = -1;
    int failErrno = 0;
    bool persistent = false;
    bool failed = false;                                 // the fault has been injected
    std::function<void(Op, const std::string&)> before;  // runs before every call

    int checkFolder(const std::string& p) override {
        return fault(Op::CheckFolder, p, [&] { return FileSystem::checkFolder(p); });
    }
    int listFolder(const std::string& p, std::vector<std::string>& names) override {
        return fault(Op::ListFolder, p, [&] { return FileSystem::listFolder(p, names); });
    }
    int readFile(const std::string& p, std::string& data) override {
        if (int e = fault(Op::ReadFile, p)) {
            FileSystem::readFile(p, data);
            data.resize(data.size() / 2);
            return e;
        }
        return FileSystem::readFile(p, data);
    }
    int createTemporary(const std::string& folder, const std::string& name, std::string& p,
                        int& d) override {
        if (int e = fault(Op::CreateTemporary, folder + "/" + name)) return e;
        int e = FileSystem::createTemporary(folder, name, p, d);
        if (e == 0) open_[d] = folder + "/" + name;
        return e;
    }
    int writeAll(int d, const std::string& data) override {
        if (int e = fault(Op::WriteAll, open_[d])) {
            FileSystem::writeAll(d, data.substr(0, data.size() / 2));
            return e;
        }
        return FileSystem::writeAll(d, data);
    }
    int syncFile(int d) override {
        return fault(Op::SyncFile, open_[d], [&] { return FileSystem::syncFile(d); });
    }
    int closeFile(int d) override {
        std::string p = open_[d];
        open_.erase(d);
        int e = fault(Op::CloseFile, p);
        int closed = FileSystem::closeFile(d);  // the descriptor is gone whatever close says
        return e != 0 ? e : closed;
    }
    int renameFile(const std::string& from, const std::string& to) override {
        return fault(Op::RenameFile, to, [&] { return FileSystem::renameFile(from, to); });
    }
    int removeFile(const std::string& p) override {
        return fault(Op::RemoveFile, p, [&] { return FileSystem::removeFile(p); });
    }
    int syncFolder(const std::string& p) override {
        return fault(Op::SyncFolder, p, [&] { return FileSystem::syncFolder(p); });
    }

private:
    // The injected failure, or else what the real call gives.
    int fault(Op op, const std::string& path, const std::function<int()>& real) {
        int e = fault(op, path);
        return e != 0 ? e : real();
    }
    int fault(Op op, const std::string& path) {
        if (before) before(op, path);
        calls.push_back({op, path});
        bool hit = static_cast<long>(calls.size()) - 1 == failAt;
        if (!hit && persistent && failed)
            hit = op == calls[static_cast<std::size_t>(failAt)].op &&
                path == calls[static_cast<std::size_t>(failAt)].path;
        if (!hit) return 0;
        failed = true;
        return failErrno;
    }
    std::map<int, std::string> open_;
};

const std::map<int, std::string> MESSAGES = {
    {53, "File Not Found....."}, {57, "Device I/O Error..."}, {61, "Disk Full.........."},
    {70, "Disk Write Protec.."}, {71, "Disk Not Ready....."},
};

// The failures each kind of call meets on a real disk, and the error the game must name.
struct Failure {
    int errnoValue;
    int error;  // 0: the failure is harmless and the round goes on
};
std::vector<Failure> failuresOf(Op op) {
    switch (op) {
    case Op::CheckFolder: return {{ENOENT, 71}};  // the drive's folder is gone
    case Op::ListFolder: return {{EIO, 57}};
    case Op::ReadFile:
        return {{EIO, 57}, {ENOENT, 53}};  // a bad sector; a file gone since the listing
    case Op::CreateTemporary: return {{EACCES, 70}, {ENOSPC, 61}};
    case Op::WriteAll: return {{ENOSPC, 61}};
    case Op::SyncFile: return {{EIO, 57}};
    case Op::CloseFile: return {{EDQUOT, 61}};
    case Op::RenameFile: return {{EROFS, 70}};
    case Op::RemoveFile:
    case Op::SyncFolder: return {{EIO, 0}};
    }
    return {};
}

// A saved game from an earlier round (hole 1 in 5, a bogey) and the club file beside the game.
const std::string OLD_SAVE = " 1 , 1 ,OLD, 5 \r\n5\r\nB\r\n";

// A round of MINI with a stop at every file the game writes: the club values saved from the
// start-up, the V overlay (hold.dat), the game stored with G at the first stroke; then the robot
// plays both holes to the summary and quits.
const std::string ROUND = "n1x1{Enter}nROBOT{Enter}yc260{Enter}" +
    [] {
        std::string enters;
        for (int i = 0; i < 16; ++i) enters += "{Enter}";
        return enters;
    }() +
    "S1{Enter}2{Enter}V{Enter}Gy{Enter}n{Enter}";

struct Disk {
    harness::TempDir dir;
    std::string data, home;
    Disk() {
        data = (dir.path / "data").string();
        home = (dir.path / "home").string();
        harness::copyFixture("mini", data);
        fs::create_directories(home);
        fs::rename(fs::path(data) / "distance.clb", fs::path(home) / "distance.clb");
        harness::writeFile(fs::path(data) / "CONTINUE.GME", OLD_SAVE);
    }
    std::string save() const { return robot::fileBytes(data + "/CONTINUE.GME"); }
    std::string clubs() const { return robot::fileBytes(home + "/distance.clb"); }
    // Temporaries left behind by a failed write (their names begin with a dot).
    std::vector<std::string> leftovers() const {
        std::vector<std::string> found;
        for (const auto& folder : {data, home})
            if (fs::exists(folder))
                for (const auto& entry : fs::directory_iterator(folder))
                    if (entry.path().filename().string().front() == '.')
                        found.push_back(entry.path().string());
        return found;
    }
};

// One run: the robot plays until the fault is injected; from then on the keys are `afterFault`,
// and the first row of the screen is kept at every beep and every key asked for.
struct FaultRun {
    robot::Outcome outcome;
    std::vector<std::string> beepRows, keyRows;  // after the fault
    std::string lost;
};

FaultRun runRound(const Disk& disk, FaultyFileSystem& files,
                  std::vector<std::string> afterFault = {"x", "e"}, bool robotAfterFault = false) {
    FaultRun run;
    glen::GameState g;
    robot::Player robot(g, ROUND);
    con::HeadlessBackend backend;
    std::size_t next = 0;
    backend.keySource = [&]() -> std::string {
        if (!files.failed || robotAfterFault) return robot.nextKey();
        run.keyRows.push_back(robot::screenRow(robot::currentScreen(), 1));
        return next < afterFault.size() ? afterFault[next++] : std::string();
    };
    backend.hooks.onBeep = [&] {
        if (files.failed && !robotAfterFault)
            run.beepRows.push_back(robot::screenRow(robot::currentScreen(), 1));
    };
    robot::FileSystemScope layer(files);
    robot::RunSetup setup;
    setup.folder = disk.data;
    setup.home = disk.home;
    setup.backend = &backend;
    setup.state = &g;
    run.outcome = robot::runGame(setup);
    run.lost = robot.lost;
    return run;
}

long lastCall(const std::vector<Call>& calls, Op op, const std::string& suffix) {
    for (long i = static_cast<long>(calls.size()) - 1; i >= 0; --i)
        if (calls[static_cast<std::size_t>(i)].op == op &&
            calls[static_cast<std::size_t>(i)].path.ends_with(suffix))
            return i;
    return -1;
}

long firstCall(const std::vector<Call>& calls, Op op, const std::string& suffix) {
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (calls[i].op == op && calls[i].path.ends_with(suffix)) return static_cast<long>(i);
    return -1;
}

TEST(FaultInjection, EveryFileOperationOfARoundFailsInTurn) {
    // The round without a fault: what it touches and what it leaves.
    Disk clean;
    FaultyFileSystem dry;
    FaultRun plain = runRound(clean, dry);
    ASSERT_EQ(plain.lost, "") << "the robot lost its way";
    ASSERT_EQ(plain.outcome.status, 0) << plain.outcome.internal;
    const std::string newSave = clean.save(), newClubs = clean.clubs();
    const std::string oldClubs =
        harness::readFile(fs::path(GLEN_FIXTURE_DIR) / "mini/distance.clb");
    ASSERT_NE(newSave, OLD_SAVE);
    ASSERT_NE(newClubs, oldClubs);
    const std::vector<Call> calls = dry.calls;
    const long clubFileRead = firstCall(calls, Op::ReadFile, "/distance.clb");
    const long saveRenamed = lastCall(calls, Op::RenameFile, "/CONTINUE.GME");
    const long clubsRenamed = lastCall(calls, Op::RenameFile, "/distance.clb");
    ASSERT_GE(clubFileRead, 0);
    ASSERT_GT(saveRenamed, 0);
    ASSERT_GT(clubsRenamed, 0);
    ASSERT_GE(firstCall(calls, Op::WriteAll, "/hold.dat"), 0);
    ASSERT_GE(firstCall(calls, Op::ReadFile, "/MINI.l2"), 0);

    int errorRoutines = 0;
    for (long k = 0; k < static_cast<long>(calls.size()); ++k) {
        const Call& call = calls[static_cast<std::size_t>(k)];
        for (const Failure& failure : failuresOf(call.op)) {
            SCOPED_TRACE(std::to_string(k) + ": " + opName(call.op) + " " +
                         fs::path(call.path).filename().string() + " fails with errno " +
                         std::to_string(failure.errnoValue));
            Disk disk;
            FaultyFileSystem files;
            files.failAt = k;
            files.failErrno = failure.errnoValue;
            FaultRun run = runRound(disk, files, {"x", "e"}, failure.error == 0);
            ASSERT_TRUE(files.failed);

            if (failure.error == 0) {
                // Harmless: the round ends as it did without the fault.
                EXPECT_EQ(run.outcome.status, 0);
            } else if (k <= clubFileRead) {
                // Before the error routine is in force: the platform's report ends the program.
                EXPECT_EQ(run.outcome.status, 1);
                EXPECT_EQ(run.outcome.error, failure.error);
                EXPECT_TRUE(run.beepRows.empty());
            } else {
                ++errorRoutines;
                // Two beeps, the message, then the choice; x is ignored and E ends at once.
                ASSERT_EQ(run.beepRows.size(), 2u);
                EXPECT_EQ(run.beepRows[1].rfind(MESSAGES.at(failure.error), 0), 0u)
                    << run.beepRows[1];
                ASSERT_EQ(run.keyRows.size(), 2u);
                for (const std::string& row : run.keyRows)
                    EXPECT_EQ(row.rfind("<S>ave for restart or <E>nd", 0), 0u) << row;
                EXPECT_EQ(run.outcome.status, 0);
                EXPECT_EQ(run.outcome.internal, "");
            }
            // What was on the disk is whole: the old file until the new one was complete.
            const bool played = failure.error == 0;
            EXPECT_EQ(disk.save(), played || k > saveRenamed ? newSave : OLD_SAVE);
            EXPECT_EQ(disk.clubs(), played || k > clubsRenamed ? newClubs : oldClubs);
            EXPECT_EQ(disk.leftovers(), std::vector<std::string>{});
        }
    }
    EXPECT_GT(errorRoutines, 40) << calls.size() << " calls";
}

// The disk is still full when the error routine's <S> stores the game: that second error is not
// caught again, and the saved game of the earlier round is still whole.
TEST(FaultInjection, DiskStillFullWhenTheErrorRoutineStoresTheGame) {
    Disk dry;
    FaultyFileSystem plain;
    runRound(dry, plain);
    Disk disk;
    FaultyFileSystem files;
    files.failAt = firstCall(plain.calls, Op::WriteAll, "/CONTINUE.GME");
    files.failErrno = ENOSPC;
    files.persistent = true;
    FaultRun run = runRound(disk, files, {"s"});
    ASSERT_EQ(run.beepRows.size(), 2u);
    EXPECT_EQ(run.beepRows[1].rfind("Disk Full..........", 0), 0u);
    EXPECT_EQ(run.keyRows.size(), 1u);
    EXPECT_EQ(run.outcome.status, 1);
    EXPECT_EQ(run.outcome.error, 61);
    EXPECT_EQ(disk.save(), OLD_SAVE);
    EXPECT_EQ(disk.leftovers(), std::vector<std::string>{});
}

// hold.dat cannot be written (the game's own folder is write-protected) at the V key: <S>
// stores the game on the data disk, which still works, and a yes ends with the farewell.
TEST(FaultInjection, SnapshotNotWritableThenTheGameIsStored) {
    Disk dry;
    FaultyFileSystem plain;
    runRound(dry, plain);
    Disk disk;
    FaultyFileSystem files;
    files.failAt = firstCall(plain.calls, Op::CreateTemporary, "/hold.dat");
    files.failErrno = EACCES;
    files.persistent = true;
    FaultRun run = runRound(disk, files, {"s", "y", con::KEY_ENTER});
    ASSERT_EQ(run.beepRows.size(), 3u);  // two for the error, one for the farewell
    EXPECT_EQ(run.beepRows[1].rfind("Disk Write Protec..", 0), 0u);
    EXPECT_EQ(run.outcome.status, 0);
    // Stored at the first stroke of hole 1, after the club values were saved: nothing finished yet.
    EXPECT_EQ(disk.save(), " 0 , 0 ,ROBOT, 0 \r\n");
    EXPECT_EQ(disk.leftovers(), std::vector<std::string>{});
}

// The data disk is taken out after hole 1: the next hole's pictures meet a drive that is not
// there ("Disk Not Ready"), and storing the game then fails too, uncaught.
TEST(FaultInjection, DataDriveFolderDisappearsBetweenHoles) {
    Disk disk;
    FaultyFileSystem files;
    const std::string gone = disk.data + ".gone";
    files.before = [&](Op op, const std::string& path) {
        if (!files.failed && op == Op::CheckFolder && path == disk.data &&
            firstCall(files.calls, Op::ReadFile, "/MINI.l1") >= 0 && !fs::exists(gone)) {
            fs::rename(disk.data, gone);
            files.failed = true;  // from here on the keys are the error routine's
        }
    };
    FaultRun run = runRound(disk, files, {"x", "s"});
    ASSERT_EQ(run.beepRows.size(), 2u);
    EXPECT_EQ(run.beepRows[1].rfind("Disk Not Ready.....", 0), 0u);
    EXPECT_EQ(run.keyRows.size(), 2u);
    EXPECT_EQ(run.outcome.status, 1);
    EXPECT_EQ(run.outcome.error, 71);
    EXPECT_EQ(robot::fileBytes(gone + "/CONTINUE.GME").empty(), false);
}

}  // namespace
