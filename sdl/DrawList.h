// What a shown form draws, as plain data: the drawing commands for its client
// area in logical pixels, bottom first. Windows draw a frame only when this
// list differs from the one they last drew, painters turn it into pixels at
// any scale, and tests read it without drawing at all.
#pragma once

#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "sdl/TextLayout.h"
#include "runtime/Form.h"

namespace zr::sdl {

// 15 twips make one logical pixel, a pixel at 96 dots per inch. Windows
// drawn at a larger scale keep this: the game never sees physical pixels.
constexpr double twips_per_pixel = 15.0;
inline int to_pixels(double twips) {
    return static_cast<int>(std::lround(twips / twips_per_pixel));
}

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    friend bool operator==(const Box&, const Box&) = default;
};

// Where a control lies in its form's client area, in logical pixels.
Box pixel_box(const Control& c);

// What the window adds to the form's own state: a button held down under
// the mouse, and the caret's blink.
struct PaintState {
    const Control* pressed = nullptr;
    bool caret_on = true;
    // The button Enter would press on a screen whose keys go to the game,
    // drawn as if it had the focus.
    const Control* chosen = nullptr;
};

namespace draw {

struct Fill {
    Box box;
    Colour colour;
    friend bool operator==(const Fill&, const Fill&) = default;
};

// A one-pixel outline: the top and left edges in one colour, the bottom and
// right ones in another, as raised and sunken edges are drawn.
struct Frame {
    Box box;
    Colour top_left, bottom_right;
    friend bool operator==(const Frame&, const Frame&) = default;
};

// The dotted box round the caption of the button with the focus: every
// other pixel of its outline, black.
struct FocusBox {
    Box box;
    friend bool operator==(const FocusBox&, const FocusBox&) = default;
};

// One line of text, its pen starting at x and its top at y, cut off at the
// clip box.
struct Text {
    Box clip;
    int x = 0, y = 0;
    std::string text;
    Font font;
    Colour colour;
    friend bool operator==(const Text&, const Text&) = default;
};

// A picture stretched over its target, or at its own size (natural) from
// the target's corner; either way cut off at the clip box.
struct Picture {
    Box target;
    Box clip;
    std::string name;
    bool natural = false;
    friend bool operator==(const Picture&, const Picture&) = default;
};

// The text box's caret: a black bar, cut off at the clip box.
struct Caret {
    Box box;
    Box clip;
    friend bool operator==(const Caret&, const Caret&) = default;
};

} // namespace draw

using DrawCommand =
    std::variant<draw::Fill, draw::Frame, draw::FocusBox, draw::Text, draw::Picture, draw::Caret>;

struct DrawList {
    int width = 0, height = 0; // the client area, in logical pixels
    std::vector<DrawCommand> commands;
    friend bool operator==(const DrawList&, const DrawList&) = default;
};

// The commands that one frame draws and the other does not draw in the same
// stacking order, by their places in each list. A pixel that none of them
// touches is drawn by the same commands in the same order in both frames,
// so it is the same in both: only where these reach needs drawing again.
struct ListChanges {
    std::vector<size_t> gone; // places in the list before
    std::vector<size_t> come; // places in the list after
};
ListChanges changes_between(const DrawList& before, const DrawList& after);

// Everything the form's client area shows, in drawing order. Text is laid
// out through the layouts, which keep what they laid out for the next frame.
DrawList draw_list(const Form& form, const PaintState& state, TextLayouts& layouts);

// The pictures the form's draw list would draw, in drawing order, found
// without laying out any text: a new window reads them while its fonts are
// still being opened.
std::vector<draw::Picture> pictures_shown(const Form& form);

// The sign a paused window shows over its frozen screen: the front end's
// own, not a control of the game.
void add_paused_sign(DrawList& list, TextLayouts& layouts);

} // namespace zr::sdl
