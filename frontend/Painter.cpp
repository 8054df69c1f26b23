// The SDL painter: fills, outlines, text and pictures from a draw list.
#include "frontend/Painter.h"

#include <algorithm>
#include <cmath>

namespace zr::sdl {

namespace {

SDL_Color sdl(Colour c) {
    return {c.r, c.g, c.b, 255};
}

} // namespace

int Painter::px(int logical) const {
    return static_cast<int>(std::lround(logical * scale_));
}

// Both edges are scaled and rounded, so boxes that meet at one scale meet
// at every scale.
SDL_Rect Painter::rect(const Box& b) const {
    int x0 = px(b.x), y0 = px(b.y);
    return {x0, y0, px(b.x + b.w) - x0, px(b.y + b.h) - y0};
}

void Painter::clip(const Box* b) {
    if (!b) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    SDL_Rect r = rect(*b);
    r.w = std::max(r.w, 0);
    r.h = std::max(r.h, 0);
    SDL_RenderSetClipRect(renderer_, &r);
}

void Painter::fill(const SDL_Rect& r, Colour c) {
    if (r.w <= 0 || r.h <= 0) return;
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    SDL_RenderFillRect(renderer_, &r);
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
    const Font scaled{static_cast<float>(c.font.size * scale_), c.font.bold};
    const int y = px(c.y);
    for (const PlacedGlyph& placed : line.glyphs) {
        const Glyph& g = glyph(placed.code, scaled, c.colour);
        if (!g.texture) continue;
        SDL_Rect dst{px(c.x + placed.x) + g.left, y, g.w, g.h};
        SDL_RenderCopy(renderer_, g.texture.get(), nullptr, &dst);
    }
    clip(nullptr);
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

void Painter::paint(const DrawList& list, double scale) {
    if (scale != scale_) {
        // Everything kept was drawn for the old scale.
        glyphs_.clear();
        pictures_.clear();
    }
    scale_ = scale;
    line_ = std::max(1, static_cast<int>(std::lround(scale)));
    for (const DrawCommand& command : list.commands)
        std::visit([this](const auto& c) { draw(c); }, command);
    forget_unused();
    layouts_.forget_unused();
}

} // namespace zr::sdl
