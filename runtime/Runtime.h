// The forms runtime: the forms, the virtual clock that fires their timers,
// input routed to the form with the keyboard, sound requests and the end of
// the program. It never reads a real clock; a driver hands it ticks.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Form.h"
#include "Random.h"
#include "RuntimeError.h"

namespace zr {

struct SoundRequest {
    std::string path;
    int flags = 0;
};

// Where sound requests go to be heard; the front end provides one.
class SoundSink {
public:
    virtual ~SoundSink() = default;
    virtual void play(const SoundRequest& request) = 0;
};

class Runtime {
public:
    static constexpr int ticks_per_second = 64;
    // A timer interval at or below one tick fires on every tick.
    static constexpr int tick_microseconds = 15625;

    Runtime() = default;
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Set before anything loads.
    ScreenSize screen;
    std::string music_path;
    void set_clock_seed(uint32_t seed) { clock_seed_ = seed; }
    uint32_t clock_seed() const { return clock_seed_; }

    // Forms, in the order they were created and in the order they loaded.
    void register_form(Form* form) { forms_.push_back(form); }
    const std::vector<Form*>& forms() const { return forms_; }
    Form* find_form(const std::string& name) const;
    Form& form(const std::string& name); // loads it on first use
    void note_loaded(Form* form) { load_order_.push_back(form); }
    // Loads the startup form and shows it.
    void start(Form& startup);

    // The visible form that has the keyboard (the active window).
    Form* active_form() const { return active_; }
    void activate(Form* form);
    void form_hidden(Form* form);
    void form_shown(Form* form);

    // The virtual clock.
    int64_t ticks() const { return ticks_; }
    void tick();

    // Input, handed in between ticks.
    void key_down(int key_code, int shift = 0);
    void key_up(int key_code, int shift = 0);
    void type_text(const std::string& utf8);
    bool click(Control& control);
    bool click_at(Single x, Single y);
    void close(Form& form);
    void resize(Form& form, Single client_width, Single client_height);

    // Services.
    float random_single() { return random_.next(); }
    void randomize() { random_.seed(clock_seed_); }
    void play_sound(const std::string& path, int flags);
    const std::vector<SoundRequest>& sounds() const { return sounds_; }
    void set_sound_sink(SoundSink* sink) { sound_sink_ = sink; }
    void end() { ended_ = true; }
    bool ended() const { return ended_; }
    const std::optional<RuntimeError>& error() const { return error_; }

    // Runs game code; a run-time error stops the program.
    void guard(const std::function<void()>& action);

private:
    void send_key_down(Form& form, int key_code, int shift);

    std::vector<Form*> forms_;
    std::vector<Form*> load_order_;
    std::vector<Form*> shown_order_; // visible forms, most recently shown last
    Form* active_ = nullptr;
    int64_t ticks_ = 0;
    uint32_t clock_seed_ = 0;
    Random random_;
    std::vector<SoundRequest> sounds_;
    SoundSink* sound_sink_ = nullptr;
    bool ended_ = false;
    std::optional<RuntimeError> error_;
};

} // namespace zr
