// Keeping the rounds of a run: what the game says of its round, the files the run found, and at
// the run's end the recording and the table's line in the player's folder.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/machine/file_system.h"

namespace con {

// Who hears the game's word about its round (noteRound, noteHoleStarted): none, the keeper of a
// playing run, or a watched replay.
struct RoundListener {
    virtual ~RoundListener() = default;
    virtual void roundNoted(const RoundFacts&) {}
    virtual void holeStarted(int) {}
};

// Makes `listener` the one that hears, for the scope's life.
class RoundListenerScope {
public:
    explicit RoundListenerScope(RoundListener* listener);
    ~RoundListenerScope();
    RoundListenerScope(const RoundListenerScope&) = delete;
    RoundListenerScope& operator=(const RoundListenerScope&) = delete;

private:
    RoundListener* previous_;
};

// Watches the run's files through the file layer: what each file held when the run first read
// it, unless the run wrote it first.
class FileWatch final : public io::FileSystem {
public:
    FileWatch();  // installs itself over the layer in use
    ~FileWatch() override;
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    struct Seen {
        bool readFirst = false;
        std::string bytes;  // as first read
    };
    const std::map<std::string, Seen>& seen() const { return seen_; }
    const std::vector<std::string>& written() const { return written_; }  // in order
    io::FileSystem& inner() { return *inner_; }

    int checkFolder(const std::string& path) override { return inner_->checkFolder(path); }
    int listFolder(const std::string& path, std::vector<std::string>& names) override {
        return inner_->listFolder(path, names);
    }
    int lookUp(const std::string& path, bool& found) override {
        return inner_->lookUp(path, found);
    }
    int readFile(const std::string& path, std::string& data) override;
    int createTemporary(const std::string& folder, const std::string& name, std::string& path,
                        int& descriptor) override {
        return inner_->createTemporary(folder, name, path, descriptor);
    }
    int writeAll(int descriptor, const std::string& data) override {
        return inner_->writeAll(descriptor, data);
    }
    int syncFile(int descriptor) override { return inner_->syncFile(descriptor); }
    int closeFile(int descriptor) override { return inner_->closeFile(descriptor); }
    int renameFile(const std::string& from, const std::string& to) override;
    int removeFile(const std::string& path) override { return inner_->removeFile(path); }
    int syncFolder(const std::string& path) override { return inner_->syncFolder(path); }
    int removeStaleTemporaries(const std::string& folder) override {
        return inner_->removeStaleTemporaries(folder);
    }
    int lockFolder(const std::string& path, std::shared_ptr<void>& lock) override {
        return inner_->lockFolder(path, lock);
    }

private:
    io::FileSystem* inner_;
    std::map<std::string, Seen> seen_;
    std::vector<std::string> written_;
};

// The keeper of one playing run's round.
class RoundKeeper final : public RoundListener {
public:
    // The recording's keys are what `keys` holds at the run's end.
    explicit RoundKeeper(std::shared_ptr<std::ostringstream> keys) : keys_(std::move(keys)) {}
    void roundNoted(const RoundFacts& facts) override {
        facts_ = facts;
        if (whenNoted_) whenNoted_();
    }
    bool haveRound() const { return facts_.has_value(); }
    // What the run does each time the game tells of its round (keep it at once); none: nothing.
    void keepWhenNoted(std::function<void()> keepNow) { whenNoted_ = std::move(keepNow); }

    // Writes the round's recording and its line of the table into the console's home folder
    // (a continued round joins its first part; a round kept earlier in this run is brought up
    // to date); "" when kept, else why not. The date and time are the run's clock's
    // (MM-DD-YYYY, HH:MM:SS).
    std::string keep(const Console& console, const FileWatch& watch, const std::string& date,
                     const std::string& time);

private:
    std::shared_ptr<std::ostringstream> keys_;
    std::optional<RoundFacts> facts_;
    std::function<void()> whenNoted_;
    int keptRow_ = 0;          // the table's round this run has kept, once it has
    std::string keptEarlier_;  // that round's recording before this run
};

// Whether a file name is one of the player's own files (the saved game, the club values, the
// snapshot), which a recording carries as the run found them.
bool isPlayerFileName(std::string_view name);

// Reads a whole file of the player's folder through the file layer: "" when it is not there.
// false when it is there but cannot be read.
bool readPlayerFile(const std::string& path, std::string& data);
// Writes a whole file through the file layer (a complete new file renamed over the old);
// "" or why not.
std::string writePlayerFile(const std::string& path, const std::string& data);

}  // namespace con
