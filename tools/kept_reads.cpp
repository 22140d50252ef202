/*
 * Answers folder checks, listings, look-ups and file reads from a per-thread store, asking the
 * layer underneath only when a path is not in it. Calls that write, rename or remove files empty
 * the calling thread's store and then pass through. A KeptReads is the installed file system from
 * construction on, and its destructor puts the earlier layer back, so nested layers must be
 * destroyed in reverse order.
 */
#include "kept_reads.h"

#include <atomic>
#include <utility>

#include "platform/machine/per_thread.h"

namespace course {

namespace {
// Starts at 1, so the owner 0 of an empty Kept matches no layer.
std::atomic<std::uint64_t> nextId{1};
}

struct KeptReads::Kept {
    std::uint64_t owner = 0;
    std::map<std::string, int> folders;
    // Each entry pairs the inner call's return code with its result, so failures are kept and
    // repeated too.
    std::map<std::string, std::pair<int, std::vector<std::string>>> lists;
    std::map<std::string, std::pair<int, bool>> lookUps;
    std::map<std::string, std::pair<int, std::string>> files;
};

// inner_ must be bound before setFileSystem runs, or it would refer to this object and each read
// would call itself.
KeptReads::KeptReads() : inner_(con::io::fileSystem()), id_(nextId++) {
    con::io::setFileSystem(this);
}

KeptReads::~KeptReads() {
    kept() = Kept{};  // the pictures are let go at once on the thread that ends the analysis
    con::io::setFileSystem(&inner_);
}

// The destructor clears one thread only, so a store left by another layer is dropped here on first
// use.
KeptReads::Kept& KeptReads::kept() {
    struct Site;
    Kept& k = con::perThread<Site, Kept>();
    if (k.owner != id_) {
        k = Kept{};
        k.owner = id_;
    }
    return k;
}

// Other threads keep what they have read.
void KeptReads::forget() { kept() = Kept{id_, {}, {}, {}, {}}; }

int KeptReads::checkFolder(const std::string& path) {
    auto& folders = kept().folders;
    auto at = folders.find(path);
    if (at == folders.end()) at = folders.emplace(path, inner_.checkFolder(path)).first;
    return at->second;
}

int KeptReads::listFolder(const std::string& path, std::vector<std::string>& names) {
    auto& lists = kept().lists;
    auto at = lists.find(path);
    if (at == lists.end()) {
        std::vector<std::string> listed;
        const int e = inner_.listFolder(path, listed);
        at = lists.emplace(path, std::pair{e, std::move(listed)}).first;
    }
    // A copy, so the caller may change names without touching the kept list.
    names = at->second.second;
    return at->second.first;
}

int KeptReads::lookUp(const std::string& path, bool& found) {
    auto& lookUps = kept().lookUps;
    auto at = lookUps.find(path);
    if (at == lookUps.end()) {
        bool there = false;
        const int e = inner_.lookUp(path, there);
        at = lookUps.emplace(path, std::pair{e, there}).first;
    }
    found = at->second.second;
    return at->second.first;
}

int KeptReads::readFile(const std::string& path, std::string& data) {
    auto& files = kept().files;
    auto at = files.find(path);
    if (at == files.end()) {
        std::string read;
        const int e = inner_.readFile(path, read);
        at = files.emplace(path, std::pair{e, std::move(read)}).first;
    }
    data = at->second.second;
    return at->second.first;
}

int KeptReads::createTemporary(const std::string& folder, const std::string& name,
                               std::string& path, int& descriptor) {
    forget();
    return inner_.createTemporary(folder, name, path, descriptor);
}

int KeptReads::writeAll(int descriptor, const std::string& data) {
    forget();
    return inner_.writeAll(descriptor, data);
}

int KeptReads::renameFile(const std::string& from, const std::string& to) {
    forget();
    return inner_.renameFile(from, to);
}

int KeptReads::removeFile(const std::string& path) {
    forget();
    return inner_.removeFile(path);
}

int KeptReads::removeStaleTemporaries(const std::string& folder) {
    forget();
    return inner_.removeStaleTemporaries(folder);
}

}  // namespace course
