// Opening files by name and replacing one file with another on POSIX
// systems: FIFOs are never waited on, links are followed, and a written
// file is flushed and renamed into place; see Files.h.
#include "media/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "media/FileIo.h"

namespace zr::sdl {

using file_io::reason;

namespace {

// A file that is there but is not a regular file (a device, a FIFO) is
// written straight. Opening without waiting means a FIFO with no reader
// fails at once instead of stopping the game.
void write_straight(const std::string& path, const std::vector<uint8_t>& bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw WriteError(path, reason());
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        int saved = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        errno = saved;
        throw WriteError(path, reason());
    }
    // Once open, a pipe is written as any program writes one: waiting for
    // its reader to take each part.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    bool ok = file_io::write_all(fd, bytes.data(), bytes.size());
    int saved = errno;
    if (::close(fd) != 0 && ok) ok = false, saved = errno;
    if (!ok) {
        errno = saved;
        throw WriteError(path, reason());
    }
}

} // namespace

int open_regular_file(const std::string& path, std::string& why) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = reason();
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        why = reason();
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        why = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file";
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

void write_whole_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    // A link is followed, so the file it names is replaced, not the link.
    std::string target = path;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return write_straight(path, bytes);

    // The temporary file sits in the same folder, so the rename never
    // crosses file systems and replaces the target in one step.
    static int made = 0;
    std::string temporary = target + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(++made);
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) throw WriteError(path, reason());
    bool ok = file_io::write_all(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    int saved = errno;
    if (::close(fd) != 0 && ok) ok = false, saved = errno;
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) ok = false, saved = errno;
    if (!ok) {
        ::unlink(temporary.c_str());
        errno = saved;
        throw WriteError(path, reason());
    }
}

void LineFile::open(const std::string& path) {
    path_ = path;
    // Not waiting on a FIFO that no one reads; once open, lines are
    // written as to any file.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd_ < 0) throw WriteError(path, reason());
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        throw WriteError(path, std::strerror(EISDIR));
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
}

} // namespace zr::sdl
