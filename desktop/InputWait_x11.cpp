// Sleeping on the X connection's socket until input comes. Kept apart from
// the rest of the front end: the X headers' macros clash with key names.
#include "desktop/InputWait.h"

#include <SDL_syswm.h>
#include <poll.h>

namespace zr::sdl {

bool wait_for_input(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    // Once SDL has taken every event Xlib read, the socket alone tells
    // whether more came: nothing touches Xlib between here and the wait.
    SDL_PumpEvents();
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return true;
    pollfd input{ConnectionNumber(info.info.x11.display), POLLIN, 0};
    poll(&input, 1, -1); // a signal (the window manager's quit) ends it too
    SDL_PumpEvents();
    return true;
}

} // namespace zr::sdl
