// Plays the game's sound requests through SDL's audio: once, in the
// background. No audio device means silence, never a failure.
#pragma once

#include <SDL.h>

#include "runtime/Runtime.h"

namespace zr::sdl {

class Sound : public SoundSink {
public:
    Sound();
    ~Sound() override;
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    void play(const SoundRequest& request) override;
    bool has_device() const { return device_ != 0; }

private:
    void queue_chime();

    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec spec_{};
};

} // namespace zr::sdl
