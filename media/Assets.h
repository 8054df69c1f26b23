// The game's pictures and fonts, from its data folder: the pictures beside
// the music, the two faces its text is set in under fonts/.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <string>
#include <vector>

#include "media/Handles.h"
#include "media/PictureFiles.h"
#include "runtime/Controls.h"

namespace zr::sdl {

class Assets {
public:
    explicit Assets(std::string data_dir);
    Assets(const Assets&) = delete;
    Assets& operator=(const Assets&) = delete;

    // Reads and decodes every picture named and opens both faces, so that a
    // missing or damaged file stops the game, with its name, before the
    // player sees or does anything. Throws AssetError.
    void load(const std::vector<std::string>& pictures);

    // The picture scaled to the size it is shown at, with a filter that
    // keeps large drawings clean when they are shown small; a size of 0 x 0
    // is the picture's own. ARGB8888; blended where drawn only if some pixel
    // is see-through, copied otherwise. Nothing is kept here: the painters
    // keep what they draw, so each picture lives in memory once, at the
    // size it is shown.
    SurfacePtr picture(const std::string& name, int width = 0, int height = 0) const;

    // The face at the font's size; it stays at that size until the next
    // call asks for another. Throws AssetError.
    TTF_Font* font(const Font& font);

    // The regular or the bold face's file.
    std::string font_file(bool bold) const;

private:
    std::string dir_;
    struct Face {
        FontPtr font;
        int size = 0; // quarter points
    };
    Face faces_[2]; // regular, bold
};

} // namespace zr::sdl
