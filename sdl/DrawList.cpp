// Turns a shown form into its drawing commands, control by control, in the
// classic desktop's look.
#include "sdl/DrawList.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace zr::sdl {

Box pixel_box(const Control& c) {
    int x0 = to_pixels(c.Left), y0 = to_pixels(c.Top);
    int x1 = to_pixels(static_cast<double>(c.Left) + c.Width),
        y1 = to_pixels(static_cast<double>(c.Top) + c.Height);
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

namespace {

// At its own size the picture sits in the corner, cut off by the control.
std::optional<draw::Picture> picture_of(const Image& image, const Box& r) {
    if (image.Picture.empty()) return std::nullopt;
    if (image.Stretch) return draw::Picture{r, r, image.Picture, false};
    return draw::Picture{{r.x, r.y, 0, 0}, r, image.Picture, true};
}

Box inset(const Box& b, int by) {
    return {b.x + by, b.y + by, b.w - 2 * by, b.h - 2 * by};
}

class Builder {
public:
    Builder(const Form& form, const PaintState& state, TextLayouts& layouts)
        : form_(form), state_(state), layouts_(layouts) {}

    DrawList build() {
        list_.width = to_pixels(form_.ScaleWidth());
        list_.height = to_pixels(form_.ScaleHeight());
        fill({0, 0, list_.width, list_.height}, form_.BackColor);
        for (const Control* c : form_.drawing_order()) {
            if (!c->Visible) continue;
            Box r = pixel_box(*c);
            if (r.empty()) continue;
            switch (c->kind()) {
            case ControlKind::Label:
                label(static_cast<const Label&>(*c), r);
                break;
            case ControlKind::CommandButton:
                button(static_cast<const CommandButton&>(*c), r);
                break;
            case ControlKind::TextBox:
                text_box(static_cast<const TextBox&>(*c), r);
                break;
            case ControlKind::Image:
                image(static_cast<const Image&>(*c), r);
                break;
            case ControlKind::Shape:
                shape(static_cast<const Shape&>(*c), r);
                break;
            }
        }
        return std::move(list_);
    }

private:
    void fill(const Box& b, Colour c) { list_.commands.push_back(draw::Fill{b, c}); }
    void frame(const Box& b, Colour top_left, Colour bottom_right) {
        if (!b.empty()) list_.commands.push_back(draw::Frame{b, top_left, bottom_right});
    }

    // Lines aligned within the area from its top, shifted by dx and dy, and
    // cut off at the area's edges.
    void text(const LaidText& laid, const Font& font, Colour colour, const Box& area, Alignment align, int dx,
              int dy) {
        int y = area.y + dy;
        for (const TextLine& line : laid.lines) {
            if (y >= area.y + area.h) break;
            int x = align == Alignment::Center  ? area.x + (area.w - line.width) / 2
                    : align == Alignment::Right ? area.x + area.w - line.width
                                                : area.x;
            if (!line.glyphs.empty())
                list_.commands.push_back(draw::Text{area, x + dx, y, line.text, font, colour});
            y += laid.line_skip;
        }
    }

    // A label's text wraps at word boundaries within its width and is cut
    // off at its edges, like the classic desktop's labels.
    void label(const Label& label, const Box& r) {
        if (!label.Transparent) fill(r, label.BackColor);
        text(layouts_.lay_out(label.Caption, label.TextFont, r.w), label.TextFont, label.ForeColor, r,
             label.TextAlign, 0, 0);
    }

    // The classic raised button: a light top-left edge, a dark bottom-right
    // one, a black rim when it is the default or has the focus, a dotted
    // focus box, sunken while held down, and embossed grey text when
    // disabled.
    void button(const CommandButton& button, const Box& r) {
        bool focused = form_.focus() == &button || state_.chosen == &button;
        bool rim = focused || (button.Default() && !dynamic_cast<const CommandButton*>(form_.focus()));
        bool pressed = state_.pressed == &button;
        fill(r, sys::button_face);
        Box inner = r;
        if (rim) {
            frame(inner, sys::button_text, sys::button_text);
            inner = inset(inner, 1);
        }
        if (pressed) {
            frame(inner, sys::button_shadow, sys::button_shadow);
        } else {
            frame(inner, sys::button_highlight, sys::button_dark_shadow);
            frame(inset(inner, 1), sys::button_face, sys::button_shadow);
        }
        int shift = pressed ? 1 : 0;
        const LaidText& laid = layouts_.lay_out(button.Caption, button.TextFont);
        auto caption = [&](Colour colour, int dx) {
            text(laid, button.TextFont, colour, r, Alignment::Center, shift + dx,
                 (r.h - laid.line_skip) / 2 + shift + dx);
        };
        if (button.Enabled) {
            caption(sys::button_text, 0);
        } else {
            caption(sys::button_highlight, 1);
            caption(sys::gray_text, 0);
        }
        if (focused && r.w > 8 && r.h > 8) list_.commands.push_back(draw::FocusBox{inset(r, 4)});
    }

    // A sunken white field; the text scrolls so the caret stays in view.
    void text_box(const TextBox& box, const Box& r) {
        fill(r, box.Enabled ? sys::window : sys::button_face);
        frame(r, sys::button_shadow, sys::button_highlight);
        frame(inset(r, 1), sys::button_dark_shadow, sys::button_face);
        Box inside{r.x + 3, r.y + 2, r.w - 6, r.h - 4};
        const LaidText& laid = layouts_.lay_out(box.Text(), box.TextFont);
        const TextLine& line = laid.lines.front();
        int caret_x = line.width;
        for (const PlacedGlyph& g : line.glyphs)
            if (g.byte == box.caret()) caret_x = g.x;
        int x = box.TextAlign == Alignment::Center  ? inside.x + (inside.w - line.width) / 2
                : box.TextAlign == Alignment::Right ? inside.x + inside.w - line.width
                                                    : inside.x;
        // Text wider than the box scrolls so the caret stays in view.
        if (line.width > inside.w) x = std::min(inside.x, inside.x + inside.w - 2 - caret_x);
        int y = inside.y + (inside.h - laid.line_skip) / 2;
        if (inside.empty()) return;
        if (!line.glyphs.empty())
            list_.commands.push_back(draw::Text{inside, x, y, line.text, box.TextFont,
                                                box.Enabled ? sys::window_text : sys::gray_text});
        if (form_.focus() == &box && state_.caret_on)
            list_.commands.push_back(draw::Caret{{x + caret_x, y + 1, 1, laid.line_skip - 2}, inside});
    }

    void image(const Image& image, const Box& r) {
        if (auto picture = picture_of(image, r)) list_.commands.push_back(std::move(*picture));
    }

    void shape(const Shape& shape, const Box& r) {
        if (shape.BackOpaque) fill(r, shape.BackColor);
        if (shape.FillSolid) fill(r, shape.FillColor);
        frame(r, shape.BorderColor, shape.BorderColor);
    }

    const Form& form_;
    const PaintState& state_;
    TextLayouts& layouts_;
    DrawList list_;
};

} // namespace

DrawList draw_list(const Form& form, const PaintState& state, TextLayouts& layouts) {
    return Builder(form, state, layouts).build();
}

std::vector<draw::Picture> pictures_shown(const Form& form) {
    std::vector<draw::Picture> pictures;
    for (const Control* c : form.drawing_order()) {
        if (!c->Visible || c->kind() != ControlKind::Image) continue;
        Box r = pixel_box(*c);
        if (r.empty()) continue;
        if (auto picture = picture_of(static_cast<const Image&>(*c), r))
            pictures.push_back(std::move(*picture));
    }
    return pictures;
}

// The longest run of commands the two lists share in order is kept; the
// rest changed. A frame usually differs from the last in a few moving
// pictures and a caption, so the lists are first trimmed of what they
// share at both ends, and the middle is matched in full only while it is
// small; a larger one (a new screen) is all changed.
ListChanges changes_between(const DrawList& before, const DrawList& after) {
    const auto& a = before.commands;
    const auto& b = after.commands;
    size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head])
        ++head;
    size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head &&
           a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    const size_t n = a.size() - head - tail, m = b.size() - head - tail;
    ListChanges changes;
    if (n * m > 256 * 256) {
        for (size_t i = 0; i < n; ++i)
            changes.gone.push_back(head + i);
        for (size_t j = 0; j < m; ++j)
            changes.come.push_back(head + j);
        return changes;
    }
    // longest[i][j]: how many commands the middles share in order from
    // a's i-th and b's j-th on.
    std::vector<uint16_t> longest((n + 1) * (m + 1), 0);
    auto at = [&](size_t i, size_t j) -> uint16_t& { return longest[i * (m + 1) + j]; };
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            at(i, j) = a[head + i] == b[head + j] ? static_cast<uint16_t>(at(i + 1, j + 1) + 1)
                                                  : std::max(at(i + 1, j), at(i, j + 1));
    size_t i = 0, j = 0;
    while (i < n && j < m) {
        if (a[head + i] == b[head + j]) {
            ++i, ++j;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            changes.gone.push_back(head + i++);
        } else {
            changes.come.push_back(head + j++);
        }
    }
    for (; i < n; ++i)
        changes.gone.push_back(head + i);
    for (; j < m; ++j)
        changes.come.push_back(head + j);
    return changes;
}

// A dark band across the middle with a light rim, "Paused" large and the
// way back small; it fits the smallest window the game opens.
void add_paused_sign(DrawList& list, TextLayouts& layouts) {
    const Font big{24, true}, small{10, false};
    const Colour ink = sys::highlight_text, band = rgb(32, 32, 48);
    const LaidText& title = layouts.lay_out("Paused", big);
    const LaidText& hint = layouts.lay_out("Press Esc or Start to play on", small);
    const int h = title.line_skip + hint.line_skip + 24;
    Box box{0, (list.height - h) / 2, list.width, h};
    list.commands.push_back(draw::Fill{box, band});
    list.commands.push_back(draw::Frame{{box.x - 1, box.y, box.w + 2, box.h}, ink, ink});
    auto centred = [&](const LaidText& laid, const Font& font, int y) {
        const TextLine& line = laid.lines.front();
        list.commands.push_back(draw::Text{box, (list.width - line.width) / 2, y, line.text, font, ink});
    };
    centred(title, big, box.y + 8);
    centred(hint, small, box.y + 12 + title.line_skip);
}

} // namespace zr::sdl
