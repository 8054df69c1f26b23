// The game on one canvas in a web page; see Browser.h.
#include "web/Browser.h"

#include <emscripten.h>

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
// allows, and only when what it shows has changed: then only the parts that
// changed are drawn and sent to the page, as the desktop's windows do.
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
    tell_text_box(*form);
    DrawList list = draw_list(*form, paint_state(shown_, SDL_GetTicks()), layouts_);
    if (input_.paused()) add_paused_sign(list, layouts_);
    double scale = canvas_scale_ ? canvas_scale_(list.width, list.height) : 1.0;
    if (!(scale > 0)) scale = 1.0;
    const SDL_Rect size = Painter::scaled(Box{0, 0, std::max(list.width, 1), std::max(list.height, 1)}, scale);
    const int width = size.w, height = size.h;
    if (width != width_ || height != height_ || scale != shown_.scale) {
        SDL_SetWindowSize(window_.get(), width, height);
        width_ = width;
        height_ = height;
        shown_.scale = scale;
        drawn_.reset();
    }
    if (drawn_ == list) return;
    if (drawn_) {
        const std::vector<SDL_Rect> parts = painter_->paint_changes(*drawn_, list, scale);
        SDL_RenderFlush(renderer_.get());
        show_parts(parts);
    } else {
        painter_->paint(list, scale);
        SDL_RenderPresent(renderer_.get());
    }
    drawn_ = std::move(list);
}

// SDL's present copies the whole canvas to the page; these copy only the
// parts given, from the window's picture, whose bytes are in the order the
// page's pictures keep (red, green, blue, and a fourth left unset).
void Browser::show_parts(const std::vector<SDL_Rect>& parts) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
    if (!surface) return;
    for (const SDL_Rect& r : parts)
        EM_ASM(
            {
                const context = Module.canvas.getContext("2d");
                const image = context.createImageData($4, $5);
                const out = new Uint32Array(image.data.buffer);
                for (let y = 0; y < $5; y++) {
                    const from = ($0 + ($3 + y) * $1 + $2 * 4) >> 2;
                    out.set(HEAPU32.subarray(from, from + $4), y * $4);
                }
                for (let i = 0; i < out.length; i++)
                    out[i] |= 0xff000000;
                context.putImageData(image, $2, $3);
            },
            surface->pixels, surface->pitch, r.x, r.y, r.w, r.h);
}

// The page lays its own text box over the game's typing box while that has
// the focus, so a tap there brings up a phone's keyboard; it is told when
// the box gains or loses the focus, or moves.
void Browser::tell_text_box(const Form& form) {
    std::optional<SDL_Rect> box;
    if (const Control* focus = form.focus(); focus && focus->kind() == ControlKind::TextBox)
        box = SDL_Rect{to_pixels(focus->Left), to_pixels(focus->Top), to_pixels(focus->Width),
                       to_pixels(focus->Height)};
    const bool same = box.has_value() == text_box_.has_value() &&
                      (!box || (box->x == text_box_->x && box->y == text_box_->y && box->w == text_box_->w &&
                                box->h == text_box_->h));
    if (same) return;
    text_box_ = box;
    if (box)
        EM_ASM(
            {
                if (Module.onTextBox) Module.onTextBox([ $0, $1, $2, $3 ]);
            },
            box->x, box->y, box->w, box->h);
    else
        EM_ASM({
            if (Module.onTextBox) Module.onTextBox(null);
        });
}

} // namespace zr::sdl
