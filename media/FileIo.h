// What the file code of every system shares: moving bytes through a file
// descriptor and naming the system's reason for a failure. Used by
// Files.cpp and the per-system Files_posix.cpp and Files_windows.cpp only.
#pragma once

#include <cstddef>
#include <string>

namespace zr::sdl::file_io {

// The reason the last failed call left in errno, as the system words it.
std::string reason();

// Writes every byte, through short writes and interruptions; false with
// errno set when the system refuses.
bool write_all(int fd, const void* data, size_t size);

} // namespace zr::sdl::file_io
