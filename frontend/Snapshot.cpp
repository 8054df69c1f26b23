#include "frontend/Snapshot.h"

#include <SDL_image.h>

namespace zr::sdl {

SurfacePtr render_offscreen(const Form& form, Assets& assets, const PaintState& state) {
    int w = std::max(to_pixels(form.ScaleWidth()), 1), h = std::max(to_pixels(form.ScaleHeight()), 1);
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface) throw AssetError(std::string("cannot make a surface: ") + SDL_GetError());
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface.get());
    if (!renderer) throw AssetError(std::string("cannot make a renderer: ") + SDL_GetError());
    {
        Painter painter(renderer, assets);
        painter.paint(form, state);
        SDL_RenderPresent(renderer);
    }
    SDL_DestroyRenderer(renderer);
    return surface;
}

void save_snapshot(const Form& form, Assets& assets, const std::string& png_path) {
    SurfacePtr surface = render_offscreen(form, assets);
    if (IMG_SavePNG(surface.get(), png_path.c_str()) != 0)
        throw AssetError("cannot write " + png_path + ": " + IMG_GetError());
}

} // namespace zr::sdl
