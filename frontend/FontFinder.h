// Finds the files of the sans face the game's text is set in.
#pragma once

#include <string>

namespace zr::sdl {

// The regular and bold faces' files, found through fontconfig (in the web
// build: the faces packed with the page).
//
// Setting fontconfig up, reading its configuration and its list of the
// system's fonts, costs a start more time and memory than anything else
// before the first frame. So its answer is kept in the player's cache
// folder (zorbulon/fonts), with the modification times of everything the
// answer depends on: fontconfig's configuration, its caches and the font
// folders. A start that finds all of them unchanged, and both files still
// there, takes the kept answer and never loads fontconfig; any change, or
// no kept answer, asks fontconfig again.
class FontFinder {
public:
    // The regular or the bold face's file; empty when there is no sans
    // face at all.
    const std::string& file(bool bold);

private:
    void find();

    bool found_ = false;
    std::string files_[2]; // regular, bold
};

// Where the answer is kept: $XDG_CACHE_HOME/zorbulon/fonts, or
// ~/.cache/zorbulon/fonts; empty when neither folder is known.
std::string font_cache_file();

// What fontconfig's answer depends on, as the file system shows it: each
// watched file or folder and its modification time, one to a line.
std::string font_setup_stamp();

} // namespace zr::sdl
