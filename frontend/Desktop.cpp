// The real-window front end: windows for the shown forms, the player's
// input, the recording, and the ticks of real time.
#include "frontend/Desktop.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "runtime/KeyCodes.h"

namespace zr::sdl {

struct Desktop::Window {
    Form* form = nullptr;
    // Freed in the reverse order: the painter's pictures, the renderer they
    // belong to, then the window.
    WindowPtr window;
    RendererPtr renderer;
    std::unique_ptr<Painter> painter;
    std::string drawn, next;
    Single left = NAN, top = NAN;
    int width = 0, height = 0;
    bool shown = false;
    const Control* pressed = nullptr; // a button held down with the mouse
    bool pressed_inside = false;      // and the mouse still over it
};

uint32_t clock_seed() {
    return static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

int key_code(SDL_Keycode sym) {
    if (sym >= SDLK_a && sym <= SDLK_z) return 'A' + (sym - SDLK_a);
    if (sym >= SDLK_0 && sym <= SDLK_9) return '0' + (sym - SDLK_0);
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return key::F1 + (sym - SDLK_F1);
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return 97 + (sym - SDLK_KP_1);
    switch (sym) {
    case SDLK_KP_0:
        return 96;
    case SDLK_BACKSPACE:
        return key::Back;
    case SDLK_TAB:
        return key::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return key::Return;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return key::Shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return key::Control;
    case SDLK_LALT:
    case SDLK_RALT:
        return key::Menu;
    case SDLK_PAUSE:
        return key::Pause;
    case SDLK_ESCAPE:
        return key::Escape;
    case SDLK_SPACE:
        return key::Space;
    case SDLK_PAGEUP:
        return key::PageUp;
    case SDLK_PAGEDOWN:
        return key::PageDown;
    case SDLK_END:
        return key::End;
    case SDLK_HOME:
        return key::Home;
    case SDLK_LEFT:
        return key::Left;
    case SDLK_UP:
        return key::Up;
    case SDLK_RIGHT:
        return key::Right;
    case SDLK_DOWN:
        return key::Down;
    case SDLK_INSERT:
        return key::Insert;
    case SDLK_DELETE:
        return key::Delete;
    default:
        return 0;
    }
}

int shift_state(Uint16 mod) {
    return ((mod & KMOD_SHIFT) ? key::ShiftMask : 0) | ((mod & KMOD_CTRL) ? key::CtrlMask : 0) |
           ((mod & KMOD_ALT) ? key::AltMask : 0);
}

Desktop::Desktop(driver::Session& session, Assets& assets, Sound* sound, std::string record_path)
    : session_(session), runtime_(session.runtime()), assets_(assets), sound_(sound) {
    if (!record_path.empty()) record_.open(record_path);
    // A window icon is shown small; 64 pixels square is plenty. The game
    // runs without its icon if it is missing.
    try {
        icon_ = assets_.picture("icon.png", 64, 64);
    } catch (const AssetError&) {
        icon_.reset();
    }
}

Desktop::~Desktop() {
    windows_.clear();
}

// A recording is a script: the seed and display first, then every input
// with the ticks that passed before it, so a replay is the same run.
void Desktop::record(driver::Command command) {
    if (!record_.is_open()) return;
    if (runtime_.ticks() > recorded_at_) {
        driver::Command wait;
        wait.verb = driver::Verb::Wait;
        wait.ticks = runtime_.ticks() - recorded_at_;
        record_.write_line(driver::format_command(wait));
        recorded_at_ = runtime_.ticks();
    }
    record_.write_line(driver::format_command(command));
}

Desktop::Window* Desktop::window_of(Uint32 window_id) {
    for (auto& w : windows_)
        if (SDL_GetWindowID(w->window.get()) == window_id) return w.get();
    return nullptr;
}

Desktop::Window& Desktop::window_for(Form& form) {
    for (auto& w : windows_)
        if (w->form == &form) return *w;
    auto w = std::make_unique<Window>();
    w->form = &form;
    w->width = std::max(to_pixels(form.ScaleWidth()), 1);
    w->height = std::max(to_pixels(form.ScaleHeight()), 1);
    w->window.reset(SDL_CreateWindow(form.Caption.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                     w->width, w->height, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE));
    if (!w->window) throw AssetError("cannot open a window for " + form.name() + ": " + SDL_GetError());
    if (icon_) SDL_SetWindowIcon(w->window.get(), icon_.get());
    // The software renderer draws into the window's own surface: with no
    // GPU it is far lighter than the OpenGL path, and the game's flat
    // pictures need nothing more. It cannot wait for the display's refresh,
    // so each tick's picture is presented as soon as it is drawn.
    w->renderer.reset(SDL_CreateRenderer(w->window.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!w->renderer) throw AssetError("cannot draw in the window of " + form.name() + ": " + SDL_GetError());
    w->painter = std::make_unique<Painter>(w->renderer.get(), assets_);
    windows_.push_back(std::move(w));
    return *windows_.back();
}

void Desktop::sync_windows() {
    for (Form* form : runtime_.forms()) {
        if (!form->Visible()) {
            // A hidden screen's window goes, with everything it had drawn;
            // showing the screen again would open a new one.
            std::erase_if(windows_, [&](const auto& w) { return w->form == form; });
            continue;
        }
        Window& w = window_for(*form);
        if (SDL_GetWindowTitle(w.window.get()) != form->Caption)
            SDL_SetWindowTitle(w.window.get(), form->Caption.c_str());
        int width = std::max(to_pixels(form->ScaleWidth()), 1),
            height = std::max(to_pixels(form->ScaleHeight()), 1);
        if (width != w.width || height != w.height) {
            SDL_SetWindowSize(w.window.get(), width, height);
            w.width = width;
            w.height = height;
        }
        if (form->Left() != w.left || form->Top() != w.top) {
            // The form's place is its frame's corner; SDL places the client area.
            w.left = form->Left();
            w.top = form->Top();
            SDL_SetWindowPosition(w.window.get(), to_pixels(w.left + Form::frame_side),
                                  to_pixels(w.top + Form::frame_top));
        }
        if (!w.shown) {
            SDL_ShowWindow(w.window.get());
            SDL_RaiseWindow(w.window.get());
            w.shown = true;
            w.drawn.clear();
        }
        PaintState state{w.pressed_inside ? w.pressed : nullptr,
                         dynamic_cast<const TextBox*>(form->focus()) == nullptr ||
                             (SDL_GetTicks() / 530) % 2 == 0};
        Painter::describe(*form, state, w.next);
        if (w.next == w.drawn) continue;
        w.painter->paint(*form, state);
        SDL_RenderPresent(w.renderer.get());
        std::swap(w.drawn, w.next);
        if (!first_frame_noted_) note_first_frame();
    }
}

// The benchmark measures the time to the first frame from outside; this is
// where the game tells it.
void Desktop::note_first_frame() {
    first_frame_noted_ = true;
    if (const char* file = std::getenv("ZORBULON_FIRST_FRAME_FILE")) {
        timespec t;
        clock_gettime(CLOCK_MONOTONIC, &t);
        std::ofstream(file) << t.tv_sec * 1000000000LL + t.tv_nsec;
    }
}

void Desktop::handle(const SDL_Event& e) {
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
    case SDL_QUIT:
        if (Form* form = runtime_.active_form()) {
            Command c = command(Verb::Close);
            c.target = form->name();
            record(c);
            runtime_.close(*form);
        } else {
            runtime_.end();
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        Window* w = window_of(e.key.windowID);
        int code = key_code(e.key.keysym.sym);
        if (!w || !code) break;
        runtime_.activate(w->form);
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
        Window* w = window_of(e.text.windowID);
        if (!w) break;
        runtime_.activate(w->form);
        Command c = command(Verb::Type);
        c.value = std::string(e.text.text);
        record(c);
        runtime_.type_text(e.text.text);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        Window* w = window_of(e.button.windowID);
        if (!w || e.button.button != SDL_BUTTON_LEFT) break;
        runtime_.activate(w->form);
        Single x = static_cast<Single>(e.button.x * twips_per_pixel);
        Single y = static_cast<Single>(e.button.y * twips_per_pixel);
        Control* hit = w->form->control_at(x, y);
        if (e.type == SDL_MOUSEBUTTONDOWN) {
            w->pressed = hit && hit->Enabled && hit->kind() == ControlKind::CommandButton ? hit : nullptr;
            w->pressed_inside = w->pressed != nullptr;
            if (!w->pressed && hit) {
                // Labels and pictures take their click on the press, as
                // nothing is drawn pressed for them.
                record(command(Verb::ClickAt, x, y));
                runtime_.click_at(x, y);
            }
        } else {
            bool release_on_button = w->pressed && hit == w->pressed;
            w->pressed = nullptr;
            if (release_on_button) {
                record(command(Verb::ClickAt, x, y));
                runtime_.click_at(x, y);
            }
        }
        break;
    }
    case SDL_MOUSEMOTION: {
        // A held button springs back while the mouse is off it, as a
        // release there will not click it.
        Window* w = window_of(e.motion.windowID);
        if (w && w->pressed)
            w->pressed_inside =
                w->form->control_at(static_cast<Single>(e.motion.x * twips_per_pixel),
                                    static_cast<Single>(e.motion.y * twips_per_pixel)) == w->pressed;
        break;
    }
    case SDL_WINDOWEVENT: {
        Window* w = window_of(e.window.windowID);
        if (!w) break;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) runtime_.activate(w->form);
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED &&
            (e.window.data1 != w->width || e.window.data2 != w->height)) {
            w->width = e.window.data1;
            w->height = e.window.data2;
            record(command(Verb::Resize, w->width * twips_per_pixel, w->height * twips_per_pixel));
            runtime_.resize(*w->form, static_cast<Single>(w->width * twips_per_pixel),
                            static_cast<Single>(w->height * twips_per_pixel));
            w->drawn.clear();
        }
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED) w->drawn.clear();
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
            Command c = command(Verb::Close);
            c.target = w->form->name();
            record(c);
            runtime_.close(*w->form);
        }
        break;
    }
    default:
        break;
    }
}

void Desktop::run(const std::vector<driver::Command>& script,
                  const std::function<void()>& after_first_frame) {
    // The recording opens with the seed and the display the game starts
    // with, then holds the script's own inputs as well as the player's.
    auto start = [&] {
        if (session_.started()) return;
        session_.start();
        if (record_.is_open()) {
            record_.write_line("seed " + std::to_string(runtime_.clock_seed()));
            std::ostringstream screen;
            screen << "screen " << runtime_.screen.Width << ' ' << runtime_.screen.Height;
            record_.write_line(screen.str());
            recorded_at_ = runtime_.ticks();
        }
    };
    size_t next_line = 0;
    int64_t resume_at = 0; // the tick at which the script's next line runs
    auto play_script = [&] {
        while (next_line < script.size() && runtime_.ticks() >= resume_at && !runtime_.ended()) {
            const driver::Command& c = script[next_line++];
            if (c.verb == driver::Verb::Seed || c.verb == driver::Verb::Screen) {
                session_.run(c);
                continue;
            }
            start();
            if (c.verb != driver::Verb::Wait && c.verb != driver::Verb::Dump &&
                c.verb != driver::Verb::Snapshot)
                record(c);
            resume_at = runtime_.ticks() + session_.run(c);
        }
    };
    play_script();
    start();
    SDL_StartTextInput();

    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 tick_length = frequency / Runtime::ticks_per_second;
    Uint64 next_tick = SDL_GetPerformanceCounter() + tick_length;
    bool after_first_frame_done = false;
    while (!runtime_.ended()) {
        sync_windows();
        if (first_frame_noted_ && after_first_frame && !after_first_frame_done) {
            after_first_frame();
            after_first_frame_done = true;
        }
        // Sleep until the next tick is due, then take all the input that came
        // meanwhile. The game only moves on ticks, so input handled just
        // before a tick has the same effect as input handled as it came.
        // Not SDL_WaitEventTimeout: while it waits, each input event makes
        // SDL post a wake-up message to one of our windows over its second
        // X connection, and when that window is closed by the very click or
        // key that woke it, the X server can take the window's destruction
        // first; the message then fails with BadWindow, and Xlib ends the
        // program with status 1 when SDL closes that connection at exit.
        for (;;) {
            Uint64 now = SDL_GetPerformanceCounter();
            if (now >= next_tick) break;
            SDL_Delay(static_cast<Uint32>((next_tick - now) * 1000 / frequency) + 1);
        }
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            handle(event);
            if (runtime_.ended()) break;
        }
        if (runtime_.ended()) break;
        runtime_.tick();
        play_script();
        if (sound_) sound_->pump();
        // Ticks are due at fixed times, so the rate never drifts; a driver
        // that has fallen behind by more than a tick starts afresh from now
        // rather than firing a burst of late ticks.
        next_tick += tick_length;
        Uint64 now = SDL_GetPerformanceCounter();
        if (now > next_tick + tick_length) next_tick = now + tick_length;
    }
    // The last check that the recording reached its file whole.
    record_.close();
}

} // namespace zr::sdl
