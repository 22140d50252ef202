// The one layer through which the console touches the operating system's files, so that a test
// can make any single operation fail. Every operation returns 0 or an errno value.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/console_state.h"

namespace con::io {

class FileSystem {
public:
    virtual ~FileSystem() = default;
    virtual int checkFolder(const std::string& path);  // 0 when it is a folder
    virtual int listFolder(const std::string& path, std::vector<std::string>& names);
    // Whether a name is in the folder, spelt exactly (a link counts, wherever it points).
    virtual int lookUp(const std::string& path, bool& found);
    // Only a regular file is read: anything else (a FIFO, a device, a folder) is refused
    // without waiting for it.
    virtual int readFile(const std::string& path, std::string& data);
    // A new empty file in folder, open for writing, named ".NAME.glen-partial-XXXXXX" from `name` so
    // that no game name can take it (it begins with a dot) and only the game's own temporaries
    // carry the mark. It stays locked until it is renamed or removed, so that
    // removeStaleTemporaries knows it from one a killed game left behind.
    virtual int createTemporary(const std::string& folder, const std::string& name,
                                std::string& path, int& descriptor);
    virtual int writeAll(int descriptor, const std::string& data);
    virtual int syncFile(int descriptor);
    virtual int closeFile(int descriptor);
    virtual int renameFile(const std::string& from, const std::string& to);
    virtual int removeFile(const std::string& path);
    virtual int syncFolder(const std::string& path);
    // The regular file a save of `path` replaces: `path`, or the file a link there leads to.
    virtual int saveTarget(const std::string& path, std::string& target);
    // Removes the temporaries in folder that no running game holds; returns how many.
    virtual int removeStaleTemporaries(const std::string& folder);
    // Holds the folder for one game: EWOULDBLOCK while another holds it. `lock` keeps it
    // until the last copy is dropped.
    virtual int lockFolder(const std::string& path, std::shared_ptr<void>& lock);

private:
    void release(const std::string& temporary);
    std::map<std::string, int> held_;  // a temporary's path to the descriptor that locks it
};

// The layer in use: the real one unless a test installed another.
FileSystem& fileSystem();
// Test hook: routes every file operation through `layer` (nullptr: the real one again).
void setFileSystem(FileSystem* layer);

// A game file name resolved on the current console: "d:NAME" on data drive d, or a bare name
// in the home folder. Throws ConsoleError 64 for a name that could leave its folder, 71 for a
// drive without a folder or a folder that is not there.
struct FilePlace {
    std::string folder;
    std::string path;  // the existing file, matched without regard to case, or the new one
    bool exists = false;
};
FilePlace resolveFileName(const Console& console, std::string_view name);
bool isGoodFileName(std::string_view name);

// The error number for an errno value.
int errorNumberFor(int errnoValue);

// Whether a name is one of the game's (or the launcher's) temporaries:
// ".NAME.glen-partial-XXXXXX".
bool isTemporaryName(std::string_view name);

// Removes what killed games left of their temporaries in the console's folders.
void removeStaleTemporaries(const Console& console);

// Thrown when a second game starts on a home folder that a game is playing on.
struct FolderInUse : std::runtime_error {
    explicit FolderInUse(const std::string& folder);
};

// What a link standing where a file is replaced means.
enum class Links {
    Follow,   // the player's: the link stays, the regular file it leads to is replaced
    Replace,  // the game's own (a course it ships): the link itself is replaced, never followed
};
// Replaces the file at `path` by `data`, whole: a complete temporary beside the file renamed
// over it, so that a reader sees the old file or the new one. Following a link, the file it
// leads to must be a regular file: a link to a folder or a device (EISDIR, ENODEV), to nothing
// (ENOENT) or in a loop (ELOOP) is refused. 0 or an errno value.
int replaceFile(const std::string& path, const std::string& data, Links links);

// Whole files, as the console reads and writes them (the name is the game's, for messages).
std::string readWholeFile(std::string_view name);
void replaceWholeFile(std::string_view name, const std::string& data);

}  // namespace con::io
