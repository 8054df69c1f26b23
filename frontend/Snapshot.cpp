// Snapshots: a form drawn into memory and written as a PNG.
#include "frontend/Snapshot.h"

#include <SDL_image.h>

#include <cmath>

#include "frontend/Painter.h"

namespace zr::sdl {

SurfacePtr render_offscreen(const Form& form, Assets& assets, const PaintState& state, double scale) {
    TextLayouts layouts(assets);
    DrawList list = draw_list(form, state, layouts);
    int w = std::max(static_cast<int>(std::lround(list.width * scale)), 1),
        h = std::max(static_cast<int>(std::lround(list.height * scale)), 1);
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface) throw AssetError(std::string("cannot make a surface: ") + SDL_GetError());
    RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
    if (!renderer) throw AssetError(std::string("cannot make a renderer: ") + SDL_GetError());
    Painter(renderer.get(), assets, layouts).paint(list, scale);
    SDL_RenderPresent(renderer.get());
    return surface;
}

void save_snapshot(const Form& form, Assets& assets, const std::string& png_path, double scale) {
    SurfacePtr surface = render_offscreen(form, assets, {}, scale);
    if (IMG_SavePNG(surface.get(), png_path.c_str()) != 0)
        throw AssetError("cannot write " + png_path + ": " + IMG_GetError());
}

} // namespace zr::sdl
