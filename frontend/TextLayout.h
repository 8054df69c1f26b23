// Lays text out glyph by glyph: where each character of a line goes, and
// how a caption breaks into lines that fit a label's width.
#pragma once

#include <SDL_ttf.h>

#include <string>
#include <vector>

namespace zr::sdl {

struct PlacedGlyph {
    char32_t code = 0;
    int x = 0;       // pen position from the start of the line, in pixels
    size_t byte = 0; // where the character starts in the text
};

struct TextLine {
    std::vector<PlacedGlyph> glyphs;
    int width = 0;
};

// One line, with the font's advances and kerning.
TextLine layout_line(TTF_Font* font, const std::string& utf8);

// Breaks text into the lines a label shows: at line breaks, then at the
// blanks between words so each line fits the width; a word wider than the
// whole width is broken between its letters.
std::vector<TextLine> wrap_text(TTF_Font* font, const std::string& utf8, int width);

} // namespace zr::sdl
