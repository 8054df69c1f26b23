// The page's music: the tune is a compressed file the page plays itself,
// kept out of the packed pictures and fonts so it never holds back the
// title. Any other sound goes through SDL's audio, as on the desktop.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "runtime/Runtime.h"
#include "sdl/Sound.h"

namespace zr::sdl {

class PageMusic : public SoundSink {
public:
    // music_path: the path the game asks to play as its tune; others plays
    // every other request (nullptr for none).
    PageMusic(std::string music_path, Sound* others) : music_path_(std::move(music_path)), others_(others) {}

    void play(const SoundRequest& request) override;
    // The tune stops where it is while the game is paused and goes on
    // after, and is silent while the player has the sound off: called on
    // every frame, it tells the page only of a change.
    void follow(bool paused, bool muted);

private:
    std::string music_path_;
    Sound* others_;
    std::optional<std::pair<bool, bool>> told_;
};

} // namespace zr::sdl
