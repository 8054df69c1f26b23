// What the program does differently on each system it runs on, kept in one
// small file per system (System_posix.cpp, System_windows.cpp) of which the
// build compiles one.
#pragma once

#include <string>

namespace zr::program {

// Readies standard output and error before anything is said. On Windows
// the game is a windowed program, started from Explorer with no console:
// started from a console, it writes there; to a file or a pipe, it writes
// there; and every byte goes out as written, so a script's dump is the
// same file on every system.
void connect_standard_streams();

// Why there can be no display to open windows on, when that is known
// before trying: empty when there may be one. Where more than one window
// system may serve (X11 and Wayland), SDL is told which to try.
std::string no_display_reason();

// The display the game will try, to name it when it cannot be opened;
// empty where there is only one.
std::string display_name();

} // namespace zr::program
