#include "frontend/Painter.h"

#include <algorithm>

namespace zr::sdl {

namespace {

SDL_Color sdl(Colour c) {
    return {c.r, c.g, c.b, 255};
}

template <class T> void put(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

} // namespace

SDL_Rect pixel_rect(const Control& c) {
    int x0 = to_pixels(c.Left), y0 = to_pixels(c.Top);
    int x1 = to_pixels(static_cast<double>(c.Left) + c.Width),
        y1 = to_pixels(static_cast<double>(c.Top) + c.Height);
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

Painter::~Painter() {
    for (auto& [key, g] : glyphs_)
        SDL_DestroyTexture(g.texture);
    for (auto& [key, p] : pictures_)
        SDL_DestroyTexture(p.texture);
}

void Painter::describe(const Form& form, const PaintState& state, std::string& out) {
    out.clear();
    put(out, form.BackColor);
    put(out, form.ScaleWidth());
    put(out, form.ScaleHeight());
    put(out, state.pressed);
    put(out, state.caret_on);
    put(out, form.focus());
    put(out, form.default_button());
    for (const Control* c : form.controls()) {
        put(out, c->Visible);
        if (!c->Visible) continue;
        put(out, c->Left);
        put(out, c->Top);
        put(out, c->Width);
        put(out, c->Height);
        put(out, c->Enabled);
        if (auto* l = dynamic_cast<const Label*>(c)) out += l->Caption, out += '\0';
        if (auto* b = dynamic_cast<const CommandButton*>(c)) out += b->Caption, out += '\0';
        if (auto* t = dynamic_cast<const TextBox*>(c)) out += t->Text(), out += '\0', put(out, t->caret());
        if (auto* i = dynamic_cast<const Image*>(c)) out += i->Picture, out += '\0', put(out, i->Stretch);
    }
}

void Painter::fill(const SDL_Rect& r, Colour c) {
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    SDL_RenderFillRect(renderer_, &r);
}

void Painter::frame(const SDL_Rect& r, Colour top_left, Colour bottom_right) {
    if (r.w <= 0 || r.h <= 0) return;
    SDL_SetRenderDrawColor(renderer_, top_left.r, top_left.g, top_left.b, 255);
    SDL_RenderDrawLine(renderer_, r.x, r.y, r.x + r.w - 1, r.y);
    SDL_RenderDrawLine(renderer_, r.x, r.y, r.x, r.y + r.h - 1);
    SDL_SetRenderDrawColor(renderer_, bottom_right.r, bottom_right.g, bottom_right.b, 255);
    SDL_RenderDrawLine(renderer_, r.x, r.y + r.h - 1, r.x + r.w - 1, r.y + r.h - 1);
    SDL_RenderDrawLine(renderer_, r.x + r.w - 1, r.y, r.x + r.w - 1, r.y + r.h - 1);
}

const Painter::Text& Painter::text(const std::string& s, const Font& font, int wrap) {
    std::string key = s;
    key += '\0';
    put(key, font.size);
    put(key, font.bold);
    put(key, wrap);
    auto found = texts_.find(key);
    if (found != texts_.end()) {
        found->second.used = true;
        return found->second;
    }
    TTF_Font* f = assets_.font(font);
    Text made;
    made.line_skip = TTF_FontLineSkip(f);
    if (wrap > 0)
        made.lines = wrap_text(f, s, wrap);
    else
        made.lines.push_back(layout_line(f, s));
    return texts_.emplace(std::move(key), std::move(made)).first->second;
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
    if (SDL_Surface* surface = code == ' ' ? nullptr : TTF_RenderGlyph32_Blended(f, code, sdl(colour))) {
        made.texture = SDL_CreateTextureFromSurface(renderer_, surface);
        made.w = surface->w;
        made.h = surface->h;
        made.left = std::min(min_x, 0); // a glyph reaching left of its pen is drawn from there
        SDL_FreeSurface(surface);
    }
    return glyphs_.emplace(key, made).first->second;
}

void Painter::draw_line(const TextLine& line, const Font& font, Colour colour, int x, int y) {
    for (const PlacedGlyph& placed : line.glyphs) {
        const Glyph& g = glyph(placed.code, font, colour);
        if (!g.texture) continue;
        SDL_Rect dst{x + placed.x + g.left, y, g.w, g.h};
        SDL_RenderCopy(renderer_, g.texture, nullptr, &dst);
    }
}

// Lines aligned within the area, from its top, cut off at its edges.
void Painter::draw_text(const Text& t, const Font& font, Colour colour, const SDL_Rect& area, Alignment align,
                        int dx, int dy) {
    SDL_RenderSetClipRect(renderer_, &area);
    int y = area.y + dy;
    for (const TextLine& line : t.lines) {
        if (y >= area.y + area.h) break;
        int x = align == Alignment::Center  ? area.x + (area.w - line.width) / 2
                : align == Alignment::Right ? area.x + area.w - line.width
                                            : area.x;
        draw_line(line, font, colour, x + dx, y);
        y += t.line_skip;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

SDL_Texture* Painter::picture(const std::string& name, int w, int h, bool natural) {
    auto key = std::make_tuple(name, natural ? -1 : w, natural ? -1 : h);
    auto found = pictures_.find(key);
    if (found != pictures_.end()) {
        found->second.used = true;
        return found->second.texture;
    }
    SurfacePtr surface = natural ? assets_.picture(name) : assets_.picture(name, w, h);
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface.get());
    if (!t) throw AssetError("cannot draw picture " + name + ": " + SDL_GetError());
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return pictures_.emplace(key, Picture{t}).first->second.texture;
}

// Only what the last frame drew is kept: pictures at sizes no longer shown
// and captions no longer on screen (old scores, past phrases) go, so memory
// follows what the window shows.
void Painter::forget_unused() {
    std::erase_if(texts_, [](auto& entry) { return !entry.second.used; });
    std::erase_if(glyphs_, [](auto& entry) {
        if (!entry.second.used) SDL_DestroyTexture(entry.second.texture);
        return !entry.second.used;
    });
    std::erase_if(pictures_, [](auto& entry) {
        if (!entry.second.used) SDL_DestroyTexture(entry.second.texture);
        return !entry.second.used;
    });
    for (auto& [key, t] : texts_)
        t.used = false;
    for (auto& [key, g] : glyphs_)
        g.used = false;
    for (auto& [key, p] : pictures_)
        p.used = false;
}

void Painter::paint(const Form& form, const PaintState& state) {
    fill({0, 0, to_pixels(form.ScaleWidth()), to_pixels(form.ScaleHeight())}, form.BackColor);
    for (const Control* c : form.drawing_order()) {
        if (!c->Visible) continue;
        SDL_Rect r = pixel_rect(*c);
        switch (c->kind()) {
        case ControlKind::Label:
            draw_label(static_cast<const Label&>(*c), r);
            break;
        case ControlKind::CommandButton:
            draw_button(static_cast<const CommandButton&>(*c), r, state, form);
            break;
        case ControlKind::TextBox:
            draw_text_box(static_cast<const TextBox&>(*c), r, state, form);
            break;
        case ControlKind::Image:
            draw_image(static_cast<const Image&>(*c), r);
            break;
        case ControlKind::Shape:
            draw_shape(static_cast<const Shape&>(*c), r);
            break;
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    forget_unused();
}

// A label's text wraps at word boundaries within its width and is cut off
// at its edges, like the classic desktop's labels.
void Painter::draw_label(const Label& label, const SDL_Rect& r) {
    if (r.w <= 0 || r.h <= 0) return;
    if (!label.Transparent) fill(r, label.BackColor);
    draw_text(text(label.Caption, label.TextFont, r.w), label.TextFont, label.ForeColor, r, label.TextAlign,
              0, 0);
}

// The classic raised button: a light top-left edge, a dark bottom-right one,
// a black rim when it is the default or has the focus, a dotted focus box,
// sunken while held down, and embossed grey text when disabled.
void Painter::draw_button(const CommandButton& button, const SDL_Rect& r, const PaintState& state,
                          const Form& form) {
    if (r.w <= 0 || r.h <= 0) return;
    bool focused = form.focus() == &button;
    bool rim = focused || (button.Default() && !dynamic_cast<const CommandButton*>(form.focus()));
    bool pressed = state.pressed == &button;
    fill(r, sys::button_face);
    SDL_Rect inner = r;
    if (rim) {
        frame(inner, sys::button_text, sys::button_text);
        inner = {inner.x + 1, inner.y + 1, inner.w - 2, inner.h - 2};
    }
    if (pressed) {
        frame(inner, sys::button_shadow, sys::button_shadow);
    } else {
        frame(inner, sys::button_highlight, sys::button_dark_shadow);
        frame({inner.x + 1, inner.y + 1, inner.w - 2, inner.h - 2}, sys::button_face, sys::button_shadow);
    }
    int shift = pressed ? 1 : 0;
    const Text& t = text(button.Caption, button.TextFont, 0);
    auto caption = [&](Colour colour, int dx) {
        draw_text(t, button.TextFont, colour, r, Alignment::Center, shift + dx,
                  (r.h - t.line_skip) / 2 + shift + dx);
    };
    if (button.Enabled) {
        caption(sys::button_text, 0);
    } else {
        caption(sys::button_highlight, 1);
        caption(sys::gray_text, 0);
    }
    if (focused) {
        SDL_Rect box{r.x + 4, r.y + 4, r.w - 8, r.h - 8};
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        for (int x = box.x; x < box.x + box.w; x += 2) {
            SDL_RenderDrawPoint(renderer_, x, box.y);
            SDL_RenderDrawPoint(renderer_, x, box.y + box.h - 1);
        }
        for (int y = box.y; y < box.y + box.h; y += 2) {
            SDL_RenderDrawPoint(renderer_, box.x, y);
            SDL_RenderDrawPoint(renderer_, box.x + box.w - 1, y);
        }
    }
}

// A sunken white field; the text scrolls so the caret stays in view.
void Painter::draw_text_box(const TextBox& box, const SDL_Rect& r, const PaintState& state,
                            const Form& form) {
    if (r.w <= 0 || r.h <= 0) return;
    fill(r, box.Enabled ? sys::window : sys::button_face);
    frame(r, sys::button_shadow, sys::button_highlight);
    frame({r.x + 1, r.y + 1, r.w - 2, r.h - 2}, sys::button_dark_shadow, sys::button_face);
    SDL_Rect inside{r.x + 3, r.y + 2, r.w - 6, r.h - 4};
    const Text& t = text(box.Text(), box.TextFont, 0);
    const TextLine& line = t.lines.front();
    int caret_x = line.width;
    for (const PlacedGlyph& g : line.glyphs)
        if (g.byte == box.caret()) caret_x = g.x;
    int x = box.TextAlign == Alignment::Center  ? inside.x + (inside.w - line.width) / 2
            : box.TextAlign == Alignment::Right ? inside.x + inside.w - line.width
                                                : inside.x;
    // Text wider than the box scrolls so the caret stays in view.
    if (line.width > inside.w) x = std::min(inside.x, inside.x + inside.w - 2 - caret_x);
    int y = inside.y + (inside.h - t.line_skip) / 2;
    SDL_RenderSetClipRect(renderer_, &inside);
    draw_line(line, box.TextFont, box.Enabled ? sys::window_text : sys::gray_text, x, y);
    if (form.focus() == &box && state.caret_on) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderDrawLine(renderer_, x + caret_x, y + 1, x + caret_x, y + t.line_skip - 2);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void Painter::draw_image(const Image& image, const SDL_Rect& r) {
    if (image.Picture.empty() || r.w <= 0 || r.h <= 0) return;
    if (image.Stretch) {
        SDL_RenderCopy(renderer_, picture(image.Picture, r.w, r.h, false), nullptr, &r);
        return;
    }
    // At natural size the picture sits in the corner, cut off by the control.
    SDL_Texture* t = picture(image.Picture, 0, 0, true);
    int w = 0, h = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    SDL_Rect dst{r.x, r.y, w, h};
    SDL_RenderSetClipRect(renderer_, &r);
    SDL_RenderCopy(renderer_, t, nullptr, &dst);
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void Painter::draw_shape(const Shape& shape, const SDL_Rect& r) {
    if (r.w <= 0 || r.h <= 0) return;
    if (shape.BackOpaque) fill(r, shape.BackColor);
    if (shape.FillSolid) fill(r, shape.FillColor);
    frame(r, shape.BorderColor, shape.BorderColor);
}

} // namespace zr::sdl
