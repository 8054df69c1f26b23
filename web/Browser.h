// The game in a web page: one canvas shows the screen that has the
// keyboard, the page's display frames drive the 64-a-second ticks, and the
// player's keys and clicks arrive through SDL's browser events and go the
// same way as the desktop's.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "media/Assets.h"
#include "sdl/DrawList.h"
#include "media/Files.h"
#include "media/Handles.h"
#include "sdl/Painter.h"
#include "sdl/PlayerInput.h"
#include "sdl/Show.h"
#include "sdl/Sound.h"
#include "sdl/TextLayout.h"
#include "sdl/TickPacer.h"

namespace zr::sdl {

class Browser {
public:
    // The page's way of showing the canvas: for a screen of width x height
    // game pixels, how many canvas pixels make one game pixel (a whole
    // number on a desktop, so the page shows it crisp; any size that fills
    // a phone's screen); it sizes the canvas on the page to match.
    using CanvasScale = std::function<double(int width, int height)>;

    // The show starts on the first frame. record_path, if not empty, is a
    // file the page offers for download: the session as a script that
    // replays it.
    Browser(Show& show, Assets& assets, Sound* sound, const std::string& record_path, CanvasScale canvas_scale);
    ~Browser();
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    // One display frame at now (milliseconds on the page's clock): the
    // input that came since the last, the ticks that fell due, and the
    // canvas drawn again if what it shows changed. Returns false once the
    // game has ended.
    bool frame(double now_ms);
    // Whether the player has paused the game (or the page lost sight of
    // the player).
    bool paused() const { return input_.paused(); }

private:
    void start();
    void draw();
    void show_parts(const std::vector<SDL_Rect>& parts);
    void tell_text_box(const Form& form);
    void record(const script::Command& command);

    Show& show_;
    bool started_ = false;
    Runtime& runtime_;
    Assets& assets_;
    Sound* sound_;
    CanvasScale canvas_scale_;
    TickPacer pacer_{1000.0 / Runtime::ticks_per_second};
    WindowPtr window_;
    RendererPtr renderer_;
    TextLayouts layouts_;
    std::unique_ptr<Painter> painter_;
    FormInput shown_; // the form the canvas shows, and at what scale
    int width_ = 0, height_ = 0; // the canvas, in canvas pixels
    std::optional<DrawList> drawn_; // what the canvas shows now, if known
    std::optional<SDL_Rect> text_box_; // the focused typing box the page was told of
    std::string title_;
    PlayerInput input_;
    Recording record_;
};

} // namespace zr::sdl
