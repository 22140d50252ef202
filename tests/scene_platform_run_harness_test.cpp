// The harness runs the real program headless: statuses, snapshots and the sound log come back.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/program_run.h"
#include "support/temp_folder.h"

namespace {

// The only key answers the start-up's first question, so the snapshot shows the drive prompt. With
// no key left, the run ends with status 3 instead of waiting.
TEST(Harness, RunsTheGameUntilTheKeysAreUsedUp) {
    std::string mini = std::string(GLEN_FIXTURE_DIR) + "/mini";
    harness::Result r =
        harness::run("n{snap drive}", {"--disk", mini, "--home", mini, "--clock", "10:00:00"});
    EXPECT_EQ(r.status, 3) << r.stderrText;
    EXPECT_EQ(r.json()["exit"]["reason"], "script-ended");
    EXPECT_NE(r.text("drive").find("Where is the Data Disk Located?"), std::string::npos);
    // A text screen of 80 by 25 cells at two bytes a cell.
    EXPECT_EQ(r.frame().size(), 4000u);
    EXPECT_EQ(r.soundLog.substr(0, 5), "beep\n");
    EXPECT_EQ(r.stderrText, "");
}

TEST(Harness, ReportsAnUnhandledError) {
    harness::TempDir empty;
    // No disk is given and the home folder is empty, so the club file is not found. The error
    // reaches stderr, the exit record and status 1.
    harness::Result r = harness::run("n", {"--home", empty.path.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.stderrText, "glenbrassie: error 53: file not found (distance.clb)\n");
    EXPECT_EQ(r.json()["exit"]["error"], 53);
}

}  // namespace
