// Files kept in memory for runs of the game that must not touch the disk: folders are a set of
// paths, files a map from path to bytes, so a fuzz target can run the game thousands of times
// a second and a test can make any file fail.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/machine/file_system.h"

namespace robot {

class MemoryFileSystem : public con::io::FileSystem {
public:
    std::set<std::string> folders;
    std::map<std::string, std::string> files;

    int checkFolder(const std::string& path) override;
    int listFolder(const std::string& path, std::vector<std::string>& names) override;
    int readFile(const std::string& path, std::string& data) override;
    int createTemporary(const std::string& folder, const std::string& name, std::string& path,
                        int& descriptor) override;
    int writeAll(int descriptor, const std::string& data) override;
    int syncFile(int) override { return 0; }
    int closeFile(int descriptor) override;
    int renameFile(const std::string& from, const std::string& to) override;
    int removeFile(const std::string& path) override;
    int syncFolder(const std::string&) override { return 0; }

private:
    std::map<int, std::string> open_;  // descriptor to path
    int nextDescriptor_ = 100;
    int nextTemporary_ = 0;
};

// Installs a file layer for the life of the scope.
class FileSystemScope {
public:
    explicit FileSystemScope(con::io::FileSystem& layer) { con::io::setFileSystem(&layer); }
    ~FileSystemScope() { con::io::setFileSystem(nullptr); }
    FileSystemScope(const FileSystemScope&) = delete;
    FileSystemScope& operator=(const FileSystemScope&) = delete;
};

// The bytes of a file on the disk (a fixture to copy into memory, a file a run wrote), or ""
// when it cannot be read.
std::string fileBytes(const std::string& path);

}  // namespace robot
