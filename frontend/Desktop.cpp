// The desktop loop: windows for the shown forms, real time, the player's
// input, and frames drawn only when what a window shows has changed.
#include "frontend/Desktop.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <cstdio>

#include "frontend/InputWait.h"
#include "runtime/KeyCodes.h"

namespace zr::sdl {

struct Desktop::Window : FormInput {
    explicit Window(Assets& assets) : layouts(assets) {}
    WindowPtr window;
    RendererPtr renderer;
    TextLayouts layouts;
    std::unique_ptr<Painter> painter;
    std::optional<DrawList> drawn; // what the window shows now, if known
    Single left = NAN, top = NAN;
    int width = 0, height = 0; // the client area in logical pixels
    bool shown = false;

    ~Window() {
        painter.reset();
        renderer.reset();
    }
};

double scale_for_display(int width, int height) {
    double share = std::min(width / 1920.0, height / 1080.0);
    return std::max(1.0, std::floor(share * 4) / 4);
}

Desktop::Desktop(driver::Session& session, Assets& assets, Sound* sound, DesktopOptions options)
    : session_(session), runtime_(session.runtime()), assets_(assets), sound_(sound),
      options_(std::move(options)), fullscreen_(options_.fullscreen),
      input_(
          runtime_, sound_, [this](const driver::Command& c) { record(c); }, [this] { return active_window(); },
          [this](SDL_Keycode sym, Uint16 mod) {
              // F11 and Alt+Enter for fullscreen.
              bool enter = sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
              if (sym != SDLK_F11 && !(enter && (mod & KMOD_ALT))) return false;
              toggle_fullscreen();
              return true;
          }) {
    if (!options_.record_path.empty()) record_.open(options_.record_path);
}

// A window icon is shown small; 64 pixels square is plenty. It is read
// after the first frame, which does not need it, and the game runs without
// it if it is missing. Like the windows' pictures, it is kept in the cache
// folder at that size.
void Desktop::load_icon() {
    try {
        icon_ = assets_.kept_picture("icon.png", 64, 64);
    } catch (const AssetError&) {
        icon_.reset();
    }
    if (icon_)
        for (auto& w : windows_)
            SDL_SetWindowIcon(w->window.get(), icon_.get());
}

Desktop::~Desktop() {
    windows_.clear();
}

void Desktop::record(driver::Command command) {
    record_.input(command, runtime_.ticks());
}

Desktop::Window* Desktop::window_of(Uint32 window_id) {
    for (auto& w : windows_)
        if (SDL_GetWindowID(w->window.get()) == window_id) return w.get();
    return nullptr;
}

Desktop::Window* Desktop::active_window() {
    for (auto& w : windows_)
        if (w->form == runtime_.active_form()) return w.get();
    return nullptr;
}

namespace {

int physical(int logical, double scale) {
    return std::max(static_cast<int>(std::lround(logical * scale)), 1);
}

} // namespace

Desktop::Window& Desktop::window_for(Form& form) {
    for (auto& w : windows_)
        if (w->form == &form) return *w;
    auto w = std::make_unique<Window>(assets_);
    w->form = &form;
    w->width = std::max(to_pixels(form.ScaleWidth()), 1);
    w->height = std::max(to_pixels(form.ScaleHeight()), 1);
    // The form's pictures are decoded on a thread of their own while the
    // window is made and its text drawn. Full screen, the scale is only
    // known once the window has its size, and they are read as they are
    // drawn.
    if (!fullscreen_) {
        std::vector<Assets::Wanted> wanted;
        for (const draw::Picture& picture : pictures_shown(form)) {
            if (!picture.natural) {
                const SDL_Rect shown = Painter::scaled(picture.target, options_.scale);
                wanted.push_back({picture.name, shown.w, shown.h});
            } else if (options_.scale == 1.0) {
                wanted.push_back({picture.name, 0, 0});
            }
        }
        assets_.decode_in_background(std::move(wanted));
    }
    Uint32 flags =
        SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | (fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    w->window.reset(SDL_CreateWindow(form.Caption.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                     physical(w->width, options_.scale), physical(w->height, options_.scale),
                                     flags));
    if (!w->window) throw AssetError("cannot open a window for " + form.name() + ": " + SDL_GetError());
    if (icon_) SDL_SetWindowIcon(w->window.get(), icon_.get());
    // The software renderer draws into the window's own surface: with no
    // GPU it is far lighter than the OpenGL path, and the game's flat
    // pictures need nothing more. It cannot wait for the display's refresh,
    // so each tick's picture is presented as soon as it is drawn.
    w->renderer.reset(SDL_CreateRenderer(w->window.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!w->renderer) throw AssetError("cannot draw in the window of " + form.name() + ": " + SDL_GetError());
    w->painter = std::make_unique<Painter>(w->renderer.get(), assets_, w->layouts);
    windows_.push_back(std::move(w));
    return *windows_.back();
}

// In a window the list is drawn at the chosen scale from the corner; full
// screen, it is scaled to fit the display with its shape kept, between
// black bars. A window whose picture is known gets only what changed drawn
// and sent to the display; one shown afresh, uncovered, resized or moved
// to another scale or corner is drawn and sent whole.
void Desktop::draw(Window& w, DrawList list) {
    SDL_Renderer* renderer = w.renderer.get();
    double scale = options_.scale;
    int origin_x = 0, origin_y = 0;
    SDL_RenderSetViewport(renderer, nullptr);
    if (fullscreen_ && list.width > 0 && list.height > 0) {
        int out_w = 0, out_h = 0;
        SDL_GetRendererOutputSize(renderer, &out_w, &out_h);
        scale = std::min(out_w / static_cast<double>(list.width), out_h / static_cast<double>(list.height));
        origin_x = (out_w - static_cast<int>(std::lround(list.width * scale))) / 2;
        origin_y = (out_h - static_cast<int>(std::lround(list.height * scale))) / 2;
    }
    if (scale != w.scale || origin_x != w.origin_x || origin_y != w.origin_y) w.drawn.reset();
    w.scale = scale;
    w.origin_x = origin_x;
    w.origin_y = origin_y;
    if (!w.drawn && fullscreen_) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    SDL_Rect view{w.origin_x, w.origin_y, physical(list.width, w.scale), physical(list.height, w.scale)};
    SDL_RenderSetViewport(renderer, &view);
    if (!w.shown) {
        // A new window's first frame is painted while it is still unmapped
        // and sent as soon as it is mapped, so it never shows blank.
        w.painter->paint(list, w.scale);
        SDL_RenderFlush(renderer);
        SDL_ShowWindow(w.window.get());
        SDL_RaiseWindow(w.window.get());
        w.shown = true;
        SDL_RenderPresent(renderer);
    } else if (!w.drawn) {
        w.painter->paint(list, w.scale);
        SDL_RenderPresent(renderer);
    } else {
        std::vector<SDL_Rect> rects = w.painter->paint_changes(*w.drawn, list, w.scale);
        SDL_RenderFlush(renderer);
        for (SDL_Rect& r : rects) {
            r.x += w.origin_x;
            r.y += w.origin_y;
        }
        if (!rects.empty())
            SDL_UpdateWindowSurfaceRects(w.window.get(), rects.data(), static_cast<int>(rects.size()));
    }
    w.drawn = std::move(list);
    if (!first_frame_noted_) note_first_frame();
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
        SDL_Window* window = w.window.get();
        if (SDL_GetWindowTitle(window) != form->Caption) SDL_SetWindowTitle(window, form->Caption.c_str());
        int width = std::max(to_pixels(form->ScaleWidth()), 1),
            height = std::max(to_pixels(form->ScaleHeight()), 1);
        if (width != w.width || height != w.height) {
            SDL_SetWindowSize(window, physical(width, options_.scale), physical(height, options_.scale));
            w.width = width;
            w.height = height;
        }
        if (form->Left() != w.left || form->Top() != w.top) {
            // The form's place is its frame's corner; SDL places the client
            // area, in physical pixels.
            w.left = form->Left();
            w.top = form->Top();
            SDL_SetWindowPosition(
                window, static_cast<int>(std::lround(to_pixels(w.left + Form::frame_side) * options_.scale)),
                static_cast<int>(std::lround(to_pixels(w.top + Form::frame_top) * options_.scale)));
        }
        // On a screen whose keys all go to the game, the button Enter would
        // press is drawn as if it had the focus.
        Control* target = form->focus() ? nullptr : press_target(*form, w.chosen);
        PaintState state{w.pressed_inside ? w.pressed : nullptr,
                         dynamic_cast<const TextBox*>(form->focus()) == nullptr ||
                             (SDL_GetTicks() / 530) % 2 == 0,
                         target && target->kind() == ControlKind::CommandButton ? target : nullptr};
        DrawList list = draw_list(*form, state, w.layouts);
        if (input_.paused()) add_paused_sign(list, w.layouts);
        if (w.shown && w.drawn == list) continue;
        draw(w, std::move(list));
    }
}

// Whether the next tick could change anything: a gamepad is open (pads
// are read every tick, not through the window system), a text box's caret
// blinks, or, unless the game is paused and no tick passes, a timer is
// running, a script line is waiting for its tick, or music is still being
// fed to the sound card.
bool Desktop::busy(bool script_waiting) const {
    if (pads_.count() > 0) return true;
    if (input_.paused()) {
        for (const Form* form : runtime_.forms())
            if (form->loaded() && form->Visible() && dynamic_cast<const TextBox*>(form->focus())) return true;
        return false;
    }
    if (script_waiting || (sound_ && sound_->streaming())) return true;
    for (const Form* form : runtime_.forms()) {
        if (!form->loaded()) continue; // its timers wait for it to load
        for (const Timer* timer : form->timers())
            if (timer->Enabled() && timer->Interval() > 0) return true;
        if (form->Visible() && dynamic_cast<const TextBox*>(form->focus())) return true;
    }
    return false;
}

// Nothing can change until the player acts: sleeps until the window system
// has something for us, and returns true; false, at once, where it cannot.
// Not through SDL_WaitEvent, whose wake-up messages can fail on a window the
// input itself closes (see run).
bool Desktop::sleep_until_input() {
    return !windows_.empty() && wait_for_input(windows_.front()->window.get());
}

// The benchmark measures the time to the first frame from outside; this is
// where the game tells it.
void Desktop::note_first_frame() {
    first_frame_noted_ = true;
    if (const char* file = std::getenv("ZORBULON_FIRST_FRAME_FILE")) {
        timespec t;
        clock_gettime(CLOCK_MONOTONIC, &t);
        if (std::FILE* f = std::fopen(file, "w")) {
            std::fprintf(f, "%lld", t.tv_sec * 1000000000LL + t.tv_nsec);
            std::fclose(f);
        }
    }
}

void Desktop::toggle_fullscreen() {
    fullscreen_ = !fullscreen_;
    for (auto& w : windows_) {
        SDL_SetWindowFullscreen(w->window.get(), fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        w->drawn.reset();
    }
}

void Desktop::handle(const SDL_Event& e) {
    using driver::Command;
    using driver::Verb;
    switch (e.type) {
    case SDL_QUIT: {
        Command c;
        c.verb = Verb::Close;
        if (Form* form = runtime_.active_form()) {
            c.target = form->name();
            record(c);
            runtime_.close(*form);
        } else {
            runtime_.end();
        }
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        input_.handle(e, window_of(e.key.windowID));
        break;
    case SDL_TEXTINPUT:
        input_.handle(e, window_of(e.text.windowID));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        input_.handle(e, window_of(e.button.windowID));
        break;
    case SDL_MOUSEMOTION:
        input_.handle(e, window_of(e.motion.windowID));
        break;
    case SDL_WINDOWEVENT: {
        Window* w = window_of(e.window.windowID);
        if (!w) break;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            runtime_.activate(w->form);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            // Another window took the keyboard, or this one went down to
            // the task bar: a player who is not looking loses nothing.
            if (options_.autopause) input_.set_paused(true);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            w->drawn.reset();
            // Going fullscreen and back changes only the scale the game is
            // drawn at; only the player's own resizing of the window
            // changes the form.
            SDL_Rect display{};
            SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(w->window.get()), 0), &display);
            if (fullscreen_ || (e.window.data1 == display.w && e.window.data2 == display.h)) break;
            int width = std::max(static_cast<int>(std::lround(e.window.data1 / options_.scale)), 1),
                height = std::max(static_cast<int>(std::lround(e.window.data2 / options_.scale)), 1);
            if (width == w->width && height == w->height) break;
            w->width = width;
            w->height = height;
            Command c;
            c.verb = Verb::Resize;
            c.x = width * twips_per_pixel;
            c.y = height * twips_per_pixel;
            record(c);
            runtime_.resize(*w->form, static_cast<Single>(c.x), static_cast<Single>(c.y));
            break;
        }
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
            // What the display kept of the window may be gone: the next
            // frame is drawn and sent whole.
            w->drawn.reset();
            break;
        case SDL_WINDOWEVENT_CLOSE: {
            Command c;
            c.verb = Verb::Close;
            c.target = w->form->name();
            record(c);
            runtime_.close(*w->form);
            break;
        }
        default:
            break;
        }
        break;
    }
    default:
        pads_.handle(e, [this](int code, bool down) { input_.key(nullptr, code, down, 0); });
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
        record_.start(runtime_);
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
        if (first_frame_noted_ && !after_first_frame_done) {
            load_icon();
            if (after_first_frame) after_first_frame();
            after_first_frame_done = true;
        }
        if (!busy(next_line < script.size()) && sleep_until_input()) {
            // The ticks that passed while we slept fired nothing, so they
            // are only counted, before the input that woke us is handled,
            // keeping the virtual clock on real time as if every one had
            // run. Paused, no tick passes at all.
            if (input_.paused())
                next_tick = SDL_GetPerformanceCounter() + tick_length;
            else
                for (Uint64 now = SDL_GetPerformanceCounter(); next_tick <= now; next_tick += tick_length)
                    runtime_.tick();
            SDL_Event event;
            while (SDL_PollEvent(&event)) {
                handle(event);
                if (runtime_.ended()) break;
            }
            continue;
        }
        // Sleep until the next tick is due, then take all the input that
        // came meanwhile. The game only moves on ticks, so input handled
        // just before a tick has the same effect as input handled as it
        // came. Not SDL_WaitEventTimeout: while it waits, each input event
        // makes SDL post a wake-up message to one of our windows over its
        // second X connection, and when that window is closed by the very
        // click or key that woke it, the X server can take the window's
        // destruction first; the message then fails with BadWindow, and
        // Xlib ends the program with status 1 when SDL closes that
        // connection at exit.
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
        // Paused, the clock stands still: no tick passes, and the windows
        // are still looked after at the same pace.
        if (input_.paused()) {
            next_tick = SDL_GetPerformanceCounter() + tick_length;
            continue;
        }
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
    record_.close();
}

} // namespace zr::sdl
