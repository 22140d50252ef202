/*
 * Joins what the game reports about its round with what a run's files held, and writes both as a
 * recording and a table row. The game's reports go to the one installed listener; a RoundKeeper
 * there stores the latest facts. Meanwhile FileWatch, installed over the file layer, notes first
 * reads and finished writes. RoundKeeper::keep then builds one recording part from these, finds or
 * adds the round's row, and writes the recording before the table. Its own reads and writes go
 * through the same file layer, so an installed watch sees them too.
 */
#include "platform/run/round_keeper.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/run/rounds.h"

namespace con {
namespace {

// The one listener of the whole program, not owned. While it is null the game's reports are
// dropped.
RoundListener* listening = nullptr;

std::string lower(std::string_view text) {
    std::string s(text);
    // The cast matters: std::tolower is undefined for negative values, which a plain char above
    // 127 can be.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string baseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string parentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // A bare file name gives ".", the same text keep uses for a drive that is not set, so the two
    // match there.
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// MM-DD-YYYY to YYYY-MM-DD, HH:MM:SS to HH:MM: the table sorts and reads as a spreadsheet's.
std::string isoDate(const std::string& date) {
    // Text of any other length passes unchanged, so the substr calls below stay inside the string.
    if (date.size() != 10) return date;
    return date.substr(6, 4) + "-" + date.substr(0, 2) + "-" + date.substr(3, 2);
}

}  // namespace

void noteRound(const RoundFacts& facts) {
    if (listening) listening->roundNoted(facts);
}

void noteHoleStarted(int hole) {
    if (listening) listening->holeStarted(hole);
}

// The former listener is remembered and put back at the end, so scopes may nest but must end in
// reverse order.
RoundListenerScope::RoundListenerScope(RoundListener* listener) : previous_(listening) {
    listening = listener;
}
RoundListenerScope::~RoundListenerScope() { listening = previous_; }

bool isPlayerFileName(std::string_view name) {
    const std::string n = lower(name);
    return n == "continue.gme" || n == "distance.clb" || n == "hold.dat";
}

// ---- FileWatch ------------------------------------------------------------------------------

FileWatch::FileWatch() : inner_(&io::fileSystem()) { io::setFileSystem(this); }
FileWatch::~FileWatch() { io::setFileSystem(inner_); }

int FileWatch::readFile(const std::string& path, std::string& data) {
    const int e = inner_->readFile(path, data);
    // Only the first successful read counts. Later reads, which may see the run's own changes,
    // leave the stored bytes alone.
    if (e == 0 && !seen_.count(path)) seen_[path] = {true, data};
    return e;
}

// writePlayerFile finishes each write with a rename, so a completed write is noticed here under
// its final name.
int FileWatch::renameFile(const std::string& from, const std::string& to) {
    const int e = inner_->renameFile(from, to);
    if (e == 0) {
        seen_.try_emplace(to);  // a file written before it is read is no starting state
        written_.push_back(to);
    }
    return e;
}

// ---- Files of the player's folder ----------------------------------------------------------

bool readPlayerFile(const std::string& path, std::string& data) {
    // Cleared first, so a missing file gives true with empty data.
    data.clear();
    bool found = false;
    if (io::fileSystem().lookUp(path, found) != 0) return false;
    if (!found) return true;
    return io::fileSystem().readFile(path, data) == 0;
}

std::string writePlayerFile(const std::string& path, const std::string& data) {
    io::FileSystem& fs = io::fileSystem();
    const std::string folder = parentOf(path);
    std::string temporary;
    int descriptor = -1;
    // From here e holds the first error, and each later step runs only while it is 0.
    int e = fs.createTemporary(folder, baseName(path), temporary, descriptor);
    if (e == 0) e = fs.writeAll(descriptor, data);
    if (e == 0) e = fs.syncFile(descriptor);
    // An opened descriptor is closed even after a failed write; a close error counts only when
    // nothing failed before it.
    if (descriptor >= 0) {
        const int closed = fs.closeFile(descriptor);
        if (e == 0) e = closed;
    }
    if (e == 0) e = fs.renameFile(temporary, path);
    if (e != 0) {
        // Covers a failed rename too, so the temporary does not stay behind.
        if (!temporary.empty()) fs.removeFile(temporary);
        return "cannot write " + path + ": " + std::strerror(e);
    }
    fs.syncFolder(folder);
    return "";
}

// ---- Keeping --------------------------------------------------------------------------------

std::string RoundKeeper::keep(const Console& console, const FileWatch& watch,
                              const std::string& date, const std::string& time) {
    // No round was noted, so there is nothing to write and that counts as success.
    if (!facts_) return "";
    const RoundFacts& facts = *facts_;

    // The run's folders, numbered in the order a, b, c, d, home; drives that are one folder
    // share a number, so that a replay finds the saved game where the run left it.
    RecordingPart part;
    part.course = facts.course;
    part.keys = keys_->str();
    std::vector<std::string> folders;
    // Gives a folder its index, adding it when new. Drives X, Y, X, Y with home Y become 0, 1, 0,
    // 1 and 1. Five different folders reach 4, the highest number parseRecording accepts.
    auto number = [&folders](const std::string& folder) {
        const auto at = std::find(folders.begin(), folders.end(), folder);
        if (at != folders.end()) return static_cast<int>(at - folders.begin());
        folders.push_back(folder);
        return static_cast<int>(folders.size()) - 1;
    };
    for (int i = 0; i < 4; ++i) {
        const auto drive = console.drives.find(static_cast<char>('a' + i));
        part.driveFolder[i] = number(drive == console.drives.end() ? "." : drive->second);
    }
    part.homeFolder = number(console.homeFolder);

    std::string continuedFrom;  // the checksum of the saved game the run took up
    for (const auto& [path, seen] : watch.seen()) {
        // The run wrote this file before reading it, so its bytes say nothing about the start.
        if (!seen.readFirst) continue;
        const auto folder = std::find(folders.begin(), folders.end(), parentOf(path));
        if (folder == folders.end()) continue;
        RecordedFile f;
        f.folder = static_cast<int>(folder - folders.begin());
        f.name = baseName(path);
        // The table, read by this keeper when it kept the round earlier in the run, is no file
        // of the game's.
        if (lower(f.name) == ROUNDS_TABLE) continue;
        f.checksum = checksumText(seen.bytes);
        if (isPlayerFileName(f.name)) {
            f.bytes = seen.bytes;
            if (lower(f.name) == "continue.gme") continuedFrom = f.checksum;
            part.startFiles.push_back(f);
        } else {
            part.courseFiles.push_back(f);
        }
    }
    std::string saved;
    if (!facts.finished) {
        // The writes are in order, so the last saved game written decides. A finished round keeps
        // an empty checksum.
        for (const std::string& path : watch.written()) {
            std::string bytes;
            if (lower(baseName(path)) == "continue.gme" && readPlayerFile(path, bytes))
                saved = checksumText(bytes);
        }
    }

    const std::string home = console.homeFolder;
    const std::string tablePath = home + "/" + ROUNDS_TABLE;
    const std::string recordings = home + "/" + ROUNDS_FOLDER;
    std::string tableText;
    if (!readPlayerFile(tablePath, tableText))
        return "cannot read " + tablePath +
            "; the round is not kept, and the table is left as it is";
    RoundTable table = parseRoundTable(tableText);

    RoundRow* row = nullptr;
    std::string earlier;  // the recording of the round's earlier parts
    // Kept before in this run: the row is found by number. The recording on disk already holds
    // this run's part, so the text from before the run is used, or the part would appear twice.
    if (keptRow_ > 0) {
        for (RoundRow& r : table.rows)
            if (r.number == keptRow_) row = &r;
        earlier = keptEarlier_;
    }
    // A round is continued when an unfinished row's checksum equals that of the saved game this
    // run read.
    if (!row && !continuedFrom.empty()) {
        for (RoundRow& r : table.rows)
            if (!r.finished && r.saved == continuedFrom) row = &r;
        if (row && !readPlayerFile(recordings + "/" + row->recording, earlier)) row = nullptr;
        if (row && earlier.empty()) row = nullptr;  // its recording is gone: a round of its own
    }
    if (!row) {
        // The pointer into the rows stays valid because no row is added after this.
        table.rows.emplace_back();
        row = &table.rows.back();
        row->number = nextRoundNumber(table);
        char name[32];
        // Number 7 gives round-0007.keys; longer numbers simply widen the name.
        std::snprintf(name, sizeof name, "round-%04d.keys", row->number);
        row->recording = name;
        row->date = isoDate(date);
        row->time = time.substr(0, 5);
    }
    // These fields are renewed at each keep, while number, date, time and recording name stay from
    // the round's first part.
    row->player = facts.player;
    row->course = facts.course;
    row->handicap = shortestNumberText(facts.handicap);
    row->handicapClass = facts.handicapClass;
    row->firstHole = facts.firstHole;
    row->strokes = facts.strokes;
    row->strokesTotal = facts.total;
    row->par = facts.par;
    row->finished = facts.finished;
    row->saved = saved;

    std::error_code error;
    std::filesystem::create_directories(recordings, error);
    // The recording first: a line of the table never names a recording that is not there.
    std::string problem =
        writePlayerFile(recordings + "/" + row->recording, earlier + recordingPartText(part));
    if (problem.empty()) problem = writePlayerFile(tablePath, roundTableText(table));
    // Remembered only once both files are written; a later keep in this run then updates the same
    // row.
    if (problem.empty()) {
        keptRow_ = row->number;
        keptEarlier_ = earlier;
    }
    return problem;
}

}  // namespace con
