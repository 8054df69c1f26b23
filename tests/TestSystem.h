// What the tests need from the system, said once for Linux and Windows
// alike: a scratch folder, a FIFO where the system has them, a device that
// is not a regular file, and whether taking a file's permissions away
// keeps it from being read.
#pragma once

#include <filesystem>
#include <iterator>
#include <random>
#include <string>

#ifdef _WIN32
#include <process.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zr::test {

// A new, empty folder under the system's temporary folder, its name
// starting with `prefix`.
inline std::filesystem::path make_temp_dir(const std::string& prefix) {
    std::random_device random;
    for (;;) {
        auto dir = std::filesystem::temp_directory_path() / (prefix + std::to_string(random()));
        if (std::filesystem::create_directory(dir)) return dir;
    }
}

inline int process_id() {
#ifdef _WIN32
    return _getpid();
#else
    return static_cast<int>(getpid());
#endif
}

// Makes a FIFO; false where the system has none (Windows).
inline bool make_fifo(const std::filesystem::path& path) {
#ifdef _WIN32
    (void)path;
    return false;
#else
    return mkfifo(path.c_str(), 0600) == 0;
#endif
}

// A device that reads as empty: never a regular file.
inline const char* null_device() {
#ifdef _WIN32
    return "NUL";
#else
    return "/dev/null";
#endif
}

// Whether a file whose permissions are all taken away cannot be read: not
// for root, who runs CI, nor on Windows, where they only make it read-only.
inline bool permissions_hold_back_reading() {
#ifdef _WIN32
    return false;
#else
    return geteuid() != 0;
#endif
}

// How many files this process has open; -1 where that cannot be told
// (Windows, where Wine's /proc shows the host's process instead).
inline long open_file_count() {
#ifdef _WIN32
    return -1;
#else
    std::error_code error;
    auto entries = std::filesystem::directory_iterator("/proc/self/fd", error);
    return error ? -1 : static_cast<long>(std::distance(entries, std::filesystem::directory_iterator()));
#endif
}

} // namespace zr::test
