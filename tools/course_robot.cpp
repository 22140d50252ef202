#include "course_robot.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <deque>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "course/course_phases.h"
#include "course_check.h"
#include "course_disk.h"
#include "course_files.h"
#include "course_person.h"
#include "files/files_phases.h"
#include "green/green_phases.h"
#include "kept_reads.h"
#include "platform/run/run_backend.h"
#include "program/round.h"
#include "robot/keys.h"
#include "setup/setup_phases.h"
#include "shot/shot_phases.h"
#include "tool_console.h"

namespace course {

namespace fs = std::filesystem;
using glen::GameState;
using glen::HandicapClass;
using glen::Phase;

namespace {

// Enough keys for any hole; a robot that needs more has lost its way.
constexpr int KEYS_PER_HOLE = 5000;

struct RobotLost : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The lie the game would find at a point of the picture now on the screen.
bool looksLikeHazard(int x, int y) {
    const int base = y % 2 == 0 ? 40 * y : 40 * y + 8152;
    const int offset = base + static_cast<int>(std::floor(x / 4.0));
    return glen::classifyLie(static_cast<float>(con::videoByte(offset))) == glen::Lie::Hazard;
}

class Robot {
public:
    explicit Robot(con::HeadlessBackend& backend) {
        backend.keySource = [this] { return nextKey(); };
    }
    void type(const std::vector<std::string>& keys) {
        keys_.insert(keys_.end(), keys.begin(), keys.end());
    }
    void expectNothing() { planner_ = nullptr; }
    void planWith(std::function<void()> planner) { planner_ = std::move(planner); }
    bool hasKeys() const { return !keys_.empty(); }
    std::vector<std::string> typedKeys;
    void reset() {
        keys_.clear();
        typedKeys.clear();
        planner_ = nullptr;
        typed_ = 0;
    }

private:
    std::string nextKey() {
        if (keys_.empty() && planner_) planner_();
        if (keys_.empty()) throw RobotLost("the game asks for a key the robot has no plan for");
        if (++typed_ > KEYS_PER_HOLE) throw RobotLost("the hole does not end");
        std::string key = keys_.front();
        keys_.pop_front();
        typedKeys.push_back(key);
        return key;
    }
    std::deque<std::string> keys_;
    std::function<void()> planner_;
    int typed_ = 0;
};

// The stroke the robot would like, chosen as a steady player chooses it: from afar a full swing
// of the club whose yards come nearest the yards to the pin; inside the full yards of every
// club, a part swing of a wedge or the putter. Of those, the nearest whose landing point, as
// far as the robot can tell without knowing the clock, is not in the hazard colour.
struct StrokePlan {
    int club = 0;
    int power = 10;  // tenths; 10 is "Full"
    std::vector<std::string> aimKeys;
};

constexpr int PITCHING_WEDGE = 14, SAND_WEDGE = 15, PUTTER = 16;
constexpr double HAZARD_DISLIKE = 1e6;
// A person also shuns a club whose landing would be in the hazard colour if the judgement
// strayed by one standard deviation in length or in line: less than a landing in it, more
// than any distance from the pin.
constexpr double HAZARD_MARGIN_DISLIKE = 1e4;
constexpr double DEGREES = M_PI / 180;

// The person's misjudgement of one stroke: everything looks `scale` times as far as it is,
// and the pin `turn` radians off its true direction.
struct Misjudgement {
    double scale = 1, turn = 0;
    double yardsSpread = 0, aimSpread = 0;  // the person's own standard deviations, as factors
};

Misjudgement misjudge(PersonDice& dice, const PersonErrors& e) {
    Misjudgement m;
    m.yardsSpread = e.yardsPercent / 100;
    m.aimSpread = e.aimDegrees * DEGREES;
    // Bounded so that no draw makes the pin look nearer than half or beyond one and a half
    // times its distance.
    m.scale = std::clamp(1 + m.yardsSpread * dice.normal(), 0.5, 1.5);
    m.turn = m.aimSpread * dice.normal();
    return m;
}

StrokePlan planStroke(const GameState& g, const Misjudgement* person) {
    const double scale = person ? person->scale : 1;
    const double yardsToPin =
        glen::YARDS_PER_PIXEL * std::hypot(g.pinX - g.ballX, g.pinY - g.ballY) * scale;
    StrokePlan plan;
    const double toPin = std::atan2(g.pinY + 0.5 - g.ballY, g.pinX + 0.5 - g.ballX);
    plan.aimKeys = robot::pointerKeys(toPin + (person ? person->turn : 0));
    const float angle = robot::pointerAngle(g, plan.aimKeys);

    float shortestFull = std::numeric_limits<float>::max();
    for (int club = 0; club < PUTTER; ++club)
        shortestFull = std::min(shortestFull, g.clubYards[club]);
    std::vector<std::pair<int, int>> candidates;  // club, tenths
    if (yardsToPin >= shortestFull) {
        for (int club = 0; club < PUTTER; ++club) candidates.emplace_back(club, 10);
    } else {
        for (int club : {PITCHING_WEDGE, SAND_WEDGE, PUTTER})
            for (int power = 10; power >= 1; --power) candidates.emplace_back(club, power);
    }

    // Where the ball would land, as the player sees the picture: a person who sees everything
    // `scale` times as far expects the yards of a club to carry to the point that looks that far.
    const auto landsInHazard = [&](double yards, double turn) {
        const double pixels = yards / scale / glen::YARDS_PER_PIXEL;
        const float a = angle + static_cast<float>(turn);
        const float x = std::floor(g.ballX + static_cast<float>(pixels) * std::cos(a));
        const float y = std::floor(g.ballY + static_cast<float>(pixels) * std::sin(a));
        return looksLikeHazard(static_cast<int>(x), static_cast<int>(y));
    };
    double best = std::numeric_limits<double>::max();
    for (auto [club, power] : candidates) {
        const float yards =
            g.clubYards[static_cast<std::size_t>(club)] * (power == 10 ? 1.0f : power / 10.0f);
        double dislike = std::abs(yards - yardsToPin);
        if (person) {
            const double y = yards;
            if (landsInHazard(y, 0)) dislike += HAZARD_DISLIKE;
            for (auto [longer, turn] : {std::pair{1.0, 0.0}, std::pair{-1.0, 0.0},
                                        std::pair{0.0, 1.0}, std::pair{0.0, -1.0}})
                if (landsInHazard(y * (1 + longer * person->yardsSpread), turn * person->aimSpread))
                    dislike += HAZARD_MARGIN_DISLIKE;
        } else {
            const float pixels = yards / glen::YARDS_PER_PIXEL;
            const float x = std::floor(g.ballX + pixels * std::cos(angle));
            const float y = std::floor(g.ballY + pixels * std::sin(angle));
            if (looksLikeHazard(static_cast<int>(x), static_cast<int>(y)))
                dislike += HAZARD_DISLIKE;
        }
        if (dislike < best) {
            best = dislike;
            plan.club = club;
            plan.power = power;
        }
    }
    return plan;
}

// A person's putt: the feet and the line to the cup, each misjudged.
std::vector<std::string> personPuttKeys(const GameState& g, PersonDice& dice,
                                        const PersonErrors& e) {
    const double feet = robot::puttFeet(g);
    const double judged =
        feet * (1 + e.puttPercent / 100 * dice.normal()) + e.puttFeet * dice.normal();
    const double toCup = std::atan2(g.pinY + 0.5 - g.ballY, g.pinX + 0.5 - g.ballX);
    std::vector<std::string> keys =
        robot::pointerKeys(toCup + e.puttDegrees * DEGREES * dice.normal());
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", std::max(0.1, judged));
    const std::vector<std::string> typed = robot::typedLine(text);
    keys.insert(keys.end(), typed.begin(), typed.end());
    return keys;
}

// A console with the course loaded, on which the robot plays hole after hole.
struct RobotCourse {
    explicit RobotCourse(const fs::path& disk) : tool(disk), robot(tool.backend) {
        tool.console.backend = &run;
        glen::setSharedTexts(start);
        start.dataDrive = "a";
        start.playerName = "ROBOT";
        if (fs::exists(disk / "distance.clb"))
            glen::loadClubTable(start);
        else
            start.clubYards = DEFAULT_CLUB_YARDS;
        glen::loadCourse(start);
    }
    ToolConsole tool;
    con::RunBackend run{&tool.backend};  // the clock the robot fixes for each hole
    Robot robot;
    GameState start;
};

void setClock(RobotCourse& course, int second) {
    char time[16];
    std::snprintf(time, sizeof time, "10:00:%02d", second);
    course.run.fixedTime = time;
}

HolePlay play(RobotCourse& course, int hole, HandicapClass c, int number, PlayerModel player) {
    GameState g = course.start;
    Robot& robot = course.robot;
    robot.reset();
    g.handicap = robotHandicap(c);
    g.startHole = g.lastHole = g.currentHole = static_cast<float>(hole);
    g.holeLabel = glen::trimmedNumberText(g.currentHole);
    const bool person = player == PlayerModel::Person;
    PersonDice dice = PersonDice::forPlay(hole, c, number);
    const PersonErrors& errors = personErrors(c);
    // The exact robot's clock stands at one second; a person swings whenever, so each stroke
    // finds the clock at a second of its own.
    setClock(course, person ? dice.second() : number);

    HolePlay result;
    int swings = 0;
    Phase phase = Phase::HoleSetUp;
    StrokePlan plan;
    while (phase != Phase::HoleEnd) {
        robot.expectNothing();
        switch (phase) {
        case Phase::HoleSetUp:
            glen::setUpHole(g);
            phase = Phase::StrokeStart;
            break;
        case Phase::StrokeStart: phase = glen::beginStroke(g); break;
        case Phase::StrokeRestart: phase = glen::restartStroke(g); break;
        case Phase::ClubChoice:
            if (person) {
                const Misjudgement m = misjudge(dice, errors);
                plan = planStroke(g, &m);
            } else {
                plan = planStroke(g, nullptr);
            }
            robot.type(robot::clubKeys(plan.club));
            phase = glen::chooseClub(g);
            break;
        case Phase::Aiming:
            robot.type(plan.aimKeys);
            phase = glen::aimStroke(g);
            break;
        case Phase::Power:
            robot.type({robot::powerKey(plan.power)});
            phase = glen::choosePower(g);
            break;
        case Phase::Stroke: {
            if (person) setClock(course, dice.second());
            ++swings;
            Landing landing{g.ballX, g.ballY, 0, 0, false};
            const float before = g.holeStrokes;
            phase = glen::playShot(g);
            landing.x = g.ballX;
            landing.y = g.ballY;
            landing.penalty = g.holeStrokes - before > 1;  // the penalty and the stroke
            result.landings.push_back(landing);
            break;
        }
        case Phase::GreenArrival:
            robot.type({" "});
            phase = glen::awaitGreen(g);
            break;
        case Phase::Green:
            // Each time the keys run out on the green, the last putt has stopped: plan the next.
            robot.planWith([&] {
                ++result.putts;
                if (person) {
                    setClock(course, dice.second());
                    robot.type(personPuttKeys(g, dice, errors));
                } else {
                    robot.type(robot::puttKeys(g));
                }
            });
            phase = glen::playGreen(g);
            break;
        default: throw RobotLost("the game went on past the hole's end");
        }
        if (robot.hasKeys()) throw RobotLost("the game left some of the robot's keys unread");
    }
    result.strokes = static_cast<int>(g.holeStrokes);
    result.penalties = result.strokes - swings - result.putts;
    result.nineStrokeRule = !(g.ballX == g.pinX && g.ballY == g.pinY);
    result.keys = robot.typedKeys;
    result.endX = g.ballX;
    result.endY = g.ballY;
    return result;
}

std::string holeError(int hole, const std::string& what) {
    return "hole " + std::to_string(hole) + ": " + what;
}

HolePlay playOrExplain(RobotCourse& course, int hole, HandicapClass c, int number,
                       PlayerModel player) {
    try {
        return play(course, hole, c, number, player);
    } catch (const con::ConsoleError& e) {
        throw std::runtime_error(holeError(hole,
                                           "the game stopped with error " +
                                               std::to_string(e.number) + " (" +
                                               con::errorName(e.number) + ")"));
    } catch (const RobotLost& e) { throw std::runtime_error(holeError(hole, e.what())); }
}

}  // namespace

const char* playerModelName(PlayerModel player) {
    return player == PlayerModel::Person ? "person" : "exact";
}

float robotHandicap(HandicapClass c) {
    switch (c) {
    case HandicapClass::A: return 1;
    case HandicapClass::B: return 6;
    case HandicapClass::C: return 11;
    case HandicapClass::D: return 16;
    }
    return 16;
}

HolePlay playHole(const fs::path& disk, int hole, HandicapClass c, int play, PlayerModel player) {
    RobotCourse course(disk);
    return playOrExplain(course, hole, c, play, player);
}

unsigned coreCount() { return std::max(1u, std::thread::hardware_concurrency()); }

Analysis analyseDisk(const fs::path& disk, const std::vector<HandicapClass>& classes,
                     const std::vector<int>& onlyHoles, unsigned jobs, PlayerModel player,
                     int personPlays) {
    const auto played = [&](int hole) {
        return onlyHoles.empty() ||
            std::find(onlyHoles.begin(), onlyHoles.end(), hole) != onlyHoles.end();
    };
    // Values beyond range would overflow the game's numbers and the robot's sums, a FIFO or an
    // endless device would hang the console's reader: such a course is refused unplayed.
    const CheckReport check = checkDisk(disk);
    std::string refusal;
    for (const auto& [hole, problems] : check.blocking)
        if (hole == 0 || played(hole))
            for (const std::string& p : problems) refusal += "\n  " + p;
    if (!refusal.empty()) throw std::runtime_error("the robot cannot play this course:" + refusal);

    Analysis analysis;
    analysis.classes = classes;
    analysis.player = player;
    analysis.plays = player == PlayerModel::Person ? std::max(1, personPlays) : SECONDS;
    struct Task {
        std::size_t hole;  // index into analysis.holes
        HandicapClass c;
        int play;
    };
    std::vector<Task> tasks;
    {
        RobotCourse course(disk);
        analysis.courseName = course.start.courseName;
        const int holes = static_cast<int>(std::min(course.start.courseHoleCount, 19.0f));
        for (int hole = 1; hole <= holes; ++hole) {
            if (!played(hole)) continue;
            HoleSummary summary;
            const glen::HoleRecord& record = glen::holeRow(course.start, static_cast<float>(hole));
            summary.hole = hole;
            summary.par = static_cast<int>(con::textValue(record[glen::ITEM_PAR]));
            summary.yards = static_cast<int>(con::textValue(record[glen::ITEM_LENGTH]));
            for (HandicapClass c : classes)
                for (int n = 0; n < analysis.plays; ++n)
                    tasks.push_back({analysis.holes.size(), c, n});
            analysis.holes.push_back(summary);
        }
        for (int hole : onlyHoles)
            if (hole > holes)
                throw std::runtime_error("there is no hole " + std::to_string(hole) + ": " +
                                         escaped(course.start.courseName) + " has " +
                                         counted(holes, "hole"));
    }

    // Each thread plays on a console and a course of its own (the current console is one a
    // thread) and reads each file once, taking the next play until none is left; the plays are summed in their order
    // afterwards, so the figures are those of one thread.
    const KeptReads keptReads;
    std::vector<HolePlay> plays(tasks.size());
    std::vector<std::exception_ptr> failures(tasks.size());
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> firstFailure{tasks.size()};
    const auto work = [&] {
        std::optional<RobotCourse> course;
        for (std::size_t i; (i = next++) < tasks.size() && i < firstFailure;) {
            try {
                if (!course) course.emplace(disk);
                const Task& t = tasks[i];
                plays[i] = playOrExplain(*course, analysis.holes[t.hole].hole, t.c, t.play, player);
                plays[i].keys.clear();
            } catch (...) {
                failures[i] = std::current_exception();
                for (std::size_t f = firstFailure;
                     i < f && !firstFailure.compare_exchange_weak(f, i);) {}
            }
        }
    };
    const unsigned threads = static_cast<unsigned>(std::min<std::size_t>(
        jobs == 0 ? coreCount() : jobs, std::max<std::size_t>(tasks.size(), 1)));
    if (threads <= 1) {
        work();
    } else {
        std::vector<std::thread> workers;
        for (unsigned t = 0; t < threads; ++t) workers.emplace_back(work);
        for (std::thread& w : workers) w.join();
    }
    for (const std::exception_ptr& f : failures)
        if (f) std::rethrow_exception(f);  // the first in the order of one thread

    for (std::size_t i = 0; i < tasks.size(); ++i) {
        HoleSummary& summary = analysis.holes[tasks[i].hole];
        ClassSummary& s = summary.byClass[static_cast<std::size_t>(tasks[i].c)];
        const HolePlay& p = plays[i];
        ++s.plays;
        s.strokesOverPar += p.strokes - summary.par;
        s.penalties += p.penalties;
        s.nineStrokeRule += p.nineStrokeRule;
        s.landings.insert(s.landings.end(), p.landings.begin(), p.landings.end());
        if (p.nineStrokeRule) s.closes.push_back({p.endX, p.endY});
    }
    return analysis;
}

std::string playedBy(const Analysis& a) {
    if (a.player == PlayerModel::Exact)
        return "Played by the exact robot (--player exact), which judges every distance and "
               "direction exactly: each hole " +
            std::to_string(SECONDS) +
            " times per handicap class, the clock standing at second 0, 1, ... 59.";
    return "Played by the person (--player person), who misjudges the yards, the aim and the "
           "putts a little more in each class and swings at whatever second the clock shows: "
           "each hole " +
        std::to_string(a.plays) +
        " times per handicap class, the errors and seconds from the tool's own seeded dice.";
}

std::string analysisTable(const Analysis& a) {
    std::ostringstream out;
    auto cell = [&](const char* format, auto... values) {
        char text[200];
        std::snprintf(text, sizeof text, format, values...);
        out << text;
    };
    int par = 0, yards = 0;
    for (const HoleSummary& h : a.holes) {
        par += h.par;
        yards += h.yards;
    }
    out << escaped(a.courseName) << ": " << counted(static_cast<long>(a.holes.size()), "hole")
        << ", par " << par << ", " << yards << " yards. " << playedBy(a) << "\n"
        << "Mean strokes against par; penalty strokes and holes closed by the nine-stroke rule,"
        << " of the " << a.plays << " plays.\n\n";
    out << "Hole  Par Yards";
    for (HandicapClass c : a.classes) cell(" | %c: vs par  pen  9s", 'A' + static_cast<int>(c));
    out << "\n";
    std::array<ClassSummary, 4> total{};
    std::array<double, 4> totalMean{};
    for (const HoleSummary& h : a.holes) {
        cell("%4d  %3d %5d", h.hole, h.par, h.yards);
        for (HandicapClass c : a.classes) {
            const auto i = static_cast<std::size_t>(c);
            const ClassSummary& s = h.byClass[i];
            cell(" | %+9.2f %4d %3d", s.meanOverPar(), s.penalties, s.nineStrokeRule);
            total[i].penalties += s.penalties;
            total[i].nineStrokeRule += s.nineStrokeRule;
            totalMean[i] += s.meanOverPar();
        }
        out << "\n";
    }
    cell("Total %3d %5d", par, yards);
    for (HandicapClass c : a.classes) {
        const auto i = static_cast<std::size_t>(c);
        cell(" | %+9.2f %4d %3d", totalMean[i], total[i].penalties, total[i].nineStrokeRule);
    }
    out << "\n";
    for (HandicapClass c : a.classes) {
        const auto i = static_cast<std::size_t>(c);
        int worst = a.plays + 1, worstHole = 0;
        for (const HoleSummary& h : a.holes) {
            const int finished = a.plays - h.byClass[i].nineStrokeRule;
            if (finished < worst) {
                worst = finished;
                worstHole = h.hole;
            }
        }
        if (worstHole == 0) continue;
        cell(
            "\nClass %c: every hole holed without the nine-stroke rule in at least %d of the %d"
            " plays (fewest on hole %d).",
            'A' + static_cast<int>(i), worst, a.plays, worstHole);
    }
    out << "\n";
    return out.str();
}

}  // namespace course
