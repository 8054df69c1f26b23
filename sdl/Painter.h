// Draws a form's draw list with an SDL renderer, at any scale: text is
// rendered at the scaled size and pictures decoded at the size shown, so a
// large window is as crisp as a small one.
#pragma once

#include <SDL.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "media/Assets.h"
#include "sdl/DrawList.h"
#include "media/Handles.h"
#include "sdl/TextLayout.h"

namespace zr::sdl {

class Painter {
public:
    // target: the surface a software renderer draws on, when it is not a
    // window's (a window's is found through the renderer).
    Painter(SDL_Renderer* renderer, Assets& assets, TextLayouts& layouts, SDL_Surface* target = nullptr)
        : renderer_(renderer), assets_(assets), layouts_(layouts), target_(target) {}

    // Draws the list with its top-left corner at the renderer's origin,
    // each logical pixel as scale x scale physical ones.
    void paint(const DrawList& list, double scale = 1.0);
    // Draws over a frame painted from `before` at the same scale only where
    // `after` differs from it, and returns where it drew, in pixels from the
    // origin: the pixels there are the ones a whole painting of `after`
    // gives, and no pixel elsewhere changed. A list of another size or a new
    // scale is painted whole.
    std::vector<SDL_Rect> paint_changes(const DrawList& before, const DrawList& after, double scale);
    // Where a box lands at this scale, in pixels: both edges are scaled
    // and rounded, so boxes that meet at one scale meet at every scale.
    static SDL_Rect scaled(const Box& b, double scale);

private:
    // Text is drawn from one small picture per character, so even the long
    // instructions cost a few kilobytes.
    struct Glyph {
        TexturePtr texture;
        int w = 0, h = 0, left = 0; // left: where the picture starts against the pen
        bool used = true;
    };
    struct Picture {
        TexturePtr texture;
        int w = 0, h = 0;
        bool used = true;
    };
    int px(int logical) const;
    SDL_Rect rect(const Box& b) const;
    void clip(const Box* b);
    void set_scale(double scale);
    SDL_Rect reach(const DrawCommand& command) const;
    void keep(const DrawCommand& command);
    const Glyph& glyph(char32_t code, const Font& font, Colour colour);
    void make_glyphs(const draw::Text& c);
    const Picture& picture(const std::string& name, int w, int h, bool natural);
    void fill(const SDL_Rect& r, Colour c);
    void draw(const draw::Fill& c);
    void draw(const draw::Frame& c);
    void draw(const draw::FocusBox& c);
    void draw(const draw::Text& c);
    void draw(const draw::Picture& c);
    void draw(const draw::Caret& c);
    void forget_unused();

    SDL_Renderer* renderer_;
    Assets& assets_;
    TextLayouts& layouts_;
    SDL_Surface* target_;
    double scale_ = 1.0;
    int line_ = 1; // a one-pixel line's width at this scale
    // While only part of a frame is drawn: that part, which every drawing
    // is cut off at.
    const SDL_Rect* region_ = nullptr;
    std::map<std::tuple<char32_t, int, bool, uint32_t>, Glyph> glyphs_;
    std::map<std::tuple<std::string, int, int>, Picture> pictures_;
};

} // namespace zr::sdl
