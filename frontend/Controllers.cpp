// Keyboard choice on screens without a focused control, and gamepads as keys.
#include "frontend/Controllers.h"

#include <algorithm>

#include "runtime/KeyCodes.h"

namespace zr::sdl {

// Visible, enabled command buttons in TabIndex order; the stable sort keeps buttons with equal
// TabIndex in the order form.controls() lists them.
std::vector<CommandButton*> choosable_buttons(const Form& form) {
    std::vector<CommandButton*> buttons;
    for (Control* c : form.controls())
        if (c->kind() == ControlKind::CommandButton && c->Visible && c->Enabled)
            buttons.push_back(static_cast<CommandButton*>(c));
    std::stable_sort(buttons.begin(), buttons.end(),
                     [](const Control* a, const Control* b) { return a->TabIndex < b->TabIndex; });
    return buttons;
}

// What Enter would press: the chosen button while it is still choosable, else the first in tab
// order, else the last visible, enabled label or image with a click handler in drawing order; null
// when there is none.
Control* press_target(const Form& form, const Control* chosen) {
    std::vector<CommandButton*> buttons = choosable_buttons(form);
    for (CommandButton* b : buttons)
        if (b == chosen) return b;
    if (!buttons.empty()) return buttons.front();
    std::vector<Control*> order = form.drawing_order();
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
    // A chosen control that is no longer choosable, or is not a button, is treated like no choice.
    auto at = std::find(buttons.begin(), buttons.end(), chosen);
    // With nothing chosen yet, Enter would press the first: Tab moves on
    // from there.
    if (at == buttons.end()) at = buttons.begin();
    // Choices wrap around: with buttons A, B, C, backwards from A gives C and forwards from C
    // gives A.
    if (backwards) return at == buttons.begin() ? buttons.back() : *(at - 1);
    return at + 1 == buttons.end() ? buttons.front() : *(at + 1);
}

// Each mapped pad button becomes one game key code; every other button gives 0.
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
        return 0;
    }
}

// Hysteresis: a held direction is let go only once the value comes back inside release_at, and a
// direction is taken only at press_at or beyond, so a stick resting near a threshold does not
// flicker. An empty Change means nothing moved; otherwise it holds the key let go and the key now
// held, either of which can be 0.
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

} // namespace zr::sdl
