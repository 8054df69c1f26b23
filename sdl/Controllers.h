// Playing without the mouse: what Enter, Space and Tab press and choose on a
// screen whose keys all go to the game, and what a gamepad's buttons and
// stick stand for. Nothing here touches SDL's windows or the game's rules:
// a pad's input becomes the keys it stands for, and a key press becomes the
// click the player would have made.
#pragma once

#include <SDL.h>

#include <functional>
#include <map>
#include <vector>

#include "media/Handles.h"
#include "runtime/Form.h"

namespace zr::sdl {

// The buttons the keyboard can choose between on a form with no focused
// control: visible and enabled, in tab order.
std::vector<CommandButton*> choosable_buttons(const Form& form);

// What Enter or Space presses on a form with no focused control: the chosen
// button while it can still be pressed, else the first button that can,
// else the topmost visible picture or label that takes a click; nullptr
// when there is nothing to press, and the key then goes to the game as
// before.
Control* press_target(const Form& form, const Control* chosen);

// The button Tab moves the choice to: the next (or previous) choosable one
// after the chosen, wrapping round; nullptr when there is none.
CommandButton* next_choice(const Form& form, const Control* chosen, bool backwards);

// The key a gamepad button stands for, or 0. The confirm button is Enter,
// the other three face buttons are A, S and D, Back is Tab, Start is Esc,
// and the D-pad is the arrow keys.
int pad_button_key(SDL_GameControllerButton button);

// One stick axis as two arrow keys, with a dead zone and hysteresis: a
// push past press_at holds the key down, and it is let go only once the
// stick comes back inside release_at, so a stick resting near the edge of
// the dead zone never sends a stream of key-ups that would stop the hero.
class StickAxis {
public:
    static constexpr int press_at = 16000;
    static constexpr int release_at = 8000;

    StickAxis(int negative_key, int positive_key) : negative_(negative_key), positive_(positive_key) {}
    // The keys to let go and to press for a new position: 0 for none.
    struct Change {
        int up = 0, down = 0;
    };
    Change move(int value);
    int held() const { return held_; }

private:
    int negative_, positive_;
    int held_ = 0; // the key held down, or 0
};

// Every pad plugged in, read as keys: pads come and go while the game runs
// (SDL's game controller API and its mapping database name their buttons),
// and each is read on its own, so two players' sticks never let go of each
// other's keys.
class Gamepads {
public:
    using KeyFn = std::function<void(int code, bool down)>;
    // Takes a controller event, handing on the keys it stands for; returns
    // false for any other event.
    bool handle(const SDL_Event& event, const KeyFn& key);
    size_t count() const { return pads_.size(); }

private:
    struct Pad {
        GameControllerPtr controller;
        StickAxis across, down;
    };
    std::map<SDL_JoystickID, Pad> pads_;
};

} // namespace zr::sdl
