// The README and the manual page give players figures to rely on: each is held to the game's
// own code, so that a changed rule or a changed sentence cannot drift apart again.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "course_disk.h"
#include "course_source.h"
#include "green/green.h"
#include "shot/shot.h"
#include "state/game_state.h"
#include "support/built_files.h"
#include "support/temp_folder.h"

namespace {

std::string sourceFile(const std::string& path) {
    std::ifstream in(std::string(GLEN_SOURCE_DIR) + "/" + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// A document as running text: line breaks are blanks, and roff's escapes are plain characters,
// so that a sentence reads the same wherever the lines break.
std::string runningText(const std::string& path) {
    std::string text = sourceFile(path);
    for (const char* font : {"\\fB", "\\fI", "\\fP", "\\fR"}) text = replaceAll(text, font, "");
    text = replaceAll(text, "\\(en", "-");
    text = replaceAll(text, "\\-", "-");
    text = replaceAll(text, "\n.B ", " ");
    text = replaceAll(text, "\n", " ");
    return std::regex_replace(text, std::regex(" +"), " ");
}

// Every match of `pattern` in `text`, each as its groups.
std::vector<std::smatch> matches(const std::string& text, const std::string& pattern) {
    const std::regex re(pattern);
    return {std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()};
}

// The matches point into the text: it must outlive them.
std::vector<std::smatch> matches(std::string&& text, const std::string& pattern) = delete;

float number(const std::ssub_match& group) { return std::stof(group.str()); }

// The documents a player reads about the game itself.
const std::vector<std::string> PLAYER_DOCUMENTS = {"README.md", "packaging/glenbrassie.6"};

// The putt a player makes from a ball `dx`, `dy` close-up pixels from the hole: aimed at the
// hole as near as the pointer's degrees go, its feet `factor` times the panel's figure typed to
// a tenth. True when the ball ends where the next putt is given (or in the hole).
bool leavesNextPuttGiven(float dx, float dy, float factor) {
    glen::GameState g;
    g.pinX = glen::GREEN_CENTRE_X;
    g.pinY = glen::GREEN_CENTRE_Y;
    g.ballX = g.pinX + dx;
    g.ballY = g.pinY + dy;
    const glen::PuttAdvice advice = glen::puttAdvice(std::sqrt(dx * dx + dy * dy));
    float fromUp = std::atan2(-dy, -dx) + glen::PI_START / 2;
    if (fromUp > glen::PI_START) fromUp -= 2 * glen::PI_START;
    g.aimAngle =
        -(glen::PI_START * 0.5f) + std::nearbyint(fromUp / glen::FINE_STEP) * glen::FINE_STEP;
    g.shotLength = glen::puttRoll(std::nearbyint(factor * advice.shown * 10) / 10);
    glen::landingPoint(g);
    g.ballX = std::floor(g.shotX);
    g.ballY = std::floor(g.shotY);
    glen::measureFeetToPin(g);
    return g.distanceToPin < glen::CONCEDE_LIMIT;
}

// Every whole-pixel place of the square a ball reaches the close-up in (less than GREEN_ZONE
// hole pixels from the pin, ten close-up pixels each) where the panel shows 2 feet or more.
bool factorWorksEverywhere(float factor) {
    const int reach = static_cast<int>((glen::GREEN_ZONE - 1) * glen::GREEN_SCALE);
    for (int dx = -reach; dx <= reach; ++dx) {
        for (int dy = -reach; dy <= reach; ++dy) {
            const auto x = static_cast<float>(dx), y = static_cast<float>(dy);
            if (glen::puttAdvice(std::sqrt(x * x + y * y)).shown < 2) continue;
            if (!leavesNextPuttGiven(x, y, factor)) return false;
        }
    }
    return true;
}

TEST(PlayerDocuments, ThePuttingAdviceIsWhatTheGamesFormulasGive) {
    // The factors, in thousandths, with which a player's putt leaves the next one given from
    // everywhere on the green.
    std::vector<int> working;
    for (int k = 1000; k <= 1200; ++k)
        if (factorWorksEverywhere(static_cast<float>(k) / 1000)) working.push_back(k);
    ASSERT_FALSE(working.empty());
    const float lowest = static_cast<float>(working.front()) / 1000;
    const float highest = static_cast<float>(working.back()) / 1000;
    EXPECT_EQ(working.back() - working.front() + 1, static_cast<int>(working.size()))
        << "the factors that work are not one range";
    EXPECT_FALSE(factorWorksEverywhere(1.0f)) << "typing the figure itself would do";
    EXPECT_FALSE(factorWorksEverywhere(1.23f)) << "the figure and a quarter would do";

    for (const std::string& document : PLAYER_DOCUMENTS) {
        SCOPED_TRACE(document);
        const std::string text = runningText(document);
        const auto about = matches(text, R"(about ([0-9.]+) times the figure)");
        ASSERT_EQ(about.size(), 1u);
        const float factor = number(about[0][1]);
        EXPECT_TRUE(factorWorksEverywhere(factor));
        EXPECT_NEAR(factor, (lowest + highest) / 2, 0.01) << lowest << " to " << highest;

        const auto example = matches(text, R"(type ([0-9.]+) for ([0-9]+))");
        ASSERT_EQ(example.size(), 1u);
        EXPECT_NEAR(number(example[0][1]), factor * number(example[0][2]), 1e-4);

        // "such a putt stops near enough that the next one is given": the claim checked above.
        EXPECT_EQ(
            matches(text, R"(such a putt stops near enough that the next one is given)").size(),
            1u);

        // The given putt: the figures the panel shows while the distance is below the limit.
        const auto given = matches(
            text, R"(next putt is given,? [a-z ,]*when the panel shows ([0-9]) or ([0-9]) foot)");
        ASSERT_EQ(given.size(), 1u) << "the given putt's figures";
        for (int d = 0; d < glen::CONCEDE_LIMIT; ++d)
            EXPECT_EQ(glen::shownFeet(d), number(given[0][d == 0 ? 1 : 2]));
        EXPECT_GT(glen::shownFeet(glen::CONCEDE_LIMIT), number(given[0][2]));
    }
}

TEST(PlayerDocuments, TheHandicapClassesAndTheSecondsAreTheShotModels) {
    const glen::HandicapClass classes[] = {glen::HandicapClass::A, glen::HandicapClass::B,
                                           glen::HandicapClass::C, glen::HandicapClass::D};
    for (const std::string& document : PLAYER_DOCUMENTS) {
        SCOPED_TRACE(document);
        const std::string text = runningText(document);
        const auto bounds = matches(
            text, R"(A under ([0-9]+), B under ([0-9]+), C under ([0-9]+), D ([0-9]+) and over)");
        ASSERT_EQ(bounds.size(), 1u);
        for (int c = 0; c < 3; ++c) {
            const float bound = number(bounds[0][c + 1]);
            EXPECT_EQ(glen::handicapClass(std::nextafter(bound, 0.0f)), classes[c]) << bound;
            EXPECT_EQ(glen::handicapClass(bound), classes[c + 1]) << bound;
        }
        EXPECT_EQ(number(bounds[0][4]), number(bounds[0][3]));

        // The seconds that never change a stroke, and the one before them that does.
        const auto calm = matches(text, R"(seconds ([0-9]+)-([0-9]+) never change a stroke)");
        ASSERT_EQ(calm.size(), 1u);
        const int first = static_cast<int>(number(calm[0][1]));
        EXPECT_EQ(number(calm[0][2]), 59);
        bool changedBefore = false;
        for (glen::HandicapClass c : classes) {
            for (int s = first; s <= 59; ++s) {
                EXPECT_EQ(glen::handicapFactor(c, s), 1.0f) << s;
                EXPECT_EQ(glen::directionDeviation(c, s), 0.0f) << s;
            }
            changedBefore = changedBefore || glen::handicapFactor(c, first - 1) != 1.0f ||
                glen::directionDeviation(c, first - 1) != 0.0f;
        }
        EXPECT_TRUE(changedBefore) << "second " << first - 1 << " never changes a stroke either";

        // Short at second 0 by the figure given, and long only by the factors named.
        const auto zero = matches(text, R"(\(([0-9.]+) of its length at second 0\))");
        ASSERT_EQ(zero.size(), 1u);
        const auto longer = matches(text, R"(long \(([0-9.]+) or ([0-9.]+) of it\))");
        ASSERT_EQ(longer.size(), 1u);
        std::vector<float> lengthening;
        for (glen::HandicapClass c : classes) {
            EXPECT_EQ(glen::handicapFactor(c, 0), number(zero[0][1]));
            for (int s = 0; s < 60; ++s) {
                const float f = glen::handicapFactor(c, s);
                if (f > 1) lengthening.push_back(f);
            }
        }
        for (float f : lengthening)
            EXPECT_TRUE(f == number(longer[0][1]) || f == number(longer[0][2])) << f;
    }
}

TEST(PlayerDocuments, TheClubYardsAreTheShippedClubValues) {
    // The shipped club file, Driver to Putter, and the course tool's defaults are the same.
    std::istringstream file(sourceFile("course/glenlink/distance.clb"));
    std::vector<float> shipped;
    for (std::string item; std::getline(file, item, ',');) {
        std::istringstream line(item);
        for (float yards; line >> yards;) shipped.push_back(yards);
    }
    ASSERT_EQ(shipped.size(), course::DEFAULT_CLUB_YARDS.size());
    EXPECT_TRUE(std::equal(shipped.begin(), shipped.end(), course::DEFAULT_CLUB_YARDS.begin()));

    for (const std::string& document : PLAYER_DOCUMENTS) {
        SCOPED_TRACE(document);
        const std::string text = runningText(document);
        const auto clubs = matches(
            text,
            R"(woods 1-5: ([0-9, ]+); irons 1-9: ([0-9, ]+); pitching wedge ([0-9]+), sand wedge ([0-9]+), putter ([0-9]+))");
        ASSERT_EQ(clubs.size(), 1u);
        std::vector<float> documented;
        for (int group = 1; group <= 5; ++group) {
            std::istringstream list(replaceAll(clubs[0][group].str(), ",", " "));
            for (float yards; list >> yards;) documented.push_back(yards);
        }
        EXPECT_EQ(documented, shipped);
    }
}

TEST(PlayerDocuments, TheGreenAndTheNineStrokesAreTheGames) {
    for (const std::string& document : PLAYER_DOCUMENTS) {
        SCOPED_TRACE(document);
        const std::string text = runningText(document);
        const auto green =
            matches(text, R"(less than ([0-9]+) yards \(([0-9]+) pixels\) from the pin)");
        ASSERT_EQ(green.size(), 1u);
        EXPECT_EQ(number(green[0][1]), glen::GREEN_ZONE * glen::YARDS_PER_PIXEL);
        EXPECT_EQ(number(green[0][2]), glen::GREEN_ZONE);

        const auto nine = matches(text, R"(brings its count to exactly ([0-9]+))");
        ASSERT_EQ(nine.size(), 1u);
        EXPECT_EQ(number(nine[0][1]), glen::MAX_HOLE_STROKES);

        const auto steps = matches(text, R"(([0-9]+) degrees a press)");
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(std::nearbyint(glen::COARSE_STEP / glen::DEGREE), number(steps[0][1]));
    }
    // The painted greens of GLENLINK take the tool's default radius, further than the square.
    const std::string readme = runningText("README.md");
    const auto painted =
        matches(readme, R"(GLENLINK's painted greens reach ([0-9]+) yards across)");
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(number(painted[0][1]), course::HoleSource{}.greenRadius * glen::YARDS_PER_PIXEL);
    EXPECT_GT(course::HoleSource{}.greenRadius, glen::GREEN_ZONE);
    for (int hole = 1; hole <= 18; ++hole) {
        const std::string name = (hole < 10 ? "0" : "") + std::to_string(hole);
        EXPECT_EQ(sourceFile("course/glenlink/holes/" + name + ".hole").find("\ngreen "),
                  std::string::npos)
            << "hole " << hole << " sets a green of its own";
    }
}

TEST(PlayerDocuments, TheInstallCommandsNameThisVersionAndThePackagesFolders) {
    const std::string readme = sourceFile("README.md");
    const auto debs = matches(readme, R"(glenbrassie_([0-9][^_]*)_amd64\.deb)");
    ASSERT_FALSE(debs.empty());
    for (const auto& deb : debs) EXPECT_EQ(deb[1].str(), GLEN_VERSION);
    for (const char* page : {"glenbrassie.6", "glenbrassie-play.6", "glenbrassie-course.6"}) {
        const std::string text = sourceFile(std::string("packaging/") + page);
        const auto title = matches(text, R"re(\.TH .* "Glenbrassie ([^"]+)")re");
        ASSERT_EQ(title.size(), 1u) << page;
        EXPECT_EQ(title[0][1].str(), GLEN_VERSION) << page;
    }

    // The module's folder as the package is configured, and as the README names it.
    const std::string script = sourceFile("scripts/package.sh");
    const std::string readmeText = runningText("README.md");
    const auto prefix = matches(script, R"(-DCMAKE_INSTALL_PREFIX=(\S+))");
    const auto module = matches(script, R"(-DGLEN_INSTALL_MODULE_DIR=(\S+))");
    ASSERT_EQ(prefix.size(), 1u);
    ASSERT_EQ(module.size(), 1u);
    const auto named = matches(readmeText, R"(`glenbrassie-window\.so`, in `([^`]+)`)");
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0][1].str(), prefix[0][1].str() + "/" + module[0][1].str());
}

// The README's example from the repository's folder, as written but for its dump folder (a
// fixed folder in /tmp would be shared by every run on the machine).
TEST(PlayerDocuments, TheReadmesExampleRunsAsWritten) {
    const std::filesystem::path source(GLEN_SOURCE_DIR);
    std::error_code error;
    if (!std::filesystem::equivalent(source / "build/glenbrassie", harness::builtFile(GLEN_GAME),
                                     error))
        GTEST_SKIP() << "the example names build/glenbrassie; this build is elsewhere";
    const std::string readme = sourceFile("README.md");
    const auto block =
        matches(readme, R"(\n\n((    build/glenbrassie [^\n]*\n)(      [^\n]*\n)*))");
    ASSERT_EQ(block.size(), 1u);
    std::string command = replaceAll(block[0][1].str(), "\\\n", " ");
    const harness::TempDir dump;
    ASSERT_NE(command.find("/tmp/one-hole"), std::string::npos) << command;
    command = replaceAll(command, "/tmp/one-hole", dump.path.string());
    const std::string run = "cd '" + source.string() + "' && " + command + " >/dev/null 2>&1";
    const int status = std::system(run.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << command;
    EXPECT_EQ(WEXITSTATUS(status), 0) << command;
    for (const char* snapshot : {"hole", "green", "summary", "final"})
        EXPECT_TRUE(std::filesystem::exists(dump.path / (std::string(snapshot) + ".txt")))
            << snapshot;
}

}  // namespace
