// The SDL painter: fills, outlines, text and pictures from a draw list.
#include "sdl/Painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace zr::sdl {

namespace {

SDL_Color sdl(Colour c) {
    return {c.r, c.g, c.b, 255};
}

} // namespace

int Painter::px(int logical) const {
    return static_cast<int>(std::lround(logical * scale_));
}

SDL_Rect Painter::scaled(const Box& b, double scale) {
    auto px = [scale](int logical) { return static_cast<int>(std::lround(logical * scale)); };
    int x0 = px(b.x), y0 = px(b.y);
    return {x0, y0, px(b.x + b.w) - x0, px(b.y + b.h) - y0};
}

SDL_Rect Painter::rect(const Box& b) const {
    return scaled(b, scale_);
}

// A drawing's own clip box, within the part of the frame being drawn.
void Painter::clip(const Box* b) {
    if (!b) {
        SDL_RenderSetClipRect(renderer_, region_);
        return;
    }
    SDL_Rect r = rect(*b);
    r.w = std::max(r.w, 0);
    r.h = std::max(r.h, 0);
    if (region_ && !SDL_IntersectRect(&r, region_, &r)) r.w = r.h = 0;
    SDL_RenderSetClipRect(renderer_, &r);
}

// Plain colour is written straight into the pixels the renderer draws on:
// SDL's own fill streams past the cache, and the pictures and text drawn
// over it next then read it back from memory, which made filling most of a
// frame's cost. The renderer's queue is run first, so what was drawn before
// stays under the fill.
void Painter::fill(const SDL_Rect& r, Colour c) {
    if (r.w <= 0 || r.h <= 0) return;
    SDL_Window* window = target_ ? nullptr : SDL_RenderGetWindow(renderer_);
    SDL_Surface* target = target_ ? target_ : window ? SDL_GetWindowSurface(window) : nullptr;
    if (!target || target->format->BytesPerPixel != 4 || SDL_MUSTLOCK(target)) {
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
        SDL_RenderFillRect(renderer_, &r);
        return;
    }
    SDL_RenderFlush(renderer_);
    SDL_Rect view;
    SDL_RenderGetViewport(renderer_, &view);
    SDL_Rect bounds = view;
    if (SDL_RenderIsClipEnabled(renderer_)) {
        SDL_Rect clip;
        SDL_RenderGetClipRect(renderer_, &clip);
        bounds = {clip.x + view.x, clip.y + view.y, clip.w, clip.h};
    }
    const SDL_Rect whole{0, 0, target->w, target->h};
    SDL_Rect area{r.x + view.x, r.y + view.y, r.w, r.h};
    if (!SDL_IntersectRect(&area, &bounds, &area) || !SDL_IntersectRect(&area, &whole, &area)) return;
    const Uint32 pixel = SDL_MapRGB(target->format, c.r, c.g, c.b);
    for (int y = area.y; y < area.y + area.h; ++y)
        std::fill_n(reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) + y * target->pitch) + area.x,
                    area.w, pixel);
}

void Painter::draw(const draw::Fill& c) {
    fill(rect(c.box), c.colour);
}

void Painter::draw(const draw::Frame& c) {
    SDL_Rect r = rect(c.box);
    int t = std::min({line_, r.w, r.h});
    fill({r.x, r.y, r.w, t}, c.top_left);
    fill({r.x, r.y, t, r.h}, c.top_left);
    fill({r.x, r.y + r.h - t, r.w, t}, c.bottom_right);
    fill({r.x + r.w - t, r.y, t, r.h}, c.bottom_right);
}

void Painter::draw(const draw::FocusBox& c) {
    const Box& b = c.box;
    auto dot = [&](int x, int y) { fill({px(x), px(y), line_, line_}, sys::button_text); };
    for (int x = b.x; x < b.x + b.w; x += 2) {
        dot(x, b.y);
        dot(x, b.y + b.h - 1);
    }
    for (int y = b.y; y < b.y + b.h; y += 2) {
        dot(b.x, y);
        dot(b.x + b.w - 1, y);
    }
}

const Painter::Glyph& Painter::glyph(char32_t code, const Font& font, Colour colour) {
    auto key = std::make_tuple(code, static_cast<int>(std::lround(font.size * 4)), font.bold,
                               uint32_t{colour.r} << 16 | uint32_t{colour.g} << 8 | colour.b);
    auto found = glyphs_.find(key);
    if (found != glyphs_.end()) {
        found->second.used = true;
        return found->second;
    }
    Glyph made;
    TTF_Font* f = assets_.font(font);
    int min_x = 0;
    TTF_GlyphMetrics32(f, code, &min_x, nullptr, nullptr, nullptr, nullptr);
    SurfacePtr surface(code == ' ' ? nullptr : TTF_RenderGlyph32_Blended(f, code, sdl(colour)));
    if (surface) {
        made.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
        made.w = surface->w;
        made.h = surface->h;
        made.left = std::min(min_x, 0); // a glyph reaching left of its pen is drawn from there
    }
    return glyphs_.emplace(key, std::move(made)).first->second;
}

// The line keeps its layout at one pixel a logical pixel, so it lines up
// with the caret and wraps as it does at that size; each character is drawn
// at the scaled size from its scaled pen position.
void Painter::draw(const draw::Text& c) {
    clip(&c.clip);
    const TextLine& line = layouts_.lay_out(c.text, c.font).lines.front();
    const Font font{static_cast<float>(c.font.size * scale_), c.font.bold};
    const int y = px(c.y);
    for (const PlacedGlyph& placed : line.glyphs) {
        const Glyph& g = glyph(placed.code, font, c.colour);
        if (!g.texture) continue;
        SDL_Rect dst{px(c.x + placed.x) + g.left, y, g.w, g.h};
        SDL_RenderCopy(renderer_, g.texture.get(), nullptr, &dst);
    }
    clip(nullptr);
}

void Painter::make_glyphs(const draw::Text& c) {
    const Font font{static_cast<float>(c.font.size * scale_), c.font.bold};
    for (const PlacedGlyph& placed : layouts_.lay_out(c.text, c.font).lines.front().glyphs)
        glyph(placed.code, font, c.colour);
}

const Painter::Picture& Painter::picture(const std::string& name, int w, int h, bool natural) {
    auto key = std::make_tuple(name, natural ? -1 : w, natural ? -1 : h);
    auto found = pictures_.find(key);
    if (found != pictures_.end()) {
        found->second.used = true;
        return found->second;
    }
    SurfacePtr surface;
    if (natural) {
        // A picture at its own size is that many logical pixels, decoded
        // afresh at the scaled size.
        surface = assets_.picture(name);
        if (scale_ != 1.0) surface = assets_.picture(name, px(surface->w), px(surface->h));
    } else {
        surface = assets_.picture(name, w, h);
    }
    Picture made;
    made.w = surface->w;
    made.h = surface->h;
    made.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
    if (!made.texture) throw AssetError("cannot draw picture " + name + ": " + SDL_GetError());
    // An opaque picture is copied, not blended.
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetSurfaceBlendMode(surface.get(), &mode);
    SDL_SetTextureBlendMode(made.texture.get(), mode);
    return pictures_.emplace(key, std::move(made)).first->second;
}

void Painter::draw(const draw::Picture& c) {
    SDL_Rect target = rect(c.target);
    const Picture& p = picture(c.name, target.w, target.h, c.natural);
    if (c.natural) target.w = p.w, target.h = p.h;
    clip(&c.clip);
    SDL_RenderCopy(renderer_, p.texture.get(), nullptr, &target);
    clip(nullptr);
}

void Painter::draw(const draw::Caret& c) {
    clip(&c.clip);
    SDL_Rect r = rect(c.box);
    r.w = line_;
    fill(r, sys::button_text);
    clip(nullptr);
}

// Only what the last frame drew is kept: pictures at sizes no longer shown
// and characters no longer on screen go, so memory follows what the window
// shows.
void Painter::forget_unused() {
    std::erase_if(glyphs_, [](const auto& entry) { return !entry.second.used; });
    std::erase_if(pictures_, [](const auto& entry) { return !entry.second.used; });
    for (auto& [key, g] : glyphs_)
        g.used = false;
    for (auto& [key, p] : pictures_)
        p.used = false;
}

void Painter::set_scale(double scale) {
    if (scale != scale_) {
        // Everything kept was drawn for the old scale.
        glyphs_.clear();
        pictures_.clear();
    }
    scale_ = scale;
    line_ = std::max(1, static_cast<int>(std::lround(scale)));
}

void Painter::paint(const DrawList& list, double scale) {
    set_scale(scale);
    // Every character is made before anything is drawn: meanwhile a new
    // window's pictures may still be decoding on their own thread.
    for (const DrawCommand& command : list.commands)
        if (const auto* text = std::get_if<draw::Text>(&command)) make_glyphs(*text);
    for (const DrawCommand& command : list.commands)
        std::visit([this](const auto& c) { draw(c); }, command);
    forget_unused();
    layouts_.forget_unused();
}

namespace {

SDL_Rect meet(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect r{0, 0, 0, 0};
    if (!SDL_IntersectRect(&a, &b, &r)) r = {0, 0, 0, 0};
    return r;
}

int64_t area(const SDL_Rect& r) {
    return int64_t{r.w} * r.h;
}

// Each rectangle drawn costs a pass over the draw list and a request to
// the display, about as much as drawing and sending this many pixels more:
// two rectangles are drawn as one whenever the one that holds both is not
// larger by more than that.
constexpr int64_t cost_of_a_rectangle = 64 * 64;
constexpr size_t most_rectangles = 8;

// Joins rectangles that overlap or lie close, and the closest ones while
// there are too many.
void merge(std::vector<SDL_Rect>& rects) {
    for (;;) {
        size_t best_i = 0, best_j = 0;
        int64_t best = std::numeric_limits<int64_t>::max();
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                SDL_Rect both;
                SDL_UnionRect(&rects[i], &rects[j], &both);
                int64_t growth =
                    area(both) - area(rects[i]) - area(rects[j]) + area(meet(rects[i], rects[j]));
                if (growth < best) best = growth, best_i = i, best_j = j;
            }
        if (best == std::numeric_limits<int64_t>::max() ||
            (best > cost_of_a_rectangle && rects.size() <= most_rectangles))
            return;
        SDL_UnionRect(&rects[best_i], &rects[best_j], &rects[best_i]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(best_j));
    }
}

} // namespace

// Every pixel a command can change, as it is drawn at this scale.
SDL_Rect Painter::reach(const DrawCommand& command) const {
    struct Reach {
        const Painter& p;
        SDL_Rect operator()(const draw::Fill& c) const { return p.rect(c.box); }
        SDL_Rect operator()(const draw::Frame& c) const { return p.rect(c.box); }
        // Its last dots start one logical pixel in from the far edges.
        SDL_Rect operator()(const draw::FocusBox& c) const {
            const Box& b = c.box;
            int x0 = p.px(b.x), y0 = p.px(b.y);
            return {x0, y0, p.px(b.x + b.w - 1) + p.line_ - x0, p.px(b.y + b.h - 1) + p.line_ - y0};
        }
        SDL_Rect operator()(const draw::Text& c) const { return p.rect(c.clip); }
        SDL_Rect operator()(const draw::Picture& c) const {
            return c.natural ? p.rect(c.clip) : meet(p.rect(c.clip), p.rect(c.target));
        }
        SDL_Rect operator()(const draw::Caret& c) const {
            SDL_Rect r = p.rect(c.box);
            r.w = p.line_;
            return meet(p.rect(c.clip), r);
        }
    };
    return std::visit(Reach{*this}, command);
}

// What a command drew is still on screen, so what it was drawn from is
// kept even when this frame does not draw it again.
void Painter::keep(const DrawCommand& command) {
    if (const auto* text = std::get_if<draw::Text>(&command)) {
        const TextLine& line = layouts_.lay_out(text->text, text->font).lines.front();
        const Font scaled{static_cast<float>(text->font.size * scale_), text->font.bold};
        const int size = static_cast<int>(std::lround(scaled.size * 4));
        const uint32_t colour =
            uint32_t{text->colour.r} << 16 | uint32_t{text->colour.g} << 8 | text->colour.b;
        for (const PlacedGlyph& placed : line.glyphs) {
            auto found = glyphs_.find(std::make_tuple(placed.code, size, text->font.bold, colour));
            if (found != glyphs_.end()) found->second.used = true;
        }
    } else if (const auto* picture = std::get_if<draw::Picture>(&command)) {
        SDL_Rect target = rect(picture->target);
        auto found = pictures_.find(std::make_tuple(picture->name, picture->natural ? -1 : target.w,
                                                    picture->natural ? -1 : target.h));
        if (found != pictures_.end()) found->second.used = true;
    }
}

std::vector<SDL_Rect> Painter::paint_changes(const DrawList& before, const DrawList& after, double scale) {
    const SDL_Rect whole{0, 0, std::max(px(after.width), 1), std::max(px(after.height), 1)};
    if (scale != scale_ || before.width != after.width || before.height != after.height) {
        paint(after, scale);
        return {whole};
    }
    const ListChanges changes = changes_between(before, after);
    std::vector<SDL_Rect> rects;
    auto add = [&](const DrawCommand& command) {
        SDL_Rect r = meet(reach(command), whole);
        if (!SDL_RectEmpty(&r)) rects.push_back(r);
    };
    for (size_t i : changes.gone)
        add(before.commands[i]);
    for (size_t i : changes.come)
        add(after.commands[i]);
    merge(rects);
    // Each part is drawn as the whole frame would draw it: every command
    // that reaches into it, in order, cut off at its edges.
    std::vector<SDL_Rect> reaches;
    reaches.reserve(after.commands.size());
    for (const DrawCommand& command : after.commands)
        reaches.push_back(reach(command));
    for (const SDL_Rect& part : rects) {
        region_ = &part;
        SDL_RenderSetClipRect(renderer_, region_);
        for (size_t i = 0; i < after.commands.size(); ++i)
            if (SDL_HasIntersection(&reaches[i], &part))
                std::visit([this](const auto& c) { draw(c); }, after.commands[i]);
    }
    region_ = nullptr;
    SDL_RenderSetClipRect(renderer_, nullptr);
    for (const DrawCommand& command : after.commands)
        keep(command);
    forget_unused();
    layouts_.forget_unused();
    return rects;
}

} // namespace zr::sdl
