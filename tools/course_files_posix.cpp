// The course tool's files on a POSIX system.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "course_files.h"

namespace course {

namespace fs = std::filesystem;

FileRead readRegularFile(const fs::path& path, std::size_t limit) {
    FileRead file;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int e = errno;
        std::error_code ignored;
        file.exists = e != ENOENT || fs::is_symlink(path, ignored);
        file.problem = std::string("cannot be read (") + std::strerror(e) + ")";
        return file;
    }
    file.exists = true;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        file.problem = std::string("cannot be read (") + std::strerror(errno) + ")";
    } else if (!S_ISREG(st.st_mode)) {
        file.problem = S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file";
    } else if (static_cast<unsigned long long>(st.st_size) > limit) {
        file.problem = "is " + std::to_string(st.st_size) + " bytes, more than the " +
            std::to_string(limit) + " the tool reads";
    } else {
        // The size may still grow while it is read: never more than limit + 1 bytes.
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (n < 0) {
                file.problem = std::string("cannot be read (") + std::strerror(errno) + ")";
                break;
            }
            if (n == 0) break;
            file.bytes.append(buffer, static_cast<std::size_t>(n));
            if (file.bytes.size() > limit) {
                file.problem =
                    "is more than the " + std::to_string(limit) + " bytes the tool reads";
                break;
            }
        }
    }
    ::close(fd);
    if (!file.problem.empty()) file.bytes.clear();
    return file;
}

bool isRegularFile(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void refuseNonRegularTarget(const fs::path& path) {
    // [mend: tool-targets-and-sources]
    // lstat: a link is replaced by the rename, so only what the name itself is matters.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
        throw std::runtime_error(path.string() + ": is not a regular file");
}

void replaceFileIn(const fs::path& folder, const std::string& name, const std::string& bytes) {
    const fs::path target = folder / name;
    refuseNonRegularTarget(target);
    std::string pattern = (folder / ("." + name + ".XXXXXX")).string();
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error(target.string() + ": cannot be written (" + std::strerror(errno) +
                                 ")");
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);  // an ordinary new file, not mkstemp's 0600
    int error = 0;
    for (std::size_t done = 0; done < bytes.size() && error == 0;) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            error = errno;
        else
            done += static_cast<std::size_t>(n);
    }
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    // rename replaces a link of the name itself; it never writes where the link points.
    if (error == 0 && std::rename(pattern.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(pattern.c_str());
        throw std::runtime_error(target.string() + ": cannot be written (" + std::strerror(error) +
                                 ")");
    }
}

}  // namespace course
