// A file layer that reads each file once per thread: the analysis plays every hole thousands
// of times, and each play would otherwise read the hole's two pictures from the disk again.
// The course does not change while it is analysed; a write through this layer forgets what
// the writing thread kept.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/machine/file_system.h"

namespace course {

class KeptReads : public con::io::FileSystem {
public:
    // Reads through `inner` (the layer installed before) and installs itself until destroyed.
    KeptReads();
    ~KeptReads() override;
    KeptReads(const KeptReads&) = delete;
    KeptReads& operator=(const KeptReads&) = delete;

    int checkFolder(const std::string& path) override;
    int listFolder(const std::string& path, std::vector<std::string>& names) override;
    int lookUp(const std::string& path, bool& found) override;
    int readFile(const std::string& path, std::string& data) override;
    int createTemporary(const std::string& folder, const std::string& name, std::string& path,
                        int& descriptor) override;
    int writeAll(int descriptor, const std::string& data) override;
    int syncFile(int descriptor) override { return inner_.syncFile(descriptor); }
    int closeFile(int descriptor) override { return inner_.closeFile(descriptor); }
    int renameFile(const std::string& from, const std::string& to) override;
    int removeFile(const std::string& path) override;
    int syncFolder(const std::string& path) override { return inner_.syncFolder(path); }
    int removeStaleTemporaries(const std::string& folder) override;
    int lockFolder(const std::string& path, std::shared_ptr<void>& lock) override {
        return inner_.lockFolder(path, lock);
    }

private:
    struct Kept;
    Kept& kept();  // this thread's
    void forget();
    con::io::FileSystem& inner_;
    const std::uint64_t id_;  // no two layers share a thread's kept reads
};

}  // namespace course
