// Keyboard choice on screens without a focused control, and gamepads as keys.
#include "sdl/Controllers.h"

#include <algorithm>

#include "runtime/KeyCodes.h"

namespace zr::sdl {

// stable_sort keeps buttons with the same TabIndex in the form's own order.
std::vector<CommandButton*> choosable_buttons(const Form& form) {
    std::vector<CommandButton*> buttons;
    for (Control* c : form.controls())
        if (c->kind() == ControlKind::CommandButton && c->Visible && c->Enabled)
            buttons.push_back(static_cast<CommandButton*>(c));
    std::stable_sort(buttons.begin(), buttons.end(),
                     [](const Control* a, const Control* b) { return a->TabIndex < b->TabIndex; });
    return buttons;
}

Control* press_target(const Form& form, const Control* chosen) {
    std::vector<CommandButton*> buttons = choosable_buttons(form);
    // The chosen button is kept only while it is still visible and enabled; otherwise the choice
    // falls back to the first button in tab order.
    for (CommandButton* b : buttons)
        if (b == chosen) return b;
    if (!buttons.empty()) return buttons.front();
    std::vector<Control*> order = form.drawing_order();
    // Walking the drawing order from its end takes the topmost clickable label or picture first.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Control* c = *it;
        if (!c->Visible || !c->Enabled) continue;
        if (auto* label = dynamic_cast<Label*>(c); label && label->on_click) return c;
        if (auto* image = dynamic_cast<Image*>(c); image && image->on_click) return c;
    }
    return nullptr;
}

CommandButton* next_choice(const Form& form, const Control* chosen, bool backwards) {
    std::vector<CommandButton*> buttons = choosable_buttons(form);
    if (buttons.empty()) return nullptr;
    auto at = std::find(buttons.begin(), buttons.end(), chosen);
    // With nothing chosen yet, Enter would press the first: Tab moves on
    // from there.
    if (at == buttons.end()) at = buttons.begin();
    // With buttons [A, B, C] and C chosen, Tab gives A and Shift-Tab gives B; with nothing chosen,
    // Tab gives B and Shift-Tab gives C.
    if (backwards) return at == buttons.begin() ? buttons.back() : *(at - 1);
    return at + 1 == buttons.end() ? buttons.front() : *(at + 1);
}

int pad_button_key(SDL_GameControllerButton button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        return key::Return;
    case SDL_CONTROLLER_BUTTON_X:
        return key::A;
    case SDL_CONTROLLER_BUTTON_Y:
        return key::S;
    case SDL_CONTROLLER_BUTTON_B:
        return key::D;
    case SDL_CONTROLLER_BUTTON_BACK:
        return key::Tab;
    case SDL_CONTROLLER_BUTTON_START:
        return key::Escape;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return key::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return key::Right;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return key::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return key::Down;
    default:
        // 0 means no key, and handle then sends nothing for the button.
        return 0;
    }
}

// Trace: with nothing held, 20000 presses the positive key; 10000 keeps it held, because it is not
// below 8000; 5000 lets it go. A swing from holding the positive key to -20000 gives up=positive,
// down=negative in one change.
StickAxis::Change StickAxis::move(int value) {
    int want = held_;
    if (held_ == negative_ && value > -release_at) want = 0;
    if (held_ == positive_ && value < release_at) want = 0;
    if (want == 0 && value <= -press_at) want = negative_;
    if (want == 0 && value >= press_at) want = positive_;
    if (want == held_) return {};
    Change change{held_, want};
    held_ = want;
    return change;
}

bool Gamepads::handle(const SDL_Event& e, const KeyFn& key) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
        GameControllerPtr controller(SDL_GameControllerOpen(e.cdevice.which));
        // An event whose pad cannot be opened is still taken as handled.
        if (!controller) return true;
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller.get()));
        if (pads_.count(id)) return true; // already open: SDL tells of some pads twice
        pads_.emplace(
            id, Pad{std::move(controller), StickAxis(key::Left, key::Right), StickAxis(key::Up, key::Down)});
        return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        // Pads are keyed by joystick instance id, which is what removal and the other controller
        // events carry.
        auto found = pads_.find(e.cdevice.which);
        if (found == pads_.end()) return true;
        // A pad pulled out with its stick pushed lets go of the key.
        for (const StickAxis* axis : {&found->second.across, &found->second.down})
            if (axis->held()) key(axis->held(), false);
        pads_.erase(found);
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        // Events from a pad that is not open are taken but send no key.
        if (!pads_.count(e.cbutton.which)) return true;
        if (int code = pad_button_key(static_cast<SDL_GameControllerButton>(e.cbutton.button)))
            key(code, e.type == SDL_CONTROLLERBUTTONDOWN);
        return true;
    case SDL_CONTROLLERAXISMOTION: {
        auto found = pads_.find(e.caxis.which);
        if (found == pads_.end()) return true;
        // Only the left stick's two axes drive keys; every other axis is ignored.
        StickAxis* axis = e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX   ? &found->second.across
                          : e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY ? &found->second.down
                                                                      : nullptr;
        if (!axis) return true;
        StickAxis::Change change = axis->move(e.caxis.value);
        // The old key goes up before the new one goes down, so a stick flipped from one side to
        // the other never holds both.
        if (change.up) key(change.up, false);
        if (change.down) key(change.down, true);
        return true;
    }
    default:
        // Returning false hands every non-controller event back to the caller.
        return false;
    }
}

} // namespace zr::sdl
