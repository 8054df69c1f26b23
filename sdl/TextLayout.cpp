// Text layout: lines from a face's advances and kerning, and word wrapping.
#include "sdl/TextLayout.h"

#include <cmath>

#include "media/Assets.h"

namespace zr::sdl {

namespace {

// The code point starting at byte i, which moves past it; a malformed byte
// stands for itself.
char32_t next_code(const std::string& s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char first = byte(i);
    // A lead byte from 0xF0 takes three continuation bytes, from 0xE0 two, from 0xC0 one; ASCII
    // and stray continuation bytes take none.
    int extra = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : 0;
    // A sequence cut short by the end of the string is read as its lead byte alone.
    if (i + extra >= s.size() + (extra ? 0 : 1)) extra = 0;
    // Worked: 0xC3 0xA9 gives 0xC3 & 0x1F = 3, then (3 << 6) | 0x29 = 0xE9.
    char32_t code = extra == 0 ? first : first & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        // A byte that is not 10xxxxxx ends the sequence: only the lead byte is consumed, so the
        // next call starts at the byte that broke it.
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return first;
        }
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    i += 1 + extra;
    return code;
}

} // namespace

TextLine layout_line(TTF_Font* font, const std::string& utf8) {
    TextLine line;
    line.text = utf8;
    char32_t previous = 0;
    int pen = 0;
    for (size_t i = 0; i < utf8.size();) {
        size_t start = i;
        char32_t code = next_code(utf8, i);
        // Kerning moves the pen before the glyph is placed, so x includes it; the first glyph has
        // none.
        if (previous) pen += TTF_GetFontKerningSizeGlyphs32(font, previous, code);
        int advance = 0;
        TTF_GlyphMetrics32(font, code, nullptr, nullptr, nullptr, nullptr, &advance);
        line.glyphs.push_back({code, pen, start});
        pen += advance;
        previous = code;
    }
    line.width = pen;
    return line;
}

std::vector<TextLine> wrap_text(TTF_Font* font, const std::string& utf8, int width) {
    std::vector<TextLine> lines;
    size_t start = 0;
    for (;;) {
        size_t end = utf8.find('\n', start);
        std::string paragraph =
            utf8.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        std::string line;
        size_t at = 0;
        while (at < paragraph.size()) {
            // Two blanks in a row give an empty word, so both blanks stay in the line.
            size_t blank = paragraph.find(' ', at);
            std::string word =
                paragraph.substr(at, blank == std::string::npos ? std::string::npos : blank - at);
            at = blank == std::string::npos ? paragraph.size() : blank + 1;
            std::string joined = line.empty() ? word : line + " " + word;
            // A word joins the line while the whole joined line, measured again with kerning,
            // still fits.
            if (layout_line(font, joined).width <= width) {
                line = std::move(joined);
                continue;
            }
            if (!line.empty()) lines.push_back(layout_line(font, line));
            line.clear();
            // A word too long for any line goes letter by letter.
            TextLine letters = layout_line(font, word);
            while (letters.width > width && letters.glyphs.size() > 1) {
                // The first n glyphs take glyphs[n].x pixels; at least one goes.
                size_t n = 1;
                // With x at 0, 8, 16, 24 and width 20, n stops at 2, since three glyphs would take
                // 24.
                while (n + 1 < letters.glyphs.size() && letters.glyphs[n + 1].x <= width)
                    ++n;
                size_t cut = letters.glyphs[n].byte;
                lines.push_back(layout_line(font, word.substr(0, cut)));
                word.erase(0, cut);
                letters = layout_line(font, word);
            }
            line = std::move(word);
        }
        // Each paragraph gives at least one line, so a trailing line break gives an empty last
        // line.
        lines.push_back(layout_line(font, line));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

const LaidText& TextLayouts::lay_out(const std::string& text, const Font& font, int wrap) {
    // Sizes that round to the same quarter share a layout.
    auto key = std::make_tuple(text, static_cast<int>(std::lround(font.size * 4)), font.bold, wrap);
    auto found = laid_.find(key);
    if (found != laid_.end()) {
        found->second.used = true;
        return found->second.laid;
    }
    TTF_Font* face = assets_.font(font);
    Entry made;
    made.laid.line_skip = TTF_FontLineSkip(face);
    if (wrap > 0)
        made.laid.lines = wrap_text(face, text, wrap);
    else
        made.laid.lines.push_back(layout_line(face, text));
    // A new entry starts used, so it outlives the next forget_unused; map insertions leave earlier
    // references valid.
    return laid_.emplace(std::move(key), std::move(made)).first->second.laid;
}

void TextLayouts::forget_unused() {
    // An entry survives only if asked for since the previous call; the flags are then cleared for
    // the next round.
    std::erase_if(laid_, [](const auto& entry) { return !entry.second.used; });
    for (auto& [key, entry] : laid_)
        entry.used = false;
}

} // namespace zr::sdl
