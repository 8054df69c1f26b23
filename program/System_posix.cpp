// The program on Linux and other POSIX systems: standard output needs no
// preparing, and the windows go to the X server or Wayland compositor that
// DISPLAY or WAYLAND_DISPLAY names; see System.h.
#include "program/System.h"

#include <SDL.h>

#include <cstdlib>

namespace zr::program {

void connect_standard_streams() {}

std::string no_display_reason() {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        return "neither DISPLAY nor WAYLAND_DISPLAY is set";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
    return "";
}

std::string display_name() {
    const char* display = std::getenv("DISPLAY");
    return display ? display : "";
}

} // namespace zr::program
