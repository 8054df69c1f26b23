#include "frontend/Painter.h"

#include <algorithm>

namespace zr::sdl {

namespace {

SDL_Color sdl(Colour c) { return {c.r, c.g, c.b, 255}; }

template <class T> void put(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

} // namespace

SDL_Rect pixel_rect(const Control& c) {
    int x0 = to_pixels(c.Left), y0 = to_pixels(c.Top);
    int x1 = to_pixels(static_cast<double>(c.Left) + c.Width), y1 = to_pixels(static_cast<double>(c.Top) + c.Height);
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

Painter::~Painter() {
    for (auto& [key, t] : texts_)
        for (auto& line : t.lines) SDL_DestroyTexture(line.texture);
    for (auto& [key, p] : pictures_) SDL_DestroyTexture(p.texture);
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

namespace {

int text_width(TTF_Font* font, const std::string& s) {
    int w = 0;
    TTF_SizeUTF8(font, s.c_str(), &w, nullptr);
    return w;
}

size_t next_char(const std::string& s, size_t at) {
    do ++at;
    while (at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80);
    return at;
}

} // namespace

std::vector<std::string> wrap_lines(TTF_Font* font, const std::string& text, int width) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        std::string line;
        size_t at = 0;
        while (at < paragraph.size()) {
            size_t blank = paragraph.find(' ', at);
            std::string word = paragraph.substr(at, blank == std::string::npos ? std::string::npos : blank - at);
            at = blank == std::string::npos ? paragraph.size() : blank + 1;
            std::string joined = line.empty() ? word : line + " " + word;
            if (text_width(font, joined) <= width) {
                line = std::move(joined);
                continue;
            }
            if (!line.empty()) lines.push_back(std::move(line));
            line.clear();
            // A word too long for any line goes letter by letter.
            while (!word.empty() && text_width(font, word) > width) {
                size_t cut = next_char(word, 0);
                for (size_t more = next_char(word, cut); more <= word.size() && text_width(font, word.substr(0, more)) <= width;
                     more = next_char(word, more))
                    cut = more;
                lines.push_back(word.substr(0, cut));
                word.erase(0, cut);
            }
            line = std::move(word);
        }
        lines.push_back(std::move(line));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// Each line is drawn into its own small texture, so even the long
// instructions never need one large picture of text, even for a moment.
const Painter::Text& Painter::text(const std::string& s, const Font& font, Colour colour, int wrap, Alignment align) {
    std::string key = s;
    key += '\0';
    put(key, font.size);
    put(key, font.bold);
    put(key, colour);
    put(key, wrap);
    put(key, align);
    auto found = texts_.find(key);
    if (found != texts_.end()) {
        found->second.used = true;
        return found->second;
    }
    Text made;
    TTF_Font* f = assets_.font(font);
    made.line_skip = TTF_FontLineSkip(f);
    std::vector<std::string> lines = wrap > 0 ? wrap_lines(f, s, wrap) : std::vector<std::string>{s};
    for (const std::string& text : lines) {
        Line line;
        if (SDL_Surface* surface = text.empty() ? nullptr : TTF_RenderUTF8_Blended(f, text.c_str(), sdl(colour))) {
            line.texture = SDL_CreateTextureFromSurface(renderer_, surface);
            line.w = surface->w;
            line.h = surface->h;
            SDL_FreeSurface(surface);
        }
        made.w = std::max(made.w, line.w);
        made.lines.push_back(line);
    }
    return texts_.emplace(std::move(key), std::move(made)).first->second;
}

// Lines aligned within the area, from its top, cut off at its edges.
void Painter::draw_text(const Text& t, const SDL_Rect& area, Alignment align, int dx, int dy) {
    SDL_RenderSetClipRect(renderer_, &area);
    int y = area.y + dy;
    for (const Line& line : t.lines) {
        if (y >= area.y + area.h) break;
        if (line.texture) {
            int x = align == Alignment::Center  ? area.x + (area.w - line.w) / 2
                    : align == Alignment::Right ? area.x + area.w - line.w
                                                : area.x;
            SDL_Rect dst{x + dx, y, line.w, line.h};
            SDL_RenderCopy(renderer_, line.texture, nullptr, &dst);
        }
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
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return pictures_.emplace(key, Picture{t}).first->second.texture;
}

// Only what the last frame drew is kept: pictures at sizes no longer shown
// and captions no longer on screen (old scores, past phrases) go, so memory
// follows what the window shows.
void Painter::forget_unused() {
    std::erase_if(texts_, [](auto& entry) {
        if (!entry.second.used)
            for (auto& line : entry.second.lines) SDL_DestroyTexture(line.texture);
        return !entry.second.used;
    });
    std::erase_if(pictures_, [](auto& entry) {
        if (!entry.second.used) SDL_DestroyTexture(entry.second.texture);
        return !entry.second.used;
    });
    for (auto& [key, t] : texts_) t.used = false;
    for (auto& [key, p] : pictures_) p.used = false;
}

void Painter::paint(const Form& form, const PaintState& state) {
    fill({0, 0, to_pixels(form.ScaleWidth()), to_pixels(form.ScaleHeight())}, form.BackColor);
    for (const Control* c : form.drawing_order()) {
        if (!c->Visible) continue;
        SDL_Rect r = pixel_rect(*c);
        switch (c->kind()) {
        case ControlKind::Label: draw_label(static_cast<const Label&>(*c), r); break;
        case ControlKind::CommandButton:
            draw_button(static_cast<const CommandButton&>(*c), r, state, form);
            break;
        case ControlKind::TextBox: draw_text_box(static_cast<const TextBox&>(*c), r, state, form); break;
        case ControlKind::Image: draw_image(static_cast<const Image&>(*c), r); break;
        case ControlKind::Shape: draw_shape(static_cast<const Shape&>(*c), r); break;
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
    draw_text(text(label.Caption, label.TextFont, label.ForeColor, r.w, label.TextAlign), r, label.TextAlign, 0, 0);
}

// The classic raised button: a light top-left edge, a dark bottom-right one,
// a black rim when it is the default or has the focus, a dotted focus box,
// sunken while held down, and embossed grey text when disabled.
void Painter::draw_button(const CommandButton& button, const SDL_Rect& r, const PaintState& state, const Form& form) {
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
    auto caption = [&](Colour colour, int dx) {
        const Text& t = text(button.Caption, button.TextFont, colour, 0, Alignment::Center);
        draw_text(t, r, Alignment::Center, shift + dx, (r.h - t.line_skip) / 2 + shift + dx);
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
void Painter::draw_text_box(const TextBox& box, const SDL_Rect& r, const PaintState& state, const Form& form) {
    if (r.w <= 0 || r.h <= 0) return;
    fill(r, box.Enabled ? sys::window : sys::button_face);
    frame(r, sys::button_shadow, sys::button_highlight);
    frame({r.x + 1, r.y + 1, r.w - 2, r.h - 2}, sys::button_dark_shadow, sys::button_face);
    SDL_Rect inside{r.x + 3, r.y + 2, r.w - 6, r.h - 4};
    TTF_Font* font = assets_.font(box.TextFont);
    int caret_x = 0, text_w = 0;
    TTF_SizeUTF8(font, box.Text().substr(0, box.caret()).c_str(), &caret_x, nullptr);
    TTF_SizeUTF8(font, box.Text().c_str(), &text_w, nullptr);
    int x = box.TextAlign == Alignment::Center  ? inside.x + (inside.w - text_w) / 2
            : box.TextAlign == Alignment::Right ? inside.x + inside.w - text_w
                                                : inside.x;
    if (text_w > inside.w) x = std::min(inside.x, inside.x + inside.w - 2 - caret_x);
    int line_h = TTF_FontHeight(font);
    int y = inside.y + (inside.h - line_h) / 2;
    SDL_RenderSetClipRect(renderer_, &inside);
    const Text& t = text(box.Text(), box.TextFont, box.Enabled ? sys::window_text : sys::gray_text, 0, Alignment::Left);
    if (!t.lines.empty() && t.lines[0].texture) {
        SDL_Rect dst{x, y, t.lines[0].w, t.lines[0].h};
        SDL_RenderCopy(renderer_, t.lines[0].texture, nullptr, &dst);
    }
    if (form.focus() == &box && state.caret_on) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderDrawLine(renderer_, x + caret_x, y + 1, x + caret_x, y + line_h - 2);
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
