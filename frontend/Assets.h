// The game's pictures and fonts, loaded once and shared by every window.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "frontend/FontFinder.h"
#include "frontend/Handles.h"
#include "frontend/PictureFiles.h"
#include "runtime/Controls.h"

namespace zr::sdl {

class Assets {
public:
    explicit Assets(std::string picture_dir);
    ~Assets();
    Assets(const Assets&) = delete;
    Assets& operator=(const Assets&) = delete;

    // Checks every picture named, as check_pictures does, but for the files
    // known good (see verify).
    void check(const std::vector<std::string>& pictures) const;
    // Finds and opens the regular and bold faces: what drawing text needs.
    void load_fonts();
    // Finds and opens, on a thread of its own, the faces that text in these
    // fonts needs (the first screen's, say); the first use of a font waits
    // for it and throws what it met. The other face is found when it is
    // first used, or by load_fonts().
    void load_fonts_in_background(const std::vector<Font>& fonts = {{8.25f, false}, {8.25f, true}});
    // Reads every picture named through, so that a broken file stops the
    // game at start rather than in the middle of play. The files that came
    // through are listed in the cache folder (pictures/checked) with their
    // length and a hash: while a file still matches its line, it is the
    // very file that decoded cleanly before, and is not decoded again.
    void verify(const std::vector<std::string>& pictures) const;

    // The picture scaled to the size it is shown at, with a filter that
    // keeps large drawings clean when they are shown small; a size of 0 x 0
    // is the picture's own. ARGB8888; blended where drawn only if some pixel
    // is see-through, copied otherwise. Nothing is kept here: the painters
    // keep what they draw, so each picture lives in memory once, at the
    // size it is shown.
    SurfacePtr picture(const std::string& name, int width = 0, int height = 0) const;

    // Decodes these pictures, at these sizes, on a thread of their own (a
    // new window's, while the window is made and its text drawn). Each is
    // handed over by the first picture() call that asks for it at that
    // size, which waits for the thread and throws what decoding it met.
    // What they decode to is kept in the cache folder (pictures/NAME),
    // marked with the size asked for and the length and a hash of the
    // picture's file: while these match, a later start reads the pixels
    // back instead of decoding them again.
    struct Wanted {
        std::string name;
        int width = 0, height = 0;
    };
    void decode_in_background(std::vector<Wanted> pictures);
    // The picture at this size, read back from the cache folder as the
    // pictures decoded ahead are, or decoded and kept there.
    SurfacePtr kept_picture(const std::string& name, int width, int height) const;

    // The face at the font's size; it stays at that size until the next
    // call asks for another.
    TTF_Font* font(const Font& font);

private:
    void wait_for_fonts();
    TTF_Font* open_face(const Font& font);

    std::string dir_;
    // The list of picture files known good, as read from the cache folder
    // at the first check.
    mutable std::optional<std::string> known_good_;
    bool known_good(const std::string& name, const std::vector<uint8_t>& file) const;
    FontFinder font_finder_;
    std::thread fonts_loading_;
    std::optional<AssetError> fonts_error_;
    // Pictures decoded ahead; until the thread is joined, only it touches
    // the results.
    mutable std::thread pictures_decoding_;
    struct Decoded {
        Wanted wanted;
        SurfacePtr picture;
        std::optional<AssetError> error;
    };
    mutable std::vector<Decoded> decoded_;
    struct Face {
        FontPtr font;
        int size = 0; // quarter points
    };
    Face faces_[2]; // regular, bold
};

} // namespace zr::sdl
