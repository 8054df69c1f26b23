// Reading whole regular files and writing recordings line by line: what is
// the same on every system. Opening files by name and replacing one file
// with another differ, and live in Files_posix.cpp and Files_windows.cpp.
#include "media/Files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "media/FileIo.h"

namespace zr::sdl {

namespace file_io {

std::string reason() {
    return std::strerror(errno);
}

bool write_all(int fd, const void* data, size_t size) {
    const auto* at = static_cast<const uint8_t*>(data);
    while (size > 0) {
        auto n = ::write(fd, at, size);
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

} // namespace file_io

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
        auto n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = file_io::reason();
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

LineFile::~LineFile() {
    if (fd_ >= 0) ::close(fd_);
}

void LineFile::write_line(const std::string& line) {
    if (fd_ < 0) return;
    std::string text = line + '\n';
    if (!file_io::write_all(fd_, text.data(), text.size())) throw WriteError(path_, file_io::reason());
}

void LineFile::close() {
    if (fd_ < 0) return;
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) throw WriteError(path_, file_io::reason());
}

} // namespace zr::sdl
