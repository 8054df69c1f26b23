// Sleeping until the window system has input for the game, without SDL's
// own waiting (see Desktop::run for why).
#pragma once

#include <SDL.h>

namespace zr::sdl {

// Takes every event the window system has sent, then, if none came, sleeps
// until more arrives or a signal does. False, at once, when the window is
// not on an X server, whose connection is what is waited on.
bool wait_for_input(SDL_Window* window);

} // namespace zr::sdl
