// Reading and writing the game's files so that nothing a player or a
// script names can block the game, crash it or leave a half-written file:
// only regular files are read, written files appear whole or not at all,
// and every failure carries the file's name and the system's reason.
// Names are UTF-8 on every system. Opening files by name and replacing one
// file with another differ between systems: Files_posix.cpp and
// Files_windows.cpp, one of which the build compiles.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace zr::sdl {

// A file that could not be written: "cannot write FILE: REASON".
class WriteError : public std::runtime_error {
public:
    WriteError(const std::string& path, const std::string& reason)
        : std::runtime_error("cannot write " + path + ": " + reason) {}
};

// Opens a regular file for reading, in binary mode, and returns its
// descriptor, or -1 with the reason. A FIFO, a directory or a device is
// refused without waiting on it, as opening a FIFO with no writer would
// wait forever.
int open_regular_file(const std::string& path, std::string& why);

// Reads the whole of a regular file, at most max_bytes of it; false with
// the reason when it cannot.
bool read_regular_file(const std::string& path, std::vector<uint8_t>& bytes, std::string& why,
                       size_t max_bytes = size_t{1} << 30);

// Writes a whole file. A regular file (or a new one) is written beside
// itself under a temporary name, flushed and renamed into place, so the
// path holds either the old file or all of the new one; a device or a pipe
// is written straight, every byte checked. Throws WriteError.
void write_whole_file(const std::string& path, const std::vector<uint8_t>& bytes);

// A text file written a line at a time, each line handed to the system as
// it is written, so a crash or a kill loses at most the line being
// written. Every write is checked; a failure throws WriteError.
class LineFile {
public:
    LineFile() = default;
    ~LineFile();
    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;

    void open(const std::string& path);
    bool is_open() const { return fd_ >= 0; }
    void write_line(const std::string& line);
    // Closes the file, checking that the system took every byte.
    void close();

private:
    std::string path_;
    int fd_ = -1;
};

} // namespace zr::sdl
