/*
 * Works out from the screen's text which question is waiting, then looks up what the companion
 * says about it. questionOnScreen tries a line being typed first, then the message on row 1, then
 * the prompts of the text or graphics screen. The Question it returns selects the name, the keys,
 * the typing and the explanation; keys and explanation also read the game state, so that step
 * sizes and yards follow it. Prompts are found as plain substrings, so their wording here must
 * match the screen letter for letter.
 */
#include "companion/question.h"

#include <array>
#include <cmath>

#include "green/green.h"

namespace glen {

namespace {

bool shows(const std::string& row, std::string_view text) {
    return row.find(text) != std::string::npos;
}

// Each row is searched by itself, so a text broken over two rows is not found.
bool showsAnywhere(const con::ScreenReading& s, std::string_view text) {
    for (const std::string& row : s.rows)
        if (shows(row, text)) return true;
    return false;
}

// The prompts of the lines the game asks for, by the words that stand on or above the row the
// answer is typed in.
struct LinePrompt {
    std::string_view text;
    Question question;
};
// Rows are tried before entries, so the order here counts only when two of the texts stand on the
// same row.
constexpr std::array<LinePrompt, 9> LINE_PROMPTS = {{
    {"Want to Quit (Y/N)", Question::QuitGame},
    {"Save this Game", Question::SaveGame},
    {"FEET (.1 to 33)", Question::PuttFeet},
    {"for Beginner.", Question::Handicap},
    {"Enter your Handicap", Question::Handicap},
    {"Enter your NAME", Question::PlayerName},
    {"Enter Hole-Number to Start", Question::StartHole},
    {"Which is the LAST HOLE", Question::LastHole},
    {"Enter NEW Value", Question::ClubValueEntry},
}};

// The nearest prompt at or above the cursor: a question asked again ("Redo from start", a hole
// beyond the course) stands below the old one.
Question lineQuestion(const con::ScreenReading& s) {
    // The club table needs this climb: changeClubValues prints "Enter NEW Value" on row 3 and
    // takes its answers from row 5 down. With the cursor on row 8, rows 8 to 4 are passed before
    // row 3 matches.
    for (int row = s.cursorRow; row >= 1; --row)
        for (const LinePrompt& p : LINE_PROMPTS)
            if (shows(s.row(row), p.text)) return p.question;
    // A line input under an unknown prompt still waits for an answer, so it is not reported as
    // None.
    return Question::TypedLine;
}

// The first match wins, so the order ranks texts that stand on the screen together: with the drive
// question and its "press any key..." both showing, the result is DiskReady and not DataDrive.
Question textScreenQuestion(const con::ScreenReading& s) {
    if (showsAnywhere(s, "(Press <Enter> to Return)")) return Question::Help;
    // This is part of the bottom line that drawClubValues prints, so the two wordings must change
    // together. The line stays on the screen while new yards are typed, but questionOnScreen has
    // then already gone to lineQuestion.
    if (showsAnywhere(s, "<C>hange Values, <S>ave New Values")) return Question::ClubValues;
    // The drive's message stands on row 17, over any refusal that stood there.
    if (shows(s.row(17), "press any key...") || shows(s.row(17), "Data on Hard Drive"))
        return Question::DiskReady;
    if (showsAnywhere(s, "Which configuration are you using")) return Question::DataDrive;
    if (showsAnywhere(s, "Are you using a Tandy 1000")) return Question::Palette;
    return Question::None;
}

// The hole screen's prompts stand on rows 18 and 19 of the lower panel.
struct PanelPrompt {
    std::string_view text;
    Question question;
};
constexpr std::array<PanelPrompt, 6> PANEL_PROMPTS = {{
    {"Select Club:", Question::ClubType},
    {"Select WOOD:", Question::WoodNumber},
    {"Select IRON:", Question::IronNumber},
    {"Set Direction...", Question::Direction},
    {"How Hard..?", Question::Power},
    {"On the GREEN", Question::GreenArrival},
}};

Question graphicsScreenQuestion(const con::ScreenReading& s) {
    // The summary's first row may show the quit question answered with no.
    if (showsAnywhere(s, "To QUIT, press <Esc>ape")) return Question::Summary;
    // Tied to row 25, since so general a phrase could stand elsewhere on the screen.
    if (shows(s.row(25), "press any key")) return Question::ScoreCard;
    if (showsAnywhere(s, "Do you wish to review Club-Values")) return Question::ReviewClubs;
    if (showsAnywhere(s, "Continue a previous Game?")) return Question::ContinueGame;
    // Only row 18 is searched; one of these prompts on another row gives None.
    for (const PanelPrompt& p : PANEL_PROMPTS)
        if (shows(s.row(18), p.text)) return p.question;
    return Question::None;
}

AnswerKey key(std::string name, std::string label) { return {std::move(name), std::move(label)}; }

// Built at the first call and kept from then on; answerKeys copies the entries into its own list.
const std::vector<AnswerKey>& overlayKeys() {
    static const std::vector<AnswerKey> keys = {key("H", "Help"), key("C", "Card"),
                                                key("V", "Values")};
    return keys;
}

std::vector<AnswerKey> yesNo() { return {key("Y", "Y yes"), key("N", "N no")}; }

std::string whole(float value) { return trimmedNumberText(std::nearbyint(value)); }

// Takes the table index, not the number on the club: 0 to 4 are woods 1 to 5, 5 to 13 are irons 1
// to 9, then come the pitching and the sand wedge, in the order of CLUB_NAMES.
std::string clubYards(const GameState& g, int club) {
    return whole(g.clubYards[static_cast<std::size_t>(club)]);
}

}  // namespace

Question questionOnScreen(const GameState&, const con::ScreenReading& s) {
    // A line input is settled before the searches below, which could otherwise match an older text
    // left elsewhere on the screen.
    if (s.lineInput) return lineQuestion(s);
    // Row 1 is the message line: the error routine, the hole's end and the green's prompts.
    const std::string& top = s.row(1);
    // Row 1 is tested in both screen modes and ahead of their own searches, so its message wins
    // over a prompt still standing in the lower panel.
    if (shows(top, "<S>ave for restart or <E>nd")) return Question::ErrorChoice;
    if (shows(top, "<A>dvance")) return Question::HoleEnd;
    if (shows(top, "Set Direction and Press ENTER")) return Question::PuttDirection;
    if (shows(top, "<H>elp  <C>ard  <R>e-Direct")) return Question::PuttMenu;
    return s.mode == con::Mode::Text ? textScreenQuestion(s) : graphicsScreenQuestion(s);
}

// companionJson sends these names out, so a changed name changes the JSON. The switch has no
// default, which lets a compiler that checks enum switches point to a Question without a name; the
// last return serves values outside the enumeration.
std::string_view questionName(Question q) {
    switch (q) {
    case Question::None: return "none";
    case Question::Palette: return "palette";
    case Question::DataDrive: return "data-drive";
    case Question::DiskReady: return "disk-ready";
    case Question::Handicap: return "handicap";
    case Question::ContinueGame: return "continue";
    case Question::PlayerName: return "name";
    case Question::ReviewClubs: return "review-clubs";
    case Question::StartHole: return "start-hole";
    case Question::LastHole: return "last-hole";
    case Question::ClubType: return "club";
    case Question::WoodNumber: return "wood";
    case Question::IronNumber: return "iron";
    case Question::Direction: return "direction";
    case Question::Power: return "power";
    case Question::GreenArrival: return "on-the-green";
    case Question::PuttDirection: return "putt-direction";
    case Question::PuttFeet: return "putt-feet";
    case Question::PuttMenu: return "putt-menu";
    case Question::HoleEnd: return "advance";
    case Question::Summary: return "summary";
    case Question::ScoreCard: return "score-card";
    case Question::Help: return "help";
    case Question::ClubValues: return "club-values";
    case Question::ClubValueEntry: return "club-value";
    case Question::SaveGame: return "save";
    case Question::QuitGame: return "quit";
    case Question::ErrorChoice: return "error";
    case Question::TypedLine: return "line";
    }
    return "none";
}

// The result keeps the order of the add calls. The game state matters only to the two direction
// questions, through fineAim.
std::vector<AnswerKey> answerKeys(const GameState& g, Question q) {
    std::vector<AnswerKey> keys;
    // Takes its list by value, so a braced list, yesNo() and the shared overlayKeys() can all be
    // passed.
    auto add = [&](std::vector<AnswerKey> more) {
        keys.insert(keys.end(), more.begin(), more.end());
    };
    const AnswerKey reset = key("R", "Reset");
    switch (q) {
    case Question::None: break;
    case Question::Palette:
    case Question::ContinueGame:
    case Question::ReviewClubs: add(yesNo()); break;
    case Question::DataDrive:
        add({key("1", "1 drive A"), key("2", "2 drive B"), key("3", "3 hard drive C"),
             key("4", "4 hard drive D")});
        break;
    case Question::DiskReady:
    case Question::ScoreCard: add({key("Space", "any key")}); break;
    case Question::Handicap: add({key("B", "B Beginner"), key("Enter", "Enter")}); break;
    case Question::PlayerName:
    case Question::StartHole:
    case Question::LastHole:
    case Question::TypedLine: add({key("Enter", "Enter")}); break;
    case Question::ClubType:
        add({key("W", "Wood"), key("I", "Iron"), key("P", "Putter")});
        add(overlayKeys());
        add({key("Q", "Quit")});
        break;
    case Question::WoodNumber:
        // The digit is both the key and the number of the wood: 3 gives "Wood No. 3", whose yards
        // stand at index 2 of g.clubYards.
        for (int n = 1; n <= 5; ++n) add({key(std::to_string(n), "Wood No. " + std::to_string(n))});
        add({reset});
        add(overlayKeys());
        break;
    case Question::IronNumber:
        for (int n = 1; n <= 9; ++n) add({key(std::to_string(n), "Iron No. " + std::to_string(n))});
        add({key("P", "Pitching Wedge"), key("S", "Sand Wedge"), reset});
        add(overlayKeys());
        break;
    case Question::Direction:
    case Question::PuttDirection:
        // F is labelled with the steps it switches to: at fineAim 0 the turns are coarse, so it
        // offers "fine steps".
        add({key(",", "turn left"), key(".", "turn right"),
             key("F", g.fineAim == 0 ? "fine steps" : "coarse steps")});
        // "<" and ">" always turn by the coarse step, which only fine steps make worth a key.
        if (q == Question::Direction && g.fineAim == 1)
            add({key(">", "8 degrees left"), key("<", "8 degrees right")});
        add({key("Enter", "OK")});
        // A putt gets neither Reset nor the pair of coarse keys, so its list is always comma, full
        // stop, F, Enter, H, C, V.
        if (q == Question::Direction) add({reset});
        add(overlayKeys());
        break;
    case Question::Power:
        // 3 is labelled "3/10"; ten tenths has no single digit and is left to F.
        for (int n = 1; n <= 9; ++n) add({key(std::to_string(n), std::to_string(n) + "/10")});
        add({key("F", "Full"), reset});
        add(overlayKeys());
        break;
    case Question::GreenArrival:
        add({key("Space", "to the green")});
        add(overlayKeys());
        break;
    // The feet themselves are typed with the digits that typingFor asks for, so only the keys
    // beside them are listed.
    case Question::PuttFeet: add({key("Enter", "putt"), key("0", "0 escape")}); break;
    case Question::PuttMenu:
        add({key("R", "Re-Direct")});
        add(overlayKeys());
        break;
    case Question::HoleEnd: add({key("A", "Advance"), key("H", "Help"), key("C", "Card")}); break;
    case Question::Summary: add({key("Space", "score card"), key("Esc", "Esc quit")}); break;
    case Question::Help: add({key("Enter", "Return")}); break;
    case Question::ClubValues:
        add({key("C", "Change Values"), key("S", "Save New Values"), key("Enter", "Return")});
        break;
    case Question::ClubValueEntry: add({key("Enter", "pass")}); break;
    case Question::SaveGame:
    case Question::QuitGame:
        // Enter is added because these two questions are found only by lineQuestion, where the
        // answer is a typed line. The yes/no questions further up are found without a line input
        // and get yesNo() alone.
        add({key("Y", "Y yes"), key("N", "N no"), key("Enter", "Enter")});
        break;
    case Question::ErrorChoice: add({key("S", "Save for restart"), key("E", "End")}); break;
    }
    return keys;
}

// The questions named here are exactly those lineQuestion can return. A new line prompt with its
// own Question falls to the default, and so gets no keyboard, until it is added here.
Typing typingFor(Question q) {
    switch (q) {
    // The handicap can also be answered with B, which comes from answerKeys and not from the
    // digits.
    case Question::Handicap:
    case Question::StartHole:
    case Question::LastHole:
    case Question::PuttFeet:
    case Question::ClubValueEntry: return Typing::Digits;
    case Question::PlayerName:
    case Question::SaveGame:
    case Question::QuitGame:
    case Question::TypedLine: return Typing::Letters;
    default: return Typing::None;
    }
}

// The list is empty for None and TypedLine, so a caller cannot count on a first line.
std::vector<std::string> questionLines(const GameState& g, Question q) {
    switch (q) {
    case Question::None: return {};
    case Question::Palette:
        return {
            "The colours of the screen: Y for a Tandy 1000's, N for those of any other "
            "computer."};
    case Question::DataDrive:
        return {
            "Where the course is: its disk in drive A or B, or on hard drive C or D. The "
            "course and its holes are read from there, and a game is stored there."};
    case Question::DiskReady: return {"Any key reads the course from the data drive."};
    case Question::Handicap:
        return {
            "Your handicap, 1 or more, or B for a beginner (16). The lower it is, the fewer "
            "seconds of the clock spoil a stroke."};
    case Question::ContinueGame:
        return {"Y takes up the game stored on the data drive; N starts a new one."};
    case Question::PlayerName: return {"Your name for the panel and the card, up to 8 letters."};
    case Question::ReviewClubs:
        return {"Y shows the yards each club carries at full power, and lets you change them."};
    case Question::StartHole:
    case Question::LastHole:
        // The choice between the two literals is a plain character pointer, so it is made a string
        // before + can join the rest. The upper bound is the hole count read from the course file.
        return {std::string(q == Question::StartHole ? "The first" : "The last") +
                " hole to play, 1 to " + whole(g.courseHoleCount) + "."};
    case Question::ClubType:
        return {"W a wood (the longest clubs), I an iron or a wedge, P the putter."};
    case Question::WoodNumber:
        return {"Full-power yards: No. 1 " + clubYards(g, 0) + ", No. 2 " + clubYards(g, 1) +
                ", No. 3 " + clubYards(g, 2) + ", No. 4 " + clubYards(g, 3) + ", No. 5 " +
                clubYards(g, 4) + "."};
    case Question::IronNumber:
        // Iron n stands at index n + 4, so No. 1 is 5 and No. 9 is 13; the wedges follow at 14 and
        // 15.
        return {"Full-power yards: No. 1 " + clubYards(g, 5) + " down to No. 9 " +
                    clubYards(g, 13) + ".",
                "Pitching Wedge " + clubYards(g, 14) + ", Sand Wedge " + clubYards(g, 15) + "."};
    case Question::Direction:
    case Question::PuttDirection:
        return {
            "The figure on the top row is the direction in degrees: 90 straight up, 0 left, "
            "180 right, -90 down.",
            std::string(g.fineAim == 0 ? "Each turn is 8 degrees" : "Each turn is 1 degree") +
                "; F switches fine and coarse steps; Enter sets the direction."};
    case Question::Power:
        return {
            "1 to 9 hits that many tenths of the club's yards, F the full yards. The "
            "clock's seconds may shorten or turn a stroke."};
    case Question::GreenArrival:
        return {"On the green: Space shows its close-up, the hole in the middle."};
    case Question::PuttFeet: {
        // The README's rule of thumb, and the feet for the distance behind the panel's figure.
        std::vector<std::string> lines = {
            "A putt needs about " + trimmedNumberText(PUTT_RULE_OF_THUMB) +
                " times the feet shown: aimed at the hole, it stops near enough that the next "
                "putt is given. The ball must stop in the hole: rolling over it is not holed.",
            "With 0 or 1 foot shown the putt is given, whatever length is typed (not 0)."};
        // Closer than the limit the putt is given, so there is no length to advise.
        if (g.distanceToPin >= CONCEDE_LIMIT) {
            const PuttAdvice advice =
                puttAdvice(static_cast<float>(g.distanceToPin) * FEET_DIVISOR);
            // The needed feet are rounded to one decimal by way of their tenths: 7.42 becomes
            // 74.2, then 74, then "7.4".
            lines.push_back("FTP " + trimmedNumberText(advice.shown) + ": about " +
                            trimmedNumberText(std::nearbyint(advice.needed * 10) / 10) +
                            " feet reach the hole.");
        }
        return lines;
    }
    case Question::PuttMenu: return {"No stroke was played. R aims again."};
    case Question::HoleEnd: return {"The hole is over: A goes on to the next."};
    case Question::Summary: return {"Space shows the score card; Esc asks whether to quit."};
    case Question::ScoreCard: return {"Any key goes back."};
    case Question::Help: return {"Enter goes back to the game."};
    case Question::ClubValues:
        return {"C changes the yards, S stores them for the next games, Enter goes back."};
    case Question::ClubValueEntry: return {"The club's new yards, or Enter alone to keep them."};
    // Whatever is answered here, offerSaveAndQuit goes on to confirmQuit.
    case Question::SaveGame:
        return {"Y and Enter store the game on the data drive, to continue it later."};
    case Question::QuitGame: return {"Y and Enter end the game; anything else goes back to it."};
    case Question::ErrorChoice:
        return {"The game cannot go on after this error: S stores it to continue later, E ends."};
    case Question::TypedLine: return {};
    }
    return {};
}

}  // namespace glen
