// The player's input, shared by the desktop's windows and the web page's
// canvas: keys, typing, the mouse, the pause and keyboard-only play.
#include "sdl/PlayerInput.h"

#include <chrono>
#include <cstdio>

#include "sdl/Controllers.h"
#include "runtime/KeyCodes.h"

namespace zr::sdl {

void Recording::start(const Runtime& runtime) {
    if (!file_.is_open()) return;
    file_.write_line("seed " + std::to_string(runtime.clock_seed()));
    // Six significant digits, as the recordings have always had.
    char screen[64];
    std::snprintf(screen, sizeof screen, "screen %g %g", static_cast<double>(runtime.screen.Width),
                  static_cast<double>(runtime.screen.Height));
    file_.write_line(screen);
    recorded_at_ = runtime.ticks();
}

void Recording::input(const script::Command& command, int64_t ticks) {
    if (!file_.is_open()) return;
    if (ticks > recorded_at_) {
        script::Command wait;
        wait.verb = script::Verb::Wait;
        wait.ticks = ticks - recorded_at_;
        file_.write_line(script::format_command(wait));
        recorded_at_ = ticks;
    }
    file_.write_line(script::format_command(command));
}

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

Single FormInput::to_twips(int x, int y, Single& ty) const {
    ty = static_cast<Single>((y - origin_y) / scale * twips_per_pixel);
    return static_cast<Single>((x - origin_x) / scale * twips_per_pixel);
}

PaintState paint_state(const FormInput& w, uint32_t now_ms) {
    const Form& form = *w.form;
    Control* target = form.focus() ? nullptr : press_target(form, w.chosen);
    return PaintState{w.pressed_inside ? w.pressed : nullptr,
                      dynamic_cast<const TextBox*>(form.focus()) == nullptr || (now_ms / 530) % 2 == 0,
                      target && target->kind() == ControlKind::CommandButton ? target : nullptr};
}

void PlayerInput::set_paused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (sound_) sound_->set_paused(paused);
    if (paused) return;
    // Keys let go while paused reach the game now, so a hero walking when
    // the pause began does not walk on by itself.
    for (int code : let_go_in_pause_) {
        script::Command c;
        c.verb = script::Verb::KeyUp;
        c.x = code;
        record_(c);
        held_.erase(code);
        runtime_.key_up(code, 0);
    }
    let_go_in_pause_.clear();
}

// Esc pauses; while paused nothing else reaches the game. On a screen with
// no focused control (the arcade in every state), Tab, Enter and Space
// choose and press its buttons, or the instructions, when there is
// something to press, and are recorded as that click; otherwise they and
// every other key reach the game exactly as they always have.
void PlayerInput::key(FormInput* w, int code, bool down, int shift) {
    using script::Command;
    using script::Verb;
    if (taken_.count(code)) {
        if (!down) taken_.erase(code);
        return;
    }
    if (code == key::Escape) {
        if (down) {
            taken_.insert(code);
            set_paused(!paused_);
        }
        return;
    }
    if (paused_) {
        if (!down && held_.count(code)) let_go_in_pause_.insert(code);
        return;
    }
    if (!w) w = active_();
    if (!w) return;
    runtime_.activate(w->form);
    Form& form = *w->form;
    if (down && !form.focus() && (code == key::Tab || code == key::Return || code == key::Space)) {
        if (code == key::Tab) {
            if (CommandButton* next = next_choice(form, w->chosen, (shift & key::ShiftMask) != 0)) {
                w->chosen = next;
                taken_.insert(code);
                return;
            }
        } else if (Control* target = press_target(form, w->chosen)) {
            taken_.insert(code);
            Command c;
            c.verb = Verb::Click;
            c.target = form.name() + "." + target->name();
            record_(c);
            w->chosen = nullptr;
            runtime_.click(*target);
            return;
        }
    }
    Command c;
    c.verb = down ? Verb::KeyDown : Verb::KeyUp;
    c.x = code;
    record_(c);
    if (down) {
        held_.insert(code);
        runtime_.key_down(code, shift);
    } else {
        held_.erase(code);
        runtime_.key_up(code, shift);
    }
}

void PlayerInput::click_at(Single x, Single y) {
    script::Command c;
    c.verb = script::Verb::ClickAt;
    c.x = x;
    c.y = y;
    record_(c);
    runtime_.click_at(x, y);
}

void PlayerInput::keyboard(const SDL_KeyboardEvent& e, FormInput* w) {
    const SDL_Keycode sym = e.keysym.sym;
    const Uint16 mod = e.keysym.mod;
    const bool down = e.type == SDL_KEYDOWN;
    int code = key_code(sym);
    if (!code) return;
    if (!w) {
        // The window went while the key was down (the key changed the
        // screen): its letting go reaches no screen, as ever, but a key the
        // front end kept for itself is free again.
        if (!down) taken_.erase(code);
        return;
    }
    // The front end's own keys: Ctrl+M for the sound, and whatever the
    // front end takes for itself. They never reach the game, nor does the
    // key's letting go.
    if (down && !taken_.count(code)) {
        bool mute = sym == SDLK_m && (mod & KMOD_CTRL);
        if (mute || (own_key_ && own_key_(sym, mod))) {
            taken_.insert(code);
            if (mute && sound_) sound_->set_muted(!sound_->muted());
            return;
        }
    }
    key(w, code, down, shift_state(mod));
}

void PlayerInput::mouse_button(const SDL_MouseButtonEvent& e, FormInput* w) {
    if (!w || e.button != SDL_BUTTON_LEFT || paused_) return;
    runtime_.activate(w->form);
    Single y = 0, x = w->to_twips(e.x, e.y, y);
    Control* hit = w->form->control_at(x, y);
    if (e.type == SDL_MOUSEBUTTONDOWN) {
        w->pressed = hit && hit->Enabled && hit->kind() == ControlKind::CommandButton ? hit : nullptr;
        w->pressed_inside = w->pressed != nullptr;
        // Labels and pictures take their click on the press, as nothing is
        // drawn pressed for them.
        if (!w->pressed && hit) click_at(x, y);
    } else {
        bool release_on_button = w->pressed && hit == w->pressed;
        w->pressed = nullptr;
        if (release_on_button) click_at(x, y);
    }
}

bool PlayerInput::handle(const SDL_Event& e, FormInput* w) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        keyboard(e.key, w);
        return true;
    case SDL_TEXTINPUT: {
        if (!w || paused_) return true;
        runtime_.activate(w->form);
        script::Command c;
        c.verb = script::Verb::Type;
        c.value = std::string(e.text.text);
        record_(c);
        runtime_.type_text(e.text.text);
        return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        mouse_button(e.button, w);
        return true;
    case SDL_MOUSEMOTION:
        // A held button springs back while the mouse is off it, as a
        // release there will not click it.
        if (w && w->pressed) {
            Single y = 0, x = w->to_twips(e.motion.x, e.motion.y, y);
            w->pressed_inside = w->form->control_at(x, y) == w->pressed;
        }
        return true;
    default:
        return false;
    }
}

} // namespace zr::sdl
