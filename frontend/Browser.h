// The game in a web page: one canvas shows the screen that has the
// keyboard, the page's display frames drive the 64-a-second ticks, and the
// player's keys and clicks arrive through SDL's browser events.
#pragma once

#include <SDL.h>

#include <fstream>
#include <memory>
#include <string>

#include "driver/Script.h"
#include "frontend/Assets.h"
#include "frontend/Painter.h"
#include "frontend/Sound.h"
#include "frontend/TickPacer.h"

namespace zr::sdl {

class Browser {
public:
    // The session's game starts on the first frame. record_path, if not
    // empty, is a file the page offers for download: the session as a
    // script that replays it.
    Browser(driver::Session& session, Assets& assets, Sound* sound, std::string record_path);
    ~Browser();
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    // One display frame at now (milliseconds on the page's clock): the
    // input that came since the last, the ticks that fell due, and the
    // canvas drawn again if what it shows changed. Returns false once the
    // game has ended.
    bool frame(double now_ms);

private:
    void handle(const SDL_Event& event);
    void show(Form& form);
    void draw(double now_ms);
    void record(driver::Command command);

    driver::Session& session_;
    Runtime& runtime_;
    Assets& assets_;
    Sound* sound_;
    TickPacer pacer_{1000.0 / Runtime::ticks_per_second};
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<Painter> painter_;
    Form* shown_ = nullptr; // the form the canvas shows
    int width_ = 0, height_ = 0;
    std::string drawn_, next_;
    const Control* pressed_ = nullptr; // a button held down with the mouse
    bool pressed_inside_ = false;      // and the mouse still over it
    std::ofstream record_;
    int64_t recorded_at_ = 0;
};

} // namespace zr::sdl
