// The command bar and the command keys: the frame against the reference panel, the hole screen
// coming back byte for byte through H, C and V at every prompt, and R where it restarts.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "overlay/overlay.h"
#include "platform/console.h"
#include "setup/setup.h"
#include "support/program_run.h"
#include "support/screen_cells.h"
#include "support/screen_reader.h"
#include "support/started_state.h"
#include "support/temp_folder.h"
#include "support/test_console.h"

namespace {

// Start-up on the MINI course: palette no, drive 1, handicap 10, a new game for Ann, no club
// review, holes 1 to 2. The hole screen of hole 1 follows, at the club-type menu.
const std::string START = "n1 10{Enter}nAnn{Enter}n1{Enter}2{Enter}";

harness::Result playMini(const std::string& keys, const std::string& clock = "10:00:30") {
    harness::TempDir dir;
    harness::copyFixture("mini", dir.path);
    return harness::run(
        START + keys,
        {"--drive", "a=" + dir.path.string(), "--home", dir.path.string(), "--clock", clock});
}

harness::CellLine row(const harness::Result& r, const std::string& snap, int rowNumber) {
    return harness::snapshotRow(r.text(snap), rowNumber);
}

TEST(DrawCommandBarTest, FrameMatchesTheReferencePanel) {
    harness::TestConsole console;
    con::setGraphicsMode();
    glen::GameState g = harness::startedState();
    g.holeLength = 400;
    g.holePar = 4;
    glen::drawCommandBar(g);
    std::string bytes = harness::readFile(std::string(GLEN_REFERENCE_DIR) + "/panel.fb");
    ASSERT_EQ(bytes.size(), 16384u);
    std::vector<std::uint8_t> ref(bytes.begin(), bytes.end());
    // Everything of the lower panel except the text cells of the bar and the status panel
    // (and the flag at the left edge, which the reference holds too).
    auto inText = [](int x, int y) {
        int r = y / 8 + 1, c = x / 8 + 1;
        return (r >= 18 && r <= 24 && c >= 30 && c <= 39) || (r == 24 && c >= 3 && c <= 28);
    };
    int differences = 0;
    for (int y = 131; y < 200; ++y) {
        for (int x = 4; x < 320; ++x) {
            if (!inText(x, y) && harness::pixel(x, y) != harness::pixelOf(ref, x, y)) ++differences;
        }
    }
    EXPECT_EQ(differences, 0);
    EXPECT_EQ(harness::screenText(24, 3, 26), "Help Reset Card Value Quit");
    for (int y = 0; y < 131; ++y) {
        for (int x = 0; x < 320; ++x) ASSERT_EQ(harness::pixel(x, y), 0) << x << "," << y;
    }
}

TEST(ShowOverlayTest, SnapshotFileHoldsTheWholeFrameBuffer) {
    harness::TempDir dir;
    harness::TestConsole console("{Enter}", dir.path);
    con::setGraphicsMode();
    glen::GameState g = harness::startedState();
    con::fillBox(10, 10, 100, 100, 2);
    con::setPixel(319, 199, 3);
    con::FrameBuffer before = harness::frame();
    g.overlayScreen = 1;
    glen::showOverlay(g);  // the help screen, left with Enter
    EXPECT_EQ(harness::frame(), before);
    std::string file = harness::readFile(dir.path / "hold.dat");
    ASSERT_EQ(file.size(), 16391u);
    EXPECT_EQ(file.substr(0, 7), std::string("\xFD\x00\xB8\x00\x00\x00\x40", 7));
    EXPECT_EQ(file.substr(7), std::string(before.begin(), before.end()));
    // The code is left as set, also one that names no overlay; the screen still comes back.
    g.overlayScreen = 7;
    glen::showOverlay(g);
    EXPECT_EQ(g.overlayScreen, 7);
    EXPECT_EQ(harness::frame(), before);
}

// At every prompt of the set-up, H, C and V bring back the screen byte for byte and the wait
// goes on; R is ignored at the club-type menu.
TEST(CommandKeysTest, OverlaysGiveBackTheHoleScreenAtEveryPrompt) {
    auto round = [](const std::string& p) {
        return "{snap " + p + "0}h{Enter}{snap " + p + "1}c {snap " + p + "2}v{Enter}{snap " + p +
            "3}";
    };
    harness::Result r = playMini("x" + round("type") + "r{snap type4}" + "w" + round("wood") + "r" +
                                 "i" + round("iron") + "r" + "p<" + round("aim") + "r" +
                                 "p{Enter}" + round("power") + "1" + "{snap next}");
    ASSERT_FALSE(r.frame("type0").empty()) << r.stderrText;
    for (const char* prompt : {"type", "wood", "iron", "aim", "power"}) {
        std::string p = prompt;
        for (int i = 1; i <= 3; ++i) {
            EXPECT_EQ(r.frame(p + std::to_string(i)), r.frame(p + "0")) << p << i;
            EXPECT_EQ(r.json(p + std::to_string(i))["mode"], "graphics") << p << i;
        }
    }
    EXPECT_EQ(r.frame("type4"), r.frame("type0"));
    EXPECT_EQ(row(r, "wood0", 18).substr(1, 12), "Select WOOD:");
    EXPECT_EQ(row(r, "iron0", 18).substr(1, 12), "Select IRON:");
    EXPECT_EQ(row(r, "aim0", 18).substr(1, 16), "Set Direction...");
    EXPECT_EQ(row(r, "aim0", 1).substr(19, 4), " 98 ");
    EXPECT_EQ(row(r, "power0", 18).substr(1, 11), "How Hard..?");
    // Nothing was counted by all of this; the stroke at power 1 counts one.
    EXPECT_EQ(r.json("power3")["state"]["holeStrokes"], 0);
    EXPECT_EQ(r.json("next")["state"]["holeStrokes"], 1);
}

TEST(CommandKeysTest, RRestartsTheSetUpAtEachPrompt) {
    struct Case {
        const char* keys;
    };
    const Case cases[] = {{"wr"}, {"ir"}, {"p<<r"}, {"p{Enter}r"}};
    for (const Case& c : cases) {
        harness::Result r = playMini(std::string("{snap start}") + c.keys + "{snap again}");
        ASSERT_FALSE(r.frame("again").empty()) << c.keys << r.stderrText;
        EXPECT_EQ(row(r, "again", 18).substr(1, 12), "Select Club:") << c.keys;
        // The middle-left rows inside the frame are cleared.
        EXPECT_EQ(row(r, "again", 21).substr(1, 20), std::string(20, ' ')) << c.keys;
        EXPECT_EQ(row(r, "again", 22).substr(1, 20), std::string(20, ' ')) << c.keys;
        EXPECT_EQ(r.json("again")["state"]["holeStrokes"], 0) << c.keys;
        EXPECT_EQ(row(r, "again", 24), row(r, "start", 24)) << c.keys;
        EXPECT_EQ(r.json("again")["state"]["penaltyTaken"], 0);
    }
    // After R at the aim, the old needle and figure stay while the club is chosen again.
    harness::Result r = playMini("p<<r{snap again}");
    EXPECT_EQ(row(r, "again", 1).substr(19, 4), " 106");
}

TEST(CommandKeysTest, ClubValueChangedThroughVAppliesToTheNextChoice) {
    // V at the wood menu, change Wood No. 2 (the second of the 17 entries) to 245, back.
    std::string entries = "{Enter}245{Enter}";
    for (int i = 2; i < 17; ++i) entries += "{Enter}";
    harness::Result r = playMini("wvc" + entries + "{Enter}2{snap aim}");
    nlohmann::json s = r.json("aim")["state"];
    ASSERT_FALSE(s.is_null()) << r.stderrText;
    EXPECT_EQ(s["shotLength"], 245);
    EXPECT_EQ(s["clubName"], "Wood No. 2");
    EXPECT_EQ(row(r, "aim", 22).substr(6, 10), "Wood No. 2");
}

TEST(CommandKeysTest, APlayerNameTooLongToCentreStartsInColumnOne) {
    std::string name(70, 'x');
    harness::TempDir dir;
    harness::copyFixture("mini", dir.path);
    harness::Result r =
        harness::run("n1 10{Enter}n" + name + "{Enter}n1{Enter}2{Enter}{snap hole}",
                     {"--drive", "a=" + dir.path.string(), "--home", dir.path.string()});
    ASSERT_FALSE(r.frame("hole").empty()) << r.stderrText;
    // The name fills row 18 from column 1 to 40; the menu is printed over its left part.
    EXPECT_EQ(row(r, "hole", 18).substr(0, 1), "x");
    EXPECT_EQ(row(r, "hole", 18).substr(22), std::string(18, 'x'));
    EXPECT_EQ(row(r, "hole", 18).substr(1, 12), "Select Club:");
    EXPECT_EQ(row(r, "hole", 19).substr(1, 20), "   <W>  <I>  <P>    ");
    EXPECT_EQ(r.json("final")["exit"]["reason"], "script-ended");
}

TEST(CommandKeysTest, EscAtTheTypeMenuOffersTheSaveAndDecliningReturns) {
    harness::Result r = playMini("{snap before}{Esc}n{Enter}n{Enter}{snap after}p");
    ASSERT_FALSE(r.frame("after").empty()) << r.stderrText;
    EXPECT_EQ(row(r, "after", 18).substr(1, 12), "Select Club:");
}

}  // namespace
