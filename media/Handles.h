// Owning handles for SDL's objects: each frees its object however the scope
// is left, so no error path leaks a window, a renderer or a picture.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>

namespace zr::sdl {

template <auto Free> struct Freer {
    template <class T> void operator()(T* p) const {
        if (p) Free(p);
    }
};

using SurfacePtr = std::unique_ptr<SDL_Surface, Freer<SDL_FreeSurface>>;
using TexturePtr = std::unique_ptr<SDL_Texture, Freer<SDL_DestroyTexture>>;
using RendererPtr = std::unique_ptr<SDL_Renderer, Freer<SDL_DestroyRenderer>>;
using WindowPtr = std::unique_ptr<SDL_Window, Freer<SDL_DestroyWindow>>;
using FontPtr = std::unique_ptr<TTF_Font, Freer<TTF_CloseFont>>;
using RWopsPtr = std::unique_ptr<SDL_RWops, Freer<SDL_RWclose>>;
using AudioStreamPtr = std::unique_ptr<SDL_AudioStream, Freer<SDL_FreeAudioStream>>;
using GameControllerPtr = std::unique_ptr<SDL_GameController, Freer<SDL_GameControllerClose>>;

} // namespace zr::sdl
