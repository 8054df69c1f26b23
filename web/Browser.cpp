// The game on one canvas in a web page; see Browser.h.
#include "web/Browser.h"

namespace zr::sdl {

Browser::Browser(Show& show, Assets& assets, Sound* sound, const std::string& record_path,
                 CanvasScale canvas_scale)
    : show_(show), runtime_(show.runtime()), assets_(assets), sound_(sound), canvas_scale_(std::move(canvas_scale)),
      layouts_(assets),
      input_(
          runtime_, sound_, [this](const script::Command& c) { record(c); },
          [this] { return shown_.form ? &shown_ : nullptr; }, nullptr) {
    if (!record_path.empty()) record_.open(record_path);
    window_.reset(SDL_CreateWindow("Zorbulon", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1, 0));
    if (!window_) throw AssetError(std::string("cannot open the canvas: ") + SDL_GetError());
    // The software renderer draws into the canvas's own picture, which
    // needs no WebGL: the same drawing as the desktop, pixel for pixel.
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!renderer_) throw AssetError(std::string("cannot draw on the canvas: ") + SDL_GetError());
    painter_ = std::make_unique<Painter>(renderer_.get(), assets_, layouts_);
}

Browser::~Browser() {
    painter_.reset();
    renderer_.reset();
}

void Browser::record(const script::Command& command) {
    record_.input(command, runtime_.ticks());
}

void Browser::start() {
    started_ = true;
    show_.start();
    record_.start(runtime_);
    SDL_StartTextInput();
}

bool Browser::frame(double now_ms) {
    if (!started_) start();
    SDL_Event event;
    while (!runtime_.ended() && SDL_PollEvent(&event)) {
        // The page losing the keyboard, or its tab going to the background,
        // pauses the game as the desktop's windows do: a player who is not
        // looking loses nothing.
        const bool away = event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                                                            event.window.event == SDL_WINDOWEVENT_HIDDEN);
        if (away)
            input_.set_paused(true);
        else
            input_.handle(event, shown_.form ? &shown_ : nullptr);
    }
    // Paused, the clock stands still: the pacer starts afresh on the
    // first frame after.
    for (int n = pacer_.due(now_ms); n > 0 && !runtime_.ended() && !input_.paused(); --n) {
        runtime_.tick();
        if (sound_) sound_->pump();
    }
    if (runtime_.ended()) return false;
    draw();
    return true;
}

// The canvas follows the screen that has the keyboard: a hand-over to the
// next screen changes what it shows and its size. It is drawn at the scale
// the page asks for, so text and pictures are as crisp as the display
// allows, and only when what it shows has changed.
void Browser::draw() {
    Form* form = runtime_.active_form();
    if (!form || !form->Visible()) {
        form = nullptr;
        for (Form* f : runtime_.forms())
            if (f->Visible()) form = f;
    }
    if (!form) return;
    if (form != shown_.form) {
        shown_ = FormInput{};
        shown_.form = form;
        drawn_.reset();
    }
    if (form->Caption != title_) {
        // The page's title is the shown screen's caption, as a window's is.
        title_ = form->Caption;
        SDL_SetWindowTitle(window_.get(), title_.c_str());
    }
    DrawList list = draw_list(*form, paint_state(shown_, SDL_GetTicks()), layouts_);
    if (input_.paused()) add_paused_sign(list, layouts_);
    const int scale = std::max(canvas_scale_ ? canvas_scale_(list.width, list.height) : 1, 1);
    const int width = std::max(list.width, 1) * scale, height = std::max(list.height, 1) * scale;
    if (width != width_ || height != height_ || scale != shown_.scale) {
        SDL_SetWindowSize(window_.get(), width, height);
        width_ = width;
        height_ = height;
        shown_.scale = scale;
        drawn_.reset();
    }
    if (drawn_ == list) return;
    painter_->paint(list, scale);
    SDL_RenderPresent(renderer_.get());
    drawn_ = std::move(list);
}

} // namespace zr::sdl
