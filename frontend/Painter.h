// Draws a form's client area, control by control, with an SDL renderer.
// It reads the forms and never changes them.
#pragma once

#include <SDL.h>

#include <cmath>
#include <map>
#include <tuple>
#include <vector>
#include <string>

#include "frontend/Assets.h"
#include "runtime/Form.h"

namespace zr::sdl {

// 15 twips make one pixel at 96 dots per inch.
constexpr double twips_per_pixel = 15.0;
inline int to_pixels(double twips) { return static_cast<int>(std::lround(twips / twips_per_pixel)); }

// What the window adds to the form's own state: a button held down under
// the mouse, and the caret's blink.
struct PaintState {
    const Control* pressed = nullptr;
    bool caret_on = true;
};

class Painter {
public:
    Painter(SDL_Renderer* renderer, Assets& assets) : renderer_(renderer), assets_(assets) {}
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    void paint(const Form& form, const PaintState& state);

    // A short description of everything paint() would draw, so a window
    // whose picture has not changed need not be drawn again.
    static void describe(const Form& form, const PaintState& state, std::string& out);

private:
    struct Line {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
    };
    struct Text {
        std::vector<Line> lines;
        int line_skip = 0;
        int w = 0; // the widest line
        bool used = true;
    };
    void draw_text(const Text& t, const SDL_Rect& area, Alignment align, int dx, int dy);
    struct Picture {
        SDL_Texture* texture = nullptr;
        bool used = true;
    };
    const Text& text(const std::string& s, const Font& font, Colour colour, int wrap, Alignment align);
    SDL_Texture* picture(const std::string& name, int w, int h, bool natural);
    void fill(const SDL_Rect& r, Colour c);
    void frame(const SDL_Rect& r, Colour top_left, Colour bottom_right);
    void draw_label(const Label& label, const SDL_Rect& r);
    void draw_button(const CommandButton& button, const SDL_Rect& r, const PaintState& state, const Form& form);
    void draw_text_box(const TextBox& box, const SDL_Rect& r, const PaintState& state, const Form& form);
    void draw_image(const Image& image, const SDL_Rect& r);
    void draw_shape(const Shape& shape, const SDL_Rect& r);
    void forget_unused();

    SDL_Renderer* renderer_;
    Assets& assets_;
    std::map<std::string, Text> texts_;
    std::map<std::tuple<std::string, int, int>, Picture> pictures_;
};

SDL_Rect pixel_rect(const Control& c);

// Breaks a caption into the lines a label shows: at line breaks, then at the
// blanks between words so each line fits the width; a word wider than the
// whole width is broken between its letters.
std::vector<std::string> wrap_lines(TTF_Font* font, const std::string& text, int width);

} // namespace zr::sdl
