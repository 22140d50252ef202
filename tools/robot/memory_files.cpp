/*
 * Answers the file calls from the two containers, with 0 or an errno value as the result. A new
 * file goes through createTemporary, writeAll, closeFile and renameFile: the descriptor leads
 * through open_ to a path, and the bytes land in files under that path at once. A folder must be
 * put in folders beforehand, as writing a file does not create one.
 */
#include "robot/memory_files.h"

#include <cerrno>
#include <fstream>
#include <sstream>
#include <utility>

namespace robot {

namespace {

// "a/x" gives "a" and a bare "x" gives ".", so "." must itself be in folders before a file can be
// renamed to a bare name.
std::string folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

int MemoryFileSystem::checkFolder(const std::string& path) {
    if (folders.count(path)) return 0;
    return files.count(path) ? ENOTDIR : ENOENT;
}

int MemoryFileSystem::listFolder(const std::string& path, std::vector<std::string>& names) {
    if (!folders.count(path)) return ENOENT;
    const std::string prefix = path + "/";
    // The map is sorted, so the paths under the folder stand together from the prefix on. For
    // folder a, a/b is listed and a/b/c is skipped.
    for (auto it = files.lower_bound(prefix);
         it != files.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
        if (it->first.find('/', prefix.size()) == std::string::npos)
            names.push_back(it->first.substr(prefix.size()));
    return 0;
}

int MemoryFileSystem::readFile(const std::string& path, std::string& data) {
    auto it = files.find(path);
    if (it == files.end()) return folders.count(path) ? EISDIR : ENOENT;
    data = it->second;
    return 0;
}

int MemoryFileSystem::createTemporary(const std::string& folder, const std::string& name,
                                      std::string& path, int& descriptor) {
    if (!folders.count(folder)) return ENOENT;
    path = folder + "/." + name + "." + std::to_string(nextTemporary_++);
    files[path].clear();
    descriptor = nextDescriptor_++;
    open_[descriptor] = path;
    return 0;
}

int MemoryFileSystem::writeAll(int descriptor, const std::string& data) {
    auto it = open_.find(descriptor);
    if (it == open_.end()) return EBADF;
    files[it->second] += data;
    return 0;
}

int MemoryFileSystem::closeFile(int descriptor) { return open_.erase(descriptor) ? 0 : EBADF; }

int MemoryFileSystem::renameFile(const std::string& from, const std::string& to) {
    auto it = files.find(from);
    if (it == files.end()) return ENOENT;
    if (!folders.count(folderOf(to))) return ENOENT;
    // The bytes are taken out before the old entry goes, so renaming a path to itself keeps them;
    // an existing target is overwritten.
    std::string bytes = std::move(it->second);
    files.erase(it);
    files[to] = std::move(bytes);
    return 0;
}

int MemoryFileSystem::removeFile(const std::string& path) { return files.erase(path) ? 0 : ENOENT; }

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace robot
