// A form: one window of the game, owning its controls, timers and module
// variables. Screens derive from it and override the handlers they need.
#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Controls.h"

namespace zr {

class Runtime;

struct ScreenSize {
    Single Width = 28800, Height = 16200;
};

class Form {
public:
    // Every window has the same frame, so the outer sizes and the rules
    // that use them come out the same on every desktop.
    static constexpr Single frame_side = 165;
    static constexpr Single frame_top = 555;

    Form(Runtime& runtime, std::string name, std::string caption, Single client_width, Single client_height);
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;
    virtual ~Form() = default;

    const std::string& name() const { return name_; }
    Runtime& runtime() const { return runtime_; }

    // The screens' view of the window. Width and Height are the outer
    // size, frame and caption included.
    std::string Caption;
    Colour BackColor = sys::button_face;
    Single Left() const { return left_; }
    Single Top() const { return top_; }
    Single Width() const { return client_width_ + 2 * frame_side; }
    Single Height() const { return client_height_ + frame_top + frame_side; }
    Single ScaleWidth() const { return client_width_; }
    Single ScaleHeight() const { return client_height_; }
    void Move(Single left, Single top);
    bool Visible() const { return visible_; }
    // Showing loads the form first if it is not loaded yet; hiding keeps
    // it loaded, timers and all.
    void SetVisible(bool value);

    // The runtime's view.
    bool loaded() const { return loaded_; }
    void load();
    void resize_client(Single width, Single height);
    const std::vector<Control*>& controls() const { return controls_; } // stacking order, topmost first
    const std::vector<Timer*>& timers() const { return timers_; }       // firing order
    const std::vector<std::pair<std::string, Integer*>>& variables() const { return variables_; }
    Control* find_control(const std::string& name) const;
    Timer* find_timer(const std::string& name) const;
    template <class T> T& control(const std::string& name) const {
        auto* found = dynamic_cast<T*>(find_control(name));
        if (!found) throw std::logic_error("no control " + name_ + "." + name);
        return *found;
    }
    // The topmost visible control under a point of the client area.
    // Buttons and text boxes always lie above labels, images and shapes.
    Control* control_at(Single x, Single y) const;
    // Controls in the order they are drawn, bottom first.
    std::vector<Control*> drawing_order() const;

    // The focused control, or nullptr when the form takes the keys itself.
    Control* focus() const;
    // A focused control that was hidden or disabled loses the focus for
    // good; showing it again does not give it back.
    void drop_lost_focus();
    void set_focus(Control* control);
    void focus_next(bool backwards);
    CommandButton* default_button() const { return default_button_; }
    void set_default_button(CommandButton* button) { default_button_ = button; }

    // Registration, done by the controls' constructors.
    void add_control(Control* control) { controls_.push_back(control); }
    void add_timer(Timer* timer) { timers_.push_back(timer); }

protected:
    friend class Runtime;

    virtual void Form_Load() {}
    virtual void Form_KeyDown(Integer /*KeyCode*/, Integer /*Shift*/) {}
    virtual void Form_KeyUp(Integer /*KeyCode*/, Integer /*Shift*/) {}

    // Lists every control from the top of the stacking order down.
    void set_stacking_order(std::initializer_list<Control*> order);
    void declare_variables(std::initializer_list<std::pair<std::string, Integer*>> variables);

    // Services the screens call.
    Form& Forms(const std::string& name); // another screen, loaded on first use
    ScreenSize& Screen();
    float Rnd();
    void Randomize();
    void End();
    void sndPlaySoundA(const std::string& path, int flags);
    const std::string& music_path() const;

private:
    Runtime& runtime_;
    std::string name_;
    Single left_ = 0, top_ = 0;
    Single client_width_, client_height_;
    bool loaded_ = false;
    bool visible_ = false;
    bool shown_before_ = false;
    std::vector<Control*> controls_;
    std::vector<Timer*> timers_;
    std::vector<std::pair<std::string, Integer*>> variables_;
    Control* focus_ = nullptr;
    CommandButton* default_button_ = nullptr;
};

// Centres a window on the display, as every screen does while it loads.
void CentreForm(Form& form);

} // namespace zr
