/*
 * Converts rounds between memory and two text forms: a tab-separated table and recordings of a
 * run's keys. Parsing the table sorts lines into rows and damaged lines, and writing it puts both
 * back, so a rewrite does not lose a line that could not be read. The ranking and the listing work
 * on the parsed table. A recording is one or more parts in a row, each a marked header followed by
 * the raw keys; recordingPartText writes one part and parseRecording reads them all, throwing at
 * the first damage. Checksums tie these together, and base64 carries file contents inside header
 * lines.
 */
#include "platform/run/rounds.h"

#include "platform/error.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numeric>
#include <sstream>
#include <stdexcept>
#include <tuple>

namespace con {
namespace {

// The column order here is the one rowText writes and parseRow indexes by number, so the three
// must change together. The text must also equal a table's first line exactly for that line to be
// skipped.
constexpr std::string_view HEADER =
    "round\tdate\ttime\tplayer\tcourse\thandicap\tclass\tfirst hole\tholes\tstrokes\ttotal\t"
    "par\tagainst par\tstate\tsaved game\trecording";
// A row with any other number of columns is treated as damaged, so a new column would turn every
// older row into a damaged one.
constexpr std::size_t FIELDS = 16;

// Empty parts are kept and at least one part comes back: "a", tab, tab, "b" gives three parts, the
// middle one empty. Columns therefore keep their positions, and callers may use the first part
// without checking.
std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        parts.emplace_back(text.substr(start, at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

// A whole number of at most six digits, with an optional sign; nullopt for anything else.
std::optional<int> smallNumber(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        i = 1;
    }
    // Refuses empty text and a lone sign. The limit of six digits keeps the value within 999999,
    // so the int cannot overflow.
    if (i == text.size() || text.size() - i > 6) return std::nullopt;
    int n = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        n = n * 10 + (text[i] - '0');
    }
    return negative ? -n : n;
}

// Empty text is an empty list and no error, which is how a round without strokes reads back. A
// doubled space leaves an empty item, and that makes the whole list invalid.
std::optional<std::vector<int>> numberList(std::string_view text) {
    std::vector<int> numbers;
    if (text.empty()) return numbers;
    for (const std::string& item : split(text, ' ')) {
        std::optional<int> n = smallNumber(item);
        if (!n || *n < 0) return std::nullopt;
        numbers.push_back(*n);
    }
    return numbers;
}

std::string joined(const std::vector<int>& numbers) {
    std::string text;
    for (int n : numbers) text += (text.empty() ? "" : " ") + std::to_string(n);
    return text;
}

// A table's field never holds a tab or a line end: the player's name is the game's to choose.
std::string field(std::string text) {
    // Left in, a tab would shift the columns and a line end would split the row, and parseRow
    // would refuse what was just written.
    for (char& c : text)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return text;
}

// Only positive numbers get a sign: 3 gives "+3", 0 gives "0" and -2 gives "-2".
std::string signedText(int n) { return n > 0 ? "+" + std::to_string(n) : std::to_string(n); }

// Reads one line back into a row, or gives nullopt, which makes parseRoundTable file the line as
// damaged. The against-par column is not read, since it is worked out again from strokes and par.
std::optional<RoundRow> parseRow(std::string_view line) {
    const std::vector<std::string> f = split(line, '\t');
    if (f.size() != FIELDS) return std::nullopt;
    RoundRow r;
    const std::optional<int> number = smallNumber(f[0]), first = smallNumber(f[7]),
                             holes = smallNumber(f[8]);
    const std::optional<std::vector<int>> strokes = numberList(f[9]);
    const std::optional<std::vector<int>> par = numberList(f[11]);
    // The holes column must agree with both lists: 9 needs nine strokes and nine pars. A recording
    // name may hold no slash and may not start with a dot, because it is joined to the recordings
    // folder to form a path.
    if (!number || *number < 1 || !first || !holes || !strokes || !par ||
        strokes->size() != static_cast<std::size_t>(*holes) || par->size() != strokes->size() ||
        f[6].size() != 1 || (f[13] != "finished" && f[13] != "stored") || f[15].empty() ||
        f[15].find('/') != std::string::npos || f[15][0] == '.')
        return std::nullopt;
    r.number = *number;
    r.date = f[1];
    r.time = f[2];
    r.player = f[3];
    r.course = f[4];
    r.handicap = f[5];
    r.handicapClass = f[6][0];
    r.firstHole = *first;
    // An unreadable total does not spoil the row; strokesTotal then keeps its default.
    if (const std::optional<int> total = smallNumber(f[10])) r.strokesTotal = *total;
    r.strokes = *strokes;
    r.par = *par;
    r.finished = f[13] == "finished";
    r.saved = f[14];
    r.recording = f[15];
    return r;
}

std::string rowText(const RoundRow& r) {
    const std::vector<std::string> f = {std::to_string(r.number),
                                        field(r.date),
                                        field(r.time),
                                        field(r.player),
                                        field(r.course),
                                        field(r.handicap),
                                        std::string(1, r.handicapClass),
                                        std::to_string(r.firstHole),
                                        std::to_string(r.strokes.size()),
                                        joined(r.strokes),
                                        std::to_string(r.total()),
                                        joined(r.par),
                                        signedText(r.againstPar()),
                                        r.finished ? "finished" : "stored",
                                        field(r.saved),
                                        field(r.recording)};
    std::string line;
    // The empty test finds the first field only because that field is the round number and never
    // empty. An empty first field would lose its tab and shift the columns.
    for (const std::string& s : f) line += (line.empty() ? "" : "\t") + s;
    return line;
}

}  // namespace

// This is the 64-bit FNV-1a hash. Its results are stored in tables and recordings and compared as
// text, so any change here would stop existing recordings from parsing and stored rounds from
// being found again.
std::string checksumText(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (char c : bytes) {
        // Through unsigned char, since a negative char would be widened with ones and change the
        // upper bits as well.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    // Sixteen digits and the terminator; leading zeros are written, so the length is the same for
    // every input.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

int RoundRow::total() const {
    // A total of zero or more that was given wins over the sum of the strokes; a negative one
    // means add them up.
    return strokesTotal >= 0 ? strokesTotal : std::accumulate(strokes.begin(), strokes.end(), 0);
}
int RoundRow::parTotal() const { return std::accumulate(par.begin(), par.end(), 0); }

RoundTable parseRoundTable(std::string_view text) {
    RoundTable table;
    // Counts every line from 1, the header and blank lines too, so a damaged line's number matches
    // what an editor shows.
    int number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line may lack its line end.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Only the first line can be the header. The same text further down goes to parseRow and
        // ends among the damaged lines, as "round" is no number.
        if (number == 1 && line == HEADER) continue;
        if (line.empty()) continue;
        if (std::optional<RoundRow> row = parseRow(line))
            table.rows.push_back(std::move(*row));
        else
            table.damaged.push_back({number, std::string(line)});
    }
    return table;
}

// Damaged lines are written back with their text as it was, but after all the rows, so their place
// and number can change. Blank lines are gone, since parsing does not keep them.
std::string roundTableText(const RoundTable& table) {
    std::string text = std::string(HEADER) + "\n";
    for (const RoundRow& r : table.rows) text += rowText(r) + "\n";
    for (const RoundTable::Damaged& d : table.damaged) text += d.text + "\n";
    return text;
}

// One more than the highest number, not the count of rows: rows 1, 2 and 5 give 6, and a table
// without rows gives 1.
int nextRoundNumber(const RoundTable& table) {
    int n = 0;
    for (const RoundRow& r : table.rows) n = std::max(n, r.number);
    return n + 1;
}

// Marks the best finished round for each course and number of holes. The answer has one entry per
// row, in the order of the rows.
std::vector<bool> bestRounds(const RoundTable& table) {
    std::map<std::tuple<std::string, std::size_t>, std::size_t> best;
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        const RoundRow& r = table.rows[i];
        if (!r.finished || r.strokes.empty()) continue;
        // Nine holes and eighteen on the same course are ranked apart, since their scores do not
        // compare.
        auto key = std::make_tuple(r.course, r.strokes.size());
        auto found = best.find(key);
        if (found == best.end()) {
            best[key] = i;
            continue;
        }
        const RoundRow& b = table.rows[found->second];
        // The lowest score against par wins and a tie goes to the lower number: with +2 in rounds
        // 3 and 7, round 3 keeps the mark wherever the rows stand.
        if (r.againstPar() < b.againstPar() ||
            (r.againstPar() == b.againstPar() && r.number < b.number))
            found->second = i;
    }
    std::vector<bool> marks(table.rows.size(), false);
    for (const auto& entry : best) marks[entry.second] = true;
    return marks;
}

// The entries point into the table's rows, so the table must outlive them and must not gain or
// lose rows meanwhile.
std::vector<ListedRound> listedRounds(const RoundTable& table) {
    const std::vector<bool> best = bestRounds(table);
    std::vector<std::size_t> order(table.rows.size());
    std::iota(order.begin(), order.end(), 0);
    // Indexes are sorted instead of rows, so each still finds its mark in best. Newest means the
    // highest number; dates are not compared.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return table.rows[a].number > table.rows[b].number;
    });
    std::vector<ListedRound> listed;
    for (std::size_t i : order) {
        const RoundRow& r = table.rows[i];
        // The holes text counts both ends: first hole 10 with nine strokes gives 10 + 9 - 1 = 18,
        // so "10-18".
        listed.push_back(
            {&r, best[i],
             r.strokes.empty() ? "-"
                               : std::to_string(r.firstHole) + "-" +
                     std::to_string(r.firstHole + static_cast<int>(r.strokes.size()) - 1)});
    }
    return listed;
}

std::string roundListing(const RoundTable& table, const std::string& folder) {
    std::ostringstream out;
    // Reported before the check for an empty table, so a table with nothing but damaged lines
    // still says so.
    for (const RoundTable::Damaged& d : table.damaged)
        out << "line " << d.line << " of " << folder << "/" << ROUNDS_TABLE
            << " is damaged and left out\n";
    if (table.rows.empty()) {
        out << "No rounds kept yet in " << folder << ".\n";
        return out.str();
    }
    out << "Rounds kept in " << folder << ", newest first (* the best on its course over "
        << "that many holes):\n";
    char line[256];
    // The widths here repeat those of the row format below; change both together or the columns no
    // longer line up.
    std::snprintf(line, sizeof line, "%4s  %-10s %-5s  %-12s %-12s %4s %2s %5s %5s %3s %4s  %s\n",
                  "No.", "Date", "Time", "Player", "Course", "Hcp", "Cl", "Holes", "Score", "Par",
                  "+/-", "");
    out << line;
    for (const ListedRound& listed : listedRounds(table)) {
        const RoundRow& r = *listed.row;
        // [mend: rounds-listing-printable] The table is a file anyone can edit: its texts reach
        // the terminal with control bytes written as \xNN, never as commands to it.
        const std::string date = printableText(r.date), time = printableText(r.time),
                          player = printableText(r.player), course = printableText(r.course),
                          handicap = printableText(r.handicap);
        // A single character does not go through printableText, so anything outside A to D is
        // shown as a question mark.
        const char handicapClass =
            r.handicapClass >= 'A' && r.handicapClass <= 'D' ? r.handicapClass : '?';
        std::snprintf(line, sizeof line,
                      "%4d  %-10s %-5s  %-12s %-12s %4s %2c %5s %5d %3d %4s  %s\n", r.number,
                      date.c_str(), time.c_str(), player.c_str(), course.c_str(), handicap.c_str(),
                      handicapClass, listed.holes.c_str(), r.total(), r.parTotal(),
                      signedText(r.againstPar()).c_str(),
                      listed.best ? "*" : (r.finished ? "" : "stored, to be continued"));
        out << line;
    }
    return out.str();
}

// ---- Recordings -----------------------------------------------------------------------------

namespace {

constexpr std::string_view COMMENT = "{# ";

// Header values are one line each and never hold a brace's end: a course or file name that
// would is written escaped (%7D), as are "%", tabs and line ends.
std::string headerValue(std::string_view text) {
    std::string out;
    for (char c : text) {
        // Unsigned, so that bytes above 127 do not count as below 32; they pass through unescaped.
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '}' || c == '%' || c == '{' || u < 32 || u == 127) {
            // A percent sign, two hex digits and the terminator: a closing brace becomes "%7D".
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", u);
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

// Undoes headerValue. A percent sign without two characters after it is kept as it stands.
std::string headerText(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const std::string hex(text.substr(i + 1, 2));
            char* end = nullptr;
            const long value = std::strtol(hex.c_str(), &end, 16);
            // Both characters must have been used up as a number; "%7G" stops after the 7 and is
            // copied unchanged.
            if (end == hex.c_str() + 2) {
                out += static_cast<char>(value);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Never returns, which parseRecording relies on: it uses optional values right after the check
// that calls this.
[[noreturn]] void damaged(const std::string& why) {
    throw std::runtime_error("the recording is damaged: " + why);
}

}  // namespace

// Writes one part that can simply be appended to earlier ones. The keys line has to be the last of
// the header, because the parser takes what follows it as keys.
std::string recordingPartText(const RecordingPart& part) {
    std::string text = std::string(PART_MARK) + "\n";
    text += "{# course " + headerValue(part.course) + "}\n";
    // Gives a line such as "{# folders a=0 b=1 c=0 d=1 home=1}", where equal numbers mean the same
    // folder.
    text += "{# folders";
    for (int i = 0; i < 4; ++i)
        text += " " + std::string(1, static_cast<char>('a' + i)) + "=" +
            std::to_string(part.driveFolder[i]);
    text += " home=" + std::to_string(part.homeFolder) + "}\n";
    // Course files are listed by checksum only, while start files carry their contents. Names come
    // last on the line because they may hold spaces.
    for (const RecordedFile& f : part.courseFiles)
        text += "{# file " + std::to_string(f.folder) + " " + f.checksum + " " +
            headerValue(f.name) + "}\n";
    for (const RecordedFile& f : part.startFiles)
        text += "{# start " + std::to_string(f.folder) + " " + base64Encode(f.bytes, false) + " " +
            headerValue(f.name) + "}\n";
    // The keys' length and checksum: a recording cut short, or changed by hand, says so.
    text += "{# keys " + std::to_string(part.keys.size()) + " " + checksumText(part.keys) + "}\n";
    // No line end is added: the length in the header must match exactly, and the next part's mark
    // begins directly after the last key.
    text += part.keys;
    return text;
}

// Reads all parts in order and throws std::runtime_error at the first fault, so a caller never
// gets half a recording.
std::vector<RecordingPart> parseRecording(std::string_view text) {
    std::vector<RecordingPart> parts;
    std::size_t at = text.find(PART_MARK);
    if (at != 0) throw std::runtime_error("this is not a recording of a kept round");
    while (at != std::string_view::npos) {
        RecordingPart part;
        std::size_t pos = at + PART_MARK.size();
        // One line end after the mark is skipped, with or without a carriage return.
        if (pos < text.size() && text[pos] == '\r') ++pos;
        if (pos < text.size() && text[pos] == '\n') ++pos;
        bool haveKeys = false;
        // The header: one {# ...} line each, up to the keys line.
        while (!haveKeys) {
            const std::size_t end = text.find('\n', pos);
            if (end == std::string_view::npos) damaged("it ends inside a header (cut short?)");
            std::string_view line = text.substr(pos, end - pos);
            pos = end + 1;
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            // An accepted line has at least the prefix and a brace, four characters, so the length
            // subtracted below cannot wrap around.
            if (line.substr(0, COMMENT.size()) != COMMENT || line.back() != '}')
                damaged("a header line is not one: \"" + quotedText(line) + "\"");
            const std::vector<std::string> words =
                split(line.substr(COMMENT.size(), line.size() - COMMENT.size() - 1), ' ');
            const std::string& kind = words[0];
            if (kind == "course" && words.size() >= 2) {
                // Cut from the line itself: 7 skips "course " and 8 also drops the brace. For "{#
                // course Old Oak}", 18 characters long, that starts at 10 and takes 18 - 3 - 8 =
                // 7.
                std::string name(line.substr(COMMENT.size() + 7, line.size() - COMMENT.size() - 8));
                part.course = headerText(name);
            } else if (kind == "folders" && words.size() == 6) {
                // The order decides: the first four numbers are the drives, the fifth is home.
                // Numbers run from 0 to 4, as five places can name at most five folders.
                for (int i = 0; i < 5; ++i) {
                    const std::string& w = words[static_cast<std::size_t>(i) + 1];
                    const std::size_t eq = w.find('=');
                    std::optional<int> n =
                        eq == std::string::npos ? std::nullopt : smallNumber(w.substr(eq + 1));
                    if (!n || *n < 0 || *n > 4) damaged("its folders line");
                    (i < 4 ? part.driveFolder[i] : part.homeFolder) = *n;
                }
            } else if ((kind == "file" || kind == "start") && words.size() >= 4) {
                RecordedFile f;
                std::optional<int> folder = smallNumber(words[1]);
                if (!folder || *folder < 0 || *folder > 4) damaged("a file's folder");
                f.folder = *folder;
                std::string rest;
                // The name was split at its spaces, so it is put together again from the fourth
                // word on; empty words bring back doubled spaces.
                for (std::size_t i = 3; i < words.size(); ++i)
                    rest += (i > 3 ? " " : "") + words[i];
                f.name = headerText(rest);
                // Tested after the escapes are undone, so a slash or leading dot written as an
                // escape is refused too.
                if (f.name.empty() || f.name.find('/') != std::string::npos || f.name[0] == '.')
                    damaged("a file's name");
                if (kind == "file") {
                    f.checksum = words[2];
                    part.courseFiles.push_back(f);
                } else {
                    // An empty file leaves two spaces in a row, hence an empty third word, which
                    // decodes to empty contents.
                    std::optional<std::string> bytes = base64Decode(words[2]);
                    if (!bytes) damaged("the contents of " + f.name);
                    f.bytes = *bytes;
                    f.checksum = checksumText(f.bytes);
                    part.startFiles.push_back(f);
                }
            } else if (kind == "keys" && words.size() == 3) {
                std::size_t length = 0;
                // Read by hand because smallNumber stops at six digits. The bound is tested before
                // each multiplication, so the length stays near a thousand million at most and
                // cannot overflow.
                for (char c : words[1]) {
                    if (c < '0' || c > '9' || length > 100'000'000) damaged("its keys line");
                    length = length * 10 + static_cast<std::size_t>(c - '0');
                }
                if (words[1].empty()) damaged("its keys line");
                if (pos + length > text.size())
                    throw std::runtime_error(
                        "the recording is cut short: its keys end before they are all there");
                part.keys = std::string(text.substr(pos, length));
                // The length finds missing keys; the checksum finds keys changed without changing
                // their number.
                if (checksumText(part.keys) != words[2])
                    damaged("its keys are not the keys it was written with");
                // The keys are skipped by length and not searched, so they may contain line ends,
                // braces or even the mark.
                pos += length;
                haveKeys = true;
            } else {
                damaged("an unknown header line \"" + quotedText(line) + "\"");
            }
        }
        parts.push_back(std::move(part));
        // A recording ends exactly after a part's keys; anything else there must be the next
        // part's mark.
        if (pos == text.size()) break;
        if (text.substr(pos, PART_MARK.size()) != PART_MARK)
            damaged("something follows the keys of part " + std::to_string(parts.size()));
        at = pos;
    }
    return parts;
}

// ---- Base64 ---------------------------------------------------------------------------------

std::string base64Encode(std::string_view bytes, bool url) {
    // The two alphabets differ only in their last two characters, and the url form also leaves out
    // the padding.
    const char* alphabet = url ? "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"
                               : "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Written as i + 2 because size() - 2 would wrap around for fewer than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned n = static_cast<unsigned char>(bytes[i]) << 16 |
            static_cast<unsigned char>(bytes[i + 1]) << 8 |
            static_cast<unsigned char>(bytes[i + 2]);
        out += alphabet[n >> 18 & 63];
        out += alphabet[n >> 12 & 63];
        out += alphabet[n >> 6 & 63];
        out += alphabet[n & 63];
    }
    const std::size_t left = bytes.size() - i;
    if (left > 0) {
        // One or two bytes remain and the missing ones count as zero bits. The single byte "M",
        // 77, gives the values 19 and 16, so "TQ" and, outside the url form, "==".
        unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
        if (left == 2) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += alphabet[n >> 18 & 63];
        out += alphabet[n >> 12 & 63];
        if (left == 2) out += alphabet[n >> 6 & 63];
        if (!url) out += left == 2 ? "=" : "==";
    }
    return out;
}

// Either alphabet, padded or not.
std::optional<std::string> base64Decode(std::string_view text) {
    while (!text.empty() && text.back() == '=') text.remove_suffix(1);
    std::string out;
    unsigned n = 0;
    int bits = 0;
    for (char c : text) {
        int v;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+' || c == '-')
            v = 62;
        else if (c == '/' || c == '_')
            v = 63;
        else
            return std::nullopt;
        // The mask drops bits already written out; at most 13 are needed at a time.
        n = (n << 6 | static_cast<unsigned>(v)) & 0xFFFFFF;
        bits += 6;
        // A byte is complete as soon as eight bits are there. For "TQ" twelve bits hold 1232;
        // shifted right by 4 that is 77, "M", and the four left over are dropped.
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>(n >> bits & 0xFF);
        }
    }
    if (bits >= 6) return std::nullopt;  // one character alone is no byte
    return out;
}

}  // namespace con
