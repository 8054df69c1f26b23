// Snapshots: a form drawn into memory from its draw list, encoded as a PNG
// in memory by libpng and written whole, so a failed write never leaves a
// half-written picture behind.
#include "sdl/Snapshot.h"

#include <png.h>

#include <cmath>

#include "media/Files.h"
#include "sdl/Painter.h"

namespace zr::sdl {

SurfacePtr render_offscreen(const Form& form, Assets& assets, const PaintState& state, double scale) {
    TextLayouts layouts(assets);
    DrawList list = draw_list(form, state, layouts);
    int w = std::max(static_cast<int>(std::lround(list.width * scale)), 1),
        h = std::max(static_cast<int>(std::lround(list.height * scale)), 1);
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface)
        throw AssetError("cannot make a picture of " + std::to_string(w) + " x " + std::to_string(h) +
                         " pixels for " + form.name() + ": " + SDL_GetError());
    RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
    if (!renderer) throw AssetError(std::string("cannot make a renderer: ") + SDL_GetError());
    Painter(renderer.get(), assets, layouts, surface.get()).paint(list, scale);
    SDL_RenderPresent(renderer.get());
    return surface;
}

void save_snapshot(const Form& form, Assets& assets, const std::string& png_path, double scale) {
    SurfacePtr surface = render_offscreen(form, assets, {}, scale);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(surface->w);
    image.height = static_cast<png_uint_32>(surface->h);
    image.format = PNG_FORMAT_BGRA; // ARGB8888 in memory
    // Asked first for the encoded size, then for the picture itself.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, surface->pixels, surface->pitch, nullptr))
        throw WriteError(png_path, image.message);
    std::vector<uint8_t> png(size);
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, surface->pixels, surface->pitch,
                                       nullptr))
        throw WriteError(png_path, image.message);
    png.resize(size);
    write_whole_file(png_path, png);
}

} // namespace zr::sdl
