// SDL and SDL_ttf, started together.
#include "sdl/Libraries.h"

#include <SDL_ttf.h>

namespace zr::sdl {

Libraries::Libraries(Uint32 flags) {
    // The windows draw in software straight into X's shared-memory picture;
    // without this SDL would route that picture through OpenGL, which on a
    // machine with no GPU costs many times the memory and CPU.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ok_ = SDL_Init(flags) == 0 && TTF_Init() == 0;
    if (!ok_) error_ = SDL_GetError();
}

Libraries::~Libraries() {
    TTF_Quit();
    SDL_Quit();
}

} // namespace zr::sdl
