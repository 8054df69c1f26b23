// The controls a form owns. They are plain data: the screens set their
// fields directly, and only properties with an effect go through a setter.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "Colour.h"
#include "Numbers.h"

namespace zr {

class Form;

enum class ControlKind { Label, CommandButton, TextBox, Image, Shape };
enum class Alignment { Left, Right, Center };

struct Font {
    float size = 8.25f; // points
    bool bold = false;
    friend bool operator==(const Font&, const Font&) = default;
};

struct Rect {
    Single left = 0, top = 0, width = 0, height = 0;
};

class Control {
public:
    Control(Form& owner, ControlKind kind, std::string name, Rect bounds);
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control() = default;

    Form& form() const { return owner_; }
    ControlKind kind() const { return kind_; }
    const std::string& name() const { return name_; }
    bool focusable() const { return kind_ == ControlKind::CommandButton || kind_ == ControlKind::TextBox; }
    bool can_take_focus() const { return focusable() && Visible && Enabled; }
    bool contains(Single x, Single y) const {
        return x >= Left && y >= Top && x < Left + Width && y < Top + Height;
    }

    Single Left, Top, Width, Height;
    bool Visible = true;
    bool Enabled = true;
    int TabIndex = 0;

    // Moves the keyboard focus here; the control must be able to take it.
    void SetFocus();

private:
    Form& owner_;
    ControlKind kind_;
    std::string name_;
};

class Label : public Control {
public:
    Label(Form& owner, std::string name, Rect bounds)
        : Control(owner, ControlKind::Label, std::move(name), bounds) {}

    std::string Caption;
    Alignment TextAlign = Alignment::Left;
    Font TextFont;
    Colour ForeColor = sys::button_text;
    Colour BackColor = sys::button_face;
    bool Transparent = false;
    std::function<void()> on_click;
};

class CommandButton : public Control {
public:
    CommandButton(Form& owner, std::string name, Rect bounds)
        : Control(owner, ControlKind::CommandButton, std::move(name), bounds) {}

    // Making a button the default takes the role from any other button.
    void SetDefault(bool value);
    bool Default() const;

    std::string Caption;
    Font TextFont;
    std::function<void()> on_click;
};

class TextBox : public Control {
public:
    TextBox(Form& owner, std::string name, Rect bounds)
        : Control(owner, ControlKind::TextBox, std::move(name), bounds) {}

    const std::string& Text() const { return text_; }
    // Setting the text puts the caret after it, as a desktop text box does.
    void SetText(std::string text);
    size_t caret() const { return caret_; }

    // Editing as the keyboard does it.
    void insert(const std::string& utf8);
    void edit_key(int key_code);

    Alignment TextAlign = Alignment::Left;
    Font TextFont;

private:
    std::string text_;
    size_t caret_ = 0; // byte offset, always on a character boundary
};

class Image : public Control {
public:
    Image(Form& owner, std::string name, Rect bounds)
        : Control(owner, ControlKind::Image, std::move(name), bounds) {}

    // The picture's file name among the game's pictures; empty for none.
    // Equal names are equal pictures, so copying one image's Picture to
    // another copies the picture.
    std::string Picture;
    bool Stretch = false;
    std::function<void()> on_click;
};

class Shape : public Control {
public:
    Shape(Form& owner, std::string name, Rect bounds)
        : Control(owner, ControlKind::Shape, std::move(name), bounds) {}

    bool FillSolid = false;
    Colour FillColor = sys::button_text;
    bool BackOpaque = false;
    Colour BackColor = sys::window;
    Colour BorderColor = sys::window_text;
};

// A timer counts platform ticks of the runtime's virtual clock; see
// Runtime::tick for when it fires.
class Timer {
public:
    Timer(Form& owner, std::string name, int interval, bool enabled);
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    Form& form() const { return owner_; }
    const std::string& name() const { return name_; }

    bool Enabled() const { return enabled_; }
    int Interval() const { return interval_; }
    // Enabling a stopped timer and setting the interval begin a new period.
    // Enabling a running one changes nothing.
    void SetEnabled(bool value);
    void SetInterval(int ms);

    std::function<void()> on_timer;

private:
    friend class Runtime;
    Form& owner_;
    std::string name_;
    int interval_;
    bool enabled_;
    int64_t period_start_ = 0; // tick at which the current period began
    int64_t armed_at_ = 0;     // tick at which it was last enabled
};

// Repeated controls, indexed from 0 like the game's control arrays;
// element i is named "name(i)".
template <class T, size_t N> class ControlArray {
public:
    ControlArray(Form& owner, const std::string& name, const std::array<Rect, N>& bounds)
        : ControlArray(owner, name, bounds, std::make_index_sequence<N>{}) {}

    T& operator()(int index) {
        if (index < 0 || index >= static_cast<int>(N)) throw RuntimeError::no_such_element();
        return items_[static_cast<size_t>(index)];
    }
    static constexpr size_t size() { return N; }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }

private:
    template <size_t... I>
    ControlArray(Form& owner, const std::string& name, const std::array<Rect, N>& bounds,
                 std::index_sequence<I...>)
        : items_{T(owner, name + "(" + std::to_string(I) + ")", bounds[I])...} {}

    std::array<T, N> items_;
};

} // namespace zr
