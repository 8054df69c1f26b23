// Windows has no X connection to sleep on: the desktop's loop paces itself
// by the game's ticks instead; see InputWait.h.
#include "desktop/InputWait.h"

namespace zr::sdl {

bool wait_for_input(SDL_Window*) {
    return false;
}

} // namespace zr::sdl
