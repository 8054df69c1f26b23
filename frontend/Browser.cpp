// The game on one canvas in a web page; see Browser.h.
#include "frontend/Browser.h"

#include <emscripten.h>

#include "frontend/Desktop.h"

namespace zr::sdl {

Browser::Browser(driver::Session& session, Assets& assets, Sound* sound, std::string record_path)
    : session_(session), runtime_(session.runtime()), assets_(assets), sound_(sound) {
    if (!record_path.empty()) {
        record_.open(record_path);
        if (!record_) throw AssetError("cannot write " + record_path);
    }
    // The canvas is drawn at one pixel a game pixel; the page scales it up
    // by whole device pixels so it stays crisp on any display.
    window_ = SDL_CreateWindow("Zorbulon", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1, 0);
    if (!window_) throw AssetError(std::string("cannot open the canvas: ") + SDL_GetError());
    // The software renderer draws into the canvas's own picture, which
    // needs no WebGL: the same drawing as the desktop, pixel for pixel.
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) throw AssetError(std::string("cannot draw on the canvas: ") + SDL_GetError());
    painter_ = std::make_unique<Painter>(renderer_, assets_);
}

Browser::~Browser() {
    painter_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

// A recording is a script: the seed and display first, then every input
// with the ticks that passed before it, so a replay is the same run.
void Browser::record(driver::Command command) {
    if (!record_.is_open()) return;
    if (runtime_.ticks() > recorded_at_) {
        driver::Command wait;
        wait.verb = driver::Verb::Wait;
        wait.ticks = runtime_.ticks() - recorded_at_;
        record_ << driver::format_command(wait) << '\n';
        recorded_at_ = runtime_.ticks();
    }
    record_ << driver::format_command(command) << std::endl;
}

bool Browser::frame(double now_ms) {
    if (!session_.started()) {
        session_.start();
        if (record_.is_open()) {
            record_ << "seed " << runtime_.clock_seed() << '\n'
                    << "screen " << runtime_.screen.Width << ' ' << runtime_.screen.Height << std::endl;
            recorded_at_ = runtime_.ticks();
        }
        SDL_StartTextInput();
    }
    SDL_Event event;
    while (!runtime_.ended() && SDL_PollEvent(&event))
        handle(event);
    for (int n = pacer_.due(now_ms); n > 0 && !runtime_.ended(); --n) {
        runtime_.tick();
        if (sound_) sound_->pump();
    }
    if (runtime_.ended()) return false;
    draw(now_ms);
    return true;
}

// The canvas follows the screen that has the keyboard: a hand-over to the
// next screen changes what it shows and its size.
void Browser::show(Form& form) {
    int width = std::max(to_pixels(form.ScaleWidth()), 1), height = std::max(to_pixels(form.ScaleHeight()), 1);
    if (&form == shown_ && width == width_ && height == height_) return;
    if (&form != shown_) pressed_ = nullptr;
    shown_ = &form;
    if (width != width_ || height != height_) {
        SDL_SetWindowSize(window_, width, height);
        width_ = width;
        height_ = height;
        // The page sizes the canvas on screen, by whole device pixels.
        EM_ASM({
            if (Module.fitCanvas) Module.fitCanvas();
        });
    }
    SDL_SetWindowTitle(window_, form.Caption.c_str());
    drawn_.clear();
}

void Browser::draw(double now_ms) {
    Form* form = runtime_.active_form();
    if (!form) return;
    show(*form);
    PaintState state{pressed_inside_ ? pressed_ : nullptr,
                     dynamic_cast<const TextBox*>(form->focus()) == nullptr ||
                         static_cast<int64_t>(now_ms / 530) % 2 == 0};
    Painter::describe(*form, state, next_);
    if (next_ == drawn_) return;
    painter_->paint(*form, state);
    SDL_RenderPresent(renderer_);
    std::swap(drawn_, next_);
}

void Browser::handle(const SDL_Event& e) {
    using driver::Command;
    using driver::Verb;
    auto command = [](Verb verb, double x = 0, double y = 0) {
        Command c;
        c.verb = verb;
        c.x = x;
        c.y = y;
        return c;
    };
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        int code = key_code(e.key.keysym.sym);
        if (!code || !runtime_.active_form()) break;
        int shift = shift_state(e.key.keysym.mod);
        if (e.type == SDL_KEYDOWN) {
            record(command(Verb::KeyDown, code));
            runtime_.key_down(code, shift);
        } else {
            record(command(Verb::KeyUp, code));
            runtime_.key_up(code, shift);
        }
        break;
    }
    case SDL_TEXTINPUT: {
        if (!runtime_.active_form()) break;
        Command c = command(Verb::Type);
        c.value = std::string(e.text.text);
        record(c);
        runtime_.type_text(e.text.text);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // Clicks land on the form the canvas shows; one canvas pixel is
        // one game pixel.
        if (!shown_ || shown_ != runtime_.active_form() || e.button.button != SDL_BUTTON_LEFT) break;
        Single x = static_cast<Single>(e.button.x * twips_per_pixel);
        Single y = static_cast<Single>(e.button.y * twips_per_pixel);
        Control* hit = shown_->control_at(x, y);
        if (e.type == SDL_MOUSEBUTTONDOWN) {
            pressed_ = hit && hit->Enabled && hit->kind() == ControlKind::CommandButton ? hit : nullptr;
            pressed_inside_ = pressed_ != nullptr;
            if (!pressed_ && hit) {
                // Labels and pictures take their click on the press, as
                // nothing is drawn pressed for them.
                record(command(Verb::ClickAt, x, y));
                runtime_.click_at(x, y);
            }
        } else {
            bool release_on_button = pressed_ && hit == pressed_;
            pressed_ = nullptr;
            if (release_on_button) {
                record(command(Verb::ClickAt, x, y));
                runtime_.click_at(x, y);
            }
        }
        break;
    }
    case SDL_MOUSEMOTION:
        // A held button springs back while the mouse is off it, as a
        // release there will not click it.
        if (shown_ && pressed_)
            pressed_inside_ = shown_->control_at(static_cast<Single>(e.motion.x * twips_per_pixel),
                                                 static_cast<Single>(e.motion.y * twips_per_pixel)) == pressed_;
        break;
    default:
        break;
    }
}

} // namespace zr::sdl
