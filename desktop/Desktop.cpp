// The desktop loop: windows for the shown forms, real time, the player's
// input, and frames drawn only when what a window shows has changed.
#include "desktop/Desktop.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <cstdio>

#include "desktop/InputWait.h"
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

Desktop::Desktop(Show& show, Assets& assets, Sound* sound, DesktopOptions options)
    : show_(show), runtime_(show.runtime()), assets_(assets), sound_(sound),
      options_(std::move(options)), fullscreen_(options_.fullscreen),
      input_(
          runtime_, sound_, [this](const script::Command& c) { record(c); }, [this] { return active_window(); },
          [this](SDL_Keycode sym, Uint16 mod) {
              // F11 and Alt+Enter for fullscreen.
              bool enter = sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
              if (sym != SDLK_F11 && !(enter && (mod & KMOD_ALT))) return false;
              toggle_fullscreen();
              return true;
          }) {
    if (!options_.record_path.empty()) record_.open(options_.record_path);
    load_icon();
}

// A window icon is shown small; 64 pixels square is plenty. The game runs
// without it if it is missing.
void Desktop::load_icon() {
    try {
        icon_ = assets_.picture("icon.png", 64, 64);
    } catch (const AssetError&) {
        icon_.reset();
    }
}

Desktop::~Desktop() {
    windows_.clear();
}

void Desktop::record(const script::Command& command) {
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
        // The steady clock is the system's monotonic clock, the one the
        // benchmark reads.
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        if (std::FILE* f = std::fopen(file, "w")) {
            std::fprintf(f, "%lld",
                         static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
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

// The player or the window manager closed a window (or asked the whole
// program to quit): the screen with the keyboard closes, as its close
// button would.
void Desktop::close(Form* form) {
    if (!form) {
        runtime_.end();
        return;
    }
    script::Command c;
    c.verb = script::Verb::Close;
    c.target = form->name();
    record(c);
    runtime_.close(*form);
}

void Desktop::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        close(runtime_.active_form());
        break;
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
    case SDL_WINDOWEVENT:
        if (Window* w = window_of(e.window.windowID)) handle_window(*w, e.window);
        break;
    default:
        pads_.handle(e, [this](int code, bool down) { input_.key(nullptr, code, down, 0); });
        break;
    }
}

void Desktop::handle_window(Window& w, const SDL_WindowEvent& e) {
    switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        runtime_.activate(w.form);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
        // Another window took the keyboard, or this one went down to the
        // task bar: a player who is not looking loses nothing.
        if (options_.autopause) input_.set_paused(true);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        w.drawn.reset();
        resized(w, e.data1, e.data2);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
        // What the display kept of the window may be gone: the next frame
        // is drawn and sent whole.
        w.drawn.reset();
        break;
    case SDL_WINDOWEVENT_CLOSE:
        close(w.form);
        break;
    default:
        break;
    }
}

// Going fullscreen and back changes only the scale the game is drawn at;
// only the player's own resizing of the window changes the form.
void Desktop::resized(Window& w, int physical_width, int physical_height) {
    SDL_Rect display{};
    SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(w.window.get()), 0), &display);
    if (fullscreen_ || (physical_width == display.w && physical_height == display.h)) return;
    int width = std::max(static_cast<int>(std::lround(physical_width / options_.scale)), 1),
        height = std::max(static_cast<int>(std::lround(physical_height / options_.scale)), 1);
    if (width == w.width && height == w.height) return;
    w.width = width;
    w.height = height;
    script::Command c;
    c.verb = script::Verb::Resize;
    c.x = width * twips_per_pixel;
    c.y = height * twips_per_pixel;
    record(c);
    runtime_.resize(*w.form, static_cast<Single>(c.x), static_cast<Single>(c.y));
}

// Every event that came, handed to the game until it ends.
void Desktop::take_input() {
    SDL_Event event;
    while (!runtime_.ended() && SDL_PollEvent(&event))
        handle(event);
}

// Sleeps until the next tick is due. The game only moves on ticks, so
// input handled just before a tick has the same effect as input handled as
// it came. Not SDL_WaitEventTimeout: while it waits, each input event makes
// SDL post a wake-up message to one of our windows over its second X
// connection, and when that window is closed by the very click or key that
// woke it, the X server can take the window's destruction first; the
// message then fails with BadWindow, and Xlib ends the program with status
// 1 when SDL closes that connection at exit.
void Desktop::wait_for_tick() {
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    for (Uint64 now = SDL_GetPerformanceCounter(); now < next_tick_; now = SDL_GetPerformanceCounter())
        SDL_Delay(static_cast<Uint32>((next_tick_ - now) * 1000 / frequency) + 1);
}

// One tick of the game, the script's lines due by then, and the music fed.
// Ticks are due at fixed times, so the rate never drifts; a driver that has
// fallen behind by more than a tick starts afresh from now rather than
// firing a burst of late ticks. Returns whether scripted input is still to
// come.
bool Desktop::tick() {
    runtime_.tick();
    const bool scripted = show_.play_due([this](const script::Command& c) { record(c); });
    if (sound_) sound_->pump();
    next_tick_ += tick_length_;
    const Uint64 now = SDL_GetPerformanceCounter();
    if (now > next_tick_ + tick_length_) next_tick_ = now + tick_length_;
    return scripted;
}

void Desktop::run() {
    // The recording opens with the seed and the display the game starts
    // with, then holds the script's own inputs as well as the player's.
    show_.start();
    record_.start(runtime_);
    bool scripted = show_.play_due([this](const script::Command& c) { record(c); });
    SDL_StartTextInput();
    tick_length_ = SDL_GetPerformanceFrequency() / Runtime::ticks_per_second;
    next_tick_ = SDL_GetPerformanceCounter() + tick_length_;
    while (!runtime_.ended()) {
        sync_windows();
        if (!busy(scripted) && sleep_until_input()) {
            // The ticks that passed while we slept fired nothing, so they
            // are only counted, before the input that woke us is handled,
            // keeping the virtual clock on real time as if every one had
            // run. Paused, no tick passes at all.
            if (input_.paused())
                next_tick_ = SDL_GetPerformanceCounter() + tick_length_;
            else
                for (Uint64 now = SDL_GetPerformanceCounter(); next_tick_ <= now; next_tick_ += tick_length_)
                    runtime_.tick();
            take_input();
            continue;
        }
        wait_for_tick();
        take_input();
        if (runtime_.ended()) break;
        // Paused, the clock stands still: no tick passes, and the windows
        // are still looked after at the same pace.
        if (input_.paused())
            next_tick_ = SDL_GetPerformanceCounter() + tick_length_;
        else
            scripted = tick();
    }
    record_.close();
}

} // namespace zr::sdl
