// Draws a form's client area, control by control, with an SDL renderer.
// It reads the forms and never changes them.
#pragma once

#include <SDL.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "frontend/Assets.h"
#include "frontend/TextLayout.h"
#include "runtime/Form.h"

namespace zr::sdl {

// 15 twips make one pixel at 96 dots per inch.
constexpr double twips_per_pixel = 15.0;
inline int to_pixels(double twips) {
    return static_cast<int>(std::lround(twips / twips_per_pixel));
}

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
    // Text is laid out once per caption and drawn from one small picture
    // per character, so even the long instructions cost a few kilobytes.
    struct Text {
        std::vector<TextLine> lines;
        int line_skip = 0;
        bool used = true;
    };
    struct Glyph {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0, left = 0; // left: where the picture starts against the pen
        bool used = true;
    };
    struct Picture {
        SDL_Texture* texture = nullptr;
        bool used = true;
    };
    const Text& text(const std::string& s, const Font& font, int wrap);
    const Glyph& glyph(char32_t code, const Font& font, Colour colour);
    void draw_line(const TextLine& line, const Font& font, Colour colour, int x, int y);
    void draw_text(const Text& t, const Font& font, Colour colour, const SDL_Rect& area, Alignment align,
                   int dx, int dy);
    SDL_Texture* picture(const std::string& name, int w, int h, bool natural);
    void fill(const SDL_Rect& r, Colour c);
    void frame(const SDL_Rect& r, Colour top_left, Colour bottom_right);
    void draw_label(const Label& label, const SDL_Rect& r);
    void draw_button(const CommandButton& button, const SDL_Rect& r, const PaintState& state,
                     const Form& form);
    void draw_text_box(const TextBox& box, const SDL_Rect& r, const PaintState& state, const Form& form);
    void draw_image(const Image& image, const SDL_Rect& r);
    void draw_shape(const Shape& shape, const SDL_Rect& r);
    void forget_unused();

    SDL_Renderer* renderer_;
    Assets& assets_;
    std::map<std::string, Text> texts_;
    std::map<std::tuple<char32_t, int, bool, uint32_t>, Glyph> glyphs_;
    std::map<std::tuple<std::string, int, int>, Picture> pictures_;
};

SDL_Rect pixel_rect(const Control& c);

} // namespace zr::sdl
