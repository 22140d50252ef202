// The player's kept rounds: the table of rounds (rounds.tsv), the recordings that replay them
// (rounds/round-N.keys), and a recording as a link's fragment.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace con {

inline constexpr const char* ROUNDS_TABLE = "rounds.tsv";
inline constexpr const char* ROUNDS_FOLDER = "rounds";

// 64-bit FNV-1a of the bytes, as 16 hex digits: tells a course file from a changed one.
std::string checksumText(std::string_view bytes);

// One round of the table. Strokes and par are per hole finished, from firstHole on.
struct RoundRow {
    int number = 0;
    std::string date, time;  // YYYY-MM-DD, HH:MM
    std::string player, course;
    std::string handicap;  // as the game shows it: "10", "5.5"
    char handicapClass = 'A';
    int firstHole = 0;
    std::vector<int> strokes, par;
    // The game's own count; -1 (a table from before it was kept): the holes' sum.
    int strokesTotal = -1;
    bool finished = false;  // at the summary; else stored to be continued
    std::string saved;      // a stored round: the checksum of the saved game it left
    std::string recording;  // the recording's file in the rounds folder

    int total() const;
    int parTotal() const;
    int againstPar() const { return total() - parTotal(); }
};

// The table's text as read: its rounds, and every line that is not one, kept as it stands so
// that writing the table again loses nothing.
struct RoundTable {
    std::vector<RoundRow> rows;
    struct Damaged {
        int line;  // from 1
        std::string text;
    };
    std::vector<Damaged> damaged;
};

RoundTable parseRoundTable(std::string_view text);
// The header, the rounds, then the damaged lines as they were.
std::string roundTableText(const RoundTable& table);
int nextRoundNumber(const RoundTable& table);

// The listing of --rounds: newest first, the best round of each course over each number of
// holes marked, a damaged line named.
std::string roundListing(const RoundTable& table, const std::string& folder);
// Whether row i is the best finished round of its course over its number of holes (the lowest
// score against par; of equals, the first played).
std::vector<bool> bestRounds(const RoundTable& table);
// The rounds in the listing's order (newest first), each with its mark and its holes as shown
// ("1-18", "-" for none): what --rounds prints and the browser page's panel shows.
struct ListedRound {
    const RoundRow* row;
    bool best;
    std::string holes;
};
std::vector<ListedRound> listedRounds(const RoundTable& table);

// ---- Recordings -----------------------------------------------------------------------------
// A recording is one part a run: a header of {# ...} lines, then the run's key script. A round
// stored and continued has the parts of both runs, in order.
inline constexpr std::string_view PART_MARK = "{# glenbrassie round part}";

struct RecordedFile {
    int folder = 0;    // which of the run's folders it was read from
    std::string name;  // its name there
    std::string checksum;
    std::string bytes;  // a player's own file: its contents as the run found them
};

struct RecordingPart {
    std::string course;
    // The run's drives a-d and home folder, each by the number of its folder (drives that were
    // one folder share a number).
    int driveFolder[4] = {0, 0, 0, 0};
    int homeFolder = 0;
    std::vector<RecordedFile> courseFiles;  // checked against the course where it is watched
    std::vector<RecordedFile> startFiles;   // the player's files as the run found them
    std::string keys;                       // the key script
};

std::string recordingPartText(const RecordingPart& part);
// The parts of a recording; throws std::runtime_error saying plainly what is wrong (not a
// recording, cut short, damaged).
std::vector<RecordingPart> parseRecording(std::string_view text);

// ---- Links ----------------------------------------------------------------------------------
// The recording compressed (raw deflate) in base64url, for an address's fragment "#watch=...".
std::string recordingToFragment(std::string_view recording);
// The recording again; nullopt when the fragment is broken.
std::optional<std::string> recordingFromFragment(std::string_view fragment);

std::string base64Encode(std::string_view bytes, bool url);
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace con
