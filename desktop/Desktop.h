// The game in real windows: one window per shown form, 64 ticks a second
// from the monotonic clock, the player's keys, clicks and gamepads handed
// in between ticks, and a frame drawn only when what a window shows has
// changed. Windows are drawn at a scale, can go fullscreen, and the game can
// be paused; none of that is the game's business, so none of it reaches
// the game or its recordings.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "media/Assets.h"
#include "sdl/Controllers.h"
#include "media/Files.h"
#include "media/Handles.h"
#include "sdl/Painter.h"
#include "sdl/PlayerInput.h"
#include "sdl/Show.h"
#include "sdl/Sound.h"

namespace zr::sdl {

struct DesktopOptions {
    std::string record_path; // where to record the session, if anywhere
    double scale = 1.0;      // physical pixels per logical pixel
    bool fullscreen = false;
    bool autopause = true; // pause when the window loses the keyboard or is minimised
};

class Desktop {
public:
    // The show is started before the first frame. A recording that cannot
    // be written throws WriteError, here or while playing.
    Desktop(Show& show, Assets& assets, Sound* sound, DesktopOptions options);
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // Plays the show's scripted input in real time, then hands the game to
    // the player, and returns when the program ends. Throws ScriptError for
    // a bad line.
    void run();

private:
    struct Window;

    void handle(const SDL_Event& event);
    void handle_window(Window& w, const SDL_WindowEvent& event);
    void resized(Window& w, int width, int height);
    void close(Form* form);
    void take_input();
    void wait_for_tick();
    bool tick();
    void toggle_fullscreen();
    void sync_windows();
    bool busy(bool script_waiting) const;
    bool sleep_until_input();
    void draw(Window& w, DrawList list);
    Window* window_of(Uint32 window_id);
    Window* active_window();
    Window& window_for(Form& form);
    void record(const script::Command& command);
    void note_first_frame();
    void load_icon();

    Show& show_;
    Runtime& runtime_;
    Assets& assets_;
    Sound* sound_;
    DesktopOptions options_;
    std::vector<std::unique_ptr<Window>> windows_;
    Recording record_;
    SurfacePtr icon_;
    bool first_frame_noted_ = false;
    Uint64 tick_length_ = 0, next_tick_ = 0; // performance-counter units
    bool fullscreen_ = false;
    PlayerInput input_;
    Gamepads pads_;
};

// The scale that gives the game the same share of the display as on a
// 1920 x 1080 one, in quarter steps and never below 1.
double scale_for_display(int width, int height);

} // namespace zr::sdl
