// Lays text out glyph by glyph: where each character of a line goes, and
// how a caption breaks into lines that fit a label's width. Layouts are made
// with the faces at their own size, one pixel a logical pixel, so text wraps
// the same at every scale the window is drawn at.
#pragma once

#include <SDL_ttf.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "runtime/Controls.h"

namespace zr::sdl {

class Assets;

struct PlacedGlyph {
    char32_t code = 0;
    int x = 0;       // pen position from the start of the line, in pixels
    size_t byte = 0; // where the character starts in the text
};

struct TextLine {
    std::string text;
    std::vector<PlacedGlyph> glyphs;
    int width = 0;
};

// One line, with the font's advances and kerning.
TextLine layout_line(TTF_Font* font, const std::string& utf8);

// Breaks text into the lines a label shows: at line breaks, then at the
// blanks between words so each line fits the width; a word wider than the
// whole width is broken between its letters.
std::vector<TextLine> wrap_text(TTF_Font* font, const std::string& utf8, int width);

struct LaidText {
    std::vector<TextLine> lines;
    int line_skip = 0; // from one line's top to the next
};

// Layouts kept from one frame to the next, so a caption is laid out once
// while it is shown. Only what was asked for since the last
// forget_unused() is kept past it: old scores and past phrases go.
class TextLayouts {
public:
    explicit TextLayouts(Assets& assets) : assets_(assets) {}

    // The text as one line (wrap 0) or wrapped to that many pixels.
    const LaidText& lay_out(const std::string& text, const Font& font, int wrap = 0);
    void forget_unused();

private:
    struct Entry {
        LaidText laid;
        bool used = true;
    };
    Assets& assets_;
    std::map<std::tuple<std::string, int, bool, int>, Entry> laid_;
};

} // namespace zr::sdl
