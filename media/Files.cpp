// Reading only regular files, writing whole files through a rename, and
// recordings line by line; see Files.h.
#include "media/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace zr::sdl {

namespace {

std::string reason() {
    return std::strerror(errno);
}

// Writes every byte, through short writes and interruptions.
bool write_all(int fd, const void* data, size_t size) {
    const auto* at = static_cast<const uint8_t*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, at, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        at += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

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
    bool ok = write_all(fd, bytes.data(), bytes.size());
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

bool read_regular_file(const std::string& path, std::vector<uint8_t>& bytes, std::string& why,
                       size_t max_bytes) {
    bytes.clear();
    int fd = open_regular_file(path, why);
    if (fd < 0) return false;
    struct stat st {};
    ::fstat(fd, &st);
    if (static_cast<uint64_t>(st.st_size) > max_bytes) {
        ::close(fd);
        why = "too large";
        return false;
    }
    // Room for the read that finds the end, so a file that did not grow is
    // never held twice while the buffer is enlarged.
    bytes.reserve(static_cast<size_t>(st.st_size) + 4096);
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    for (;;) {
        if (got == bytes.size()) bytes.resize(got + 4096); // a file that grew since
        ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = reason();
            ::close(fd);
            bytes.clear();
            return false;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
        if (got > max_bytes) {
            ::close(fd);
            why = "too large";
            bytes.clear();
            return false;
        }
    }
    ::close(fd);
    bytes.resize(got);
    return true;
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
    bool ok = write_all(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    int saved = errno;
    if (::close(fd) != 0 && ok) ok = false, saved = errno;
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) ok = false, saved = errno;
    if (!ok) {
        ::unlink(temporary.c_str());
        errno = saved;
        throw WriteError(path, reason());
    }
}

LineFile::~LineFile() {
    if (fd_ >= 0) ::close(fd_);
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

void LineFile::write_line(const std::string& line) {
    if (fd_ < 0) return;
    std::string text = line + '\n';
    if (!write_all(fd_, text.data(), text.size())) throw WriteError(path_, reason());
}

void LineFile::close() {
    if (fd_ < 0) return;
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) throw WriteError(path_, reason());
}

} // namespace zr::sdl
