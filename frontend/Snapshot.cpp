// Snapshots: a form drawn into memory by its window's painter, encoded as
// a PNG in memory and written whole, so a failed write never leaves a
// half-written picture behind.
#include "frontend/Snapshot.h"

#include <SDL_image.h>

#include "frontend/Files.h"

namespace zr::sdl {

SurfacePtr render_offscreen(const Form& form, Assets& assets, const PaintState& state) {
    int w = std::max(to_pixels(form.ScaleWidth()), 1), h = std::max(to_pixels(form.ScaleHeight()), 1);
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface)
        throw AssetError("cannot make a picture of " + std::to_string(w) + " x " + std::to_string(h) +
                         " pixels for " + form.name() + ": " + SDL_GetError());
    RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
    if (!renderer) throw AssetError(std::string("cannot make a renderer: ") + SDL_GetError());
    {
        Painter painter(renderer.get(), assets);
        painter.paint(form, state);
        SDL_RenderPresent(renderer.get());
    }
    return surface;
}

namespace {

// An SDL stream that keeps what is written to it, for the PNG encoder.
SDL_RWops* memory_writer(std::vector<uint8_t>& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops* self) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::vector<uint8_t>*>(self->hidden.unknown.data1)->size());
    };
    rw->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
        auto size =
            static_cast<Sint64>(static_cast<std::vector<uint8_t>*>(self->hidden.unknown.data1)->size());
        // Only telling where the end is makes sense for a stream that grows.
        if ((whence == RW_SEEK_CUR || whence == RW_SEEK_END) && offset == 0) return size;
        return SDL_SetError("cannot seek in a picture being written");
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        auto* bytes = static_cast<std::vector<uint8_t>*>(self->hidden.unknown.data1);
        const auto* from = static_cast<const uint8_t*>(data);
        bytes->insert(bytes->end(), from, from + size * count);
        return count;
    };
    rw->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    return rw;
}

} // namespace

void save_snapshot(const Form& form, Assets& assets, const std::string& png_path) {
    SurfacePtr surface = render_offscreen(form, assets);
    std::vector<uint8_t> png;
    SDL_RWops* out = memory_writer(png);
    if (!out) throw WriteError(png_path, SDL_GetError());
    if (IMG_SavePNG_RW(surface.get(), out, 1) != 0) throw WriteError(png_path, IMG_GetError());
    write_whole_file(png_path, png);
}

} // namespace zr::sdl
