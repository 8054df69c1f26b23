// The game in real windows: one window per shown form, 64 ticks a second
// from the monotonic clock, the player's keys and clicks handed in between
// ticks, and a frame drawn after every tick that changed the picture.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "driver/Script.h"
#include "frontend/Assets.h"
#include "frontend/Files.h"
#include "frontend/Painter.h"
#include "frontend/Sound.h"

namespace zr::sdl {

class Desktop {
public:
    // The session's game is started before the first frame. A recording
    // that cannot be written throws WriteError, here or while playing.
    Desktop(driver::Session& session, Assets& assets, Sound* sound, std::string record_path);
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // Plays the script in real time, then hands the game to the player, and
    // returns when the program ends. Throws ScriptError for a bad line.
    // after_first_frame runs once the first window is drawn: work the game
    // must do at start that need not keep the player waiting.
    void run(const std::vector<driver::Command>& script, const std::function<void()>& after_first_frame);

private:
    struct Window;

    void handle(const SDL_Event& event);
    void sync_windows();
    Window* window_of(Uint32 window_id);
    Window& window_for(Form& form);
    void record(driver::Command command);
    void note_first_frame();

    driver::Session& session_;
    Runtime& runtime_;
    Assets& assets_;
    Sound* sound_;
    std::vector<std::unique_ptr<Window>> windows_;
    LineFile record_;
    int64_t recorded_at_ = 0;
    SurfacePtr icon_;
    bool first_frame_noted_ = false;
};

// A seed for the random source from the wall clock, for a game that is not
// asked to repeat one; the recording keeps it.
uint32_t clock_seed();

// The key code the screens know for an SDL key, or 0 for none.
int key_code(SDL_Keycode sym);
int shift_state(Uint16 mod);

} // namespace zr::sdl
