// The player's keys, typing and mouse, as the desktop's windows and the web
// page's canvas both take them: SDL's events turned into the game's keys and
// clicks on a shown form, the pause, and the keyboard-only play of a screen
// whose keys all go to the game. Each front end finds the form an event is
// for and says where it drew it; everything from there on is the same, so
// a recording made in either replays in both.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <set>

#include "script/Command.h"
#include "sdl/DrawList.h"
#include "media/Files.h"
#include "sdl/Sound.h"
#include "runtime/Form.h"
#include "runtime/Runtime.h"

namespace zr::sdl {

// What a shown form's window (or the page's canvas) keeps of the player's
// input, and where its last frame went, to turn the mouse into twips.
struct FormInput {
    Form* form = nullptr;
    // Where the last frame went: its scale and its corner, physical pixels.
    double scale = 1.0;
    int origin_x = 0, origin_y = 0;
    const Control* pressed = nullptr; // a button held down with the mouse
    bool pressed_inside = false;      // and the mouse still over it
    const Control* chosen = nullptr;  // the button Tab chose, on a screen whose keys go to the game

    // A point of the window, in physical pixels, as twips of the form's
    // client area.
    Single to_twips(int x, int y, Single& ty) const;
};

// The session as a script, written as it is played: the seed and the
// display the game starts with, then every input with the ticks that passed
// before it, so a replay is the same run. Time spent paused passes no
// ticks, so it adds no wait.
class Recording {
public:
    // Nothing is recorded unless a file is opened.
    void open(const std::string& path) { file_.open(path); }
    // The first lines, as the game starts.
    void start(const Runtime& runtime);
    void input(const script::Command& command, int64_t ticks);
    // The last check that the recording reached its file whole.
    void close() { file_.close(); }

private:
    LineFile file_;
    int64_t recorded_at_ = 0;
};

class PlayerInput {
public:
    using Record = std::function<void(const script::Command&)>;
    // The form input for the screen with the keyboard, or nullptr.
    using ActiveInput = std::function<FormInput*()>;
    // A key the front end keeps for itself (fullscreen, say): true if it
    // took it.
    using OwnKey = std::function<bool(SDL_Keycode sym, Uint16 mod)>;

    // Every input that reaches the game goes to record first; the music
    // pauses with the game. sound may be nullptr.
    PlayerInput(Runtime& runtime, Sound* sound, Record record, ActiveInput active, OwnKey own_key)
        : runtime_(runtime), sound_(sound), record_(std::move(record)), active_(std::move(active)),
          own_key_(std::move(own_key)) {}

    // Takes a key, typing or mouse event for the form w shows (nullptr when
    // the event's window has gone); false for any other kind of event.
    bool handle(const SDL_Event& event, FormInput* w);
    // Every key, from the keyboard or standing for a pad's button, comes
    // through here; w nullptr means the screen with the keyboard.
    void key(FormInput* w, int code, bool down, int shift);

    bool paused() const { return paused_; }
    void set_paused(bool paused);

private:
    void keyboard(const SDL_KeyboardEvent& event, FormInput* w);
    void mouse_button(const SDL_MouseButtonEvent& event, FormInput* w);
    void click_at(Single x, Single y);

    Runtime& runtime_;
    Sound* sound_;
    Record record_;
    ActiveInput active_;
    OwnKey own_key_;
    bool paused_ = false;
    std::set<int> held_;            // keys down that reached the game
    std::set<int> let_go_in_pause_; // of those, the ones let go while paused
    std::set<int> taken_;           // keys down the front end kept for itself
};

// What a form's window adds to the form when it draws it: the button held
// under the mouse, the caret's blink (on or off by real time), and, on a
// screen whose keys all go to the game, the button Enter would press, drawn
// as if it had the focus.
PaintState paint_state(const FormInput& w, uint32_t now_ms);

// A seed for the random source from the wall clock, for a game that is not
// asked to repeat one; the recording keeps it.
uint32_t clock_seed();

// The key code the screens know for an SDL key, or 0 for none.
int key_code(SDL_Keycode sym);
int shift_state(Uint16 mod);

} // namespace zr::sdl
