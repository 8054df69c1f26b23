/*
 * Implements the parts of controls and timers that touch their owning form or the runtime. Each
 * control and timer registers itself with its form in its constructor. Focus and default-button
 * changes are stored on the form, not on the control. Text boxes keep a byte caret that editing
 * moves one UTF-8 character at a time. Timer setters restart the timer's period from the runtime's
 * current tick.
 */
#include "Controls.h"

#include "Form.h"
#include "KeyCodes.h"
#include "Runtime.h"
#include "Utf8.h"

namespace zr {

// Registering here appends to the form's list, so until the form sets a stacking order the first
// control constructed is the topmost.
Control::Control(Form& owner, ControlKind kind, std::string name, Rect bounds)
    : Left(bounds.left), Top(bounds.top), Width(bounds.width), Height(bounds.height), owner_(owner),
      kind_(kind), name_(std::move(name)) {
    owner_.add_control(this);
}

void Control::SetFocus() {
    // Error 5 covers a label, image or shape, and a hidden or disabled button or text box alike.
    if (!can_take_focus()) throw RuntimeError(5, "Invalid procedure call or argument");
    owner_.set_focus(this);
}

void CommandButton::SetDefault(bool value) {
    if (value)
        form().set_default_button(this);
    else if (Default())
        form().set_default_button(nullptr);
}

bool CommandButton::Default() const {
    return form().default_button() == this;
}

using utf8::next_char;
using utf8::previous_char;

void TextBox::SetText(std::string text) {
    text_ = std::move(text);
    caret_ = text_.size();
}

void TextBox::insert(const std::string& utf8) {
    text_.insert(caret_, utf8);
    caret_ += utf8.size();
}

void TextBox::edit_key(int key_code) {
    switch (key_code) {
    case key::Back:
        // Backspace at the start of the text changes nothing.
        if (caret_ > 0) {
            size_t from = previous_char(text_, caret_);
            text_.erase(from, caret_ - from);
            caret_ = from;
        }
        break;
    case key::Delete:
        text_.erase(caret_, next_char(text_, caret_) - caret_);
        break;
    case key::Left:
        caret_ = previous_char(text_, caret_);
        break;
    case key::Right:
        caret_ = next_char(text_, caret_);
        break;
    case key::Home:
        caret_ = 0;
        break;
    case key::End:
        caret_ = text_.size();
        break;
    default:
        break;
    }
}

Timer::Timer(Form& owner, std::string name, int interval, bool enabled)
    : owner_(owner), name_(std::move(name)), interval_(interval), enabled_(enabled) {
    owner_.add_timer(this);
}

void Timer::SetEnabled(bool value) {
    // Only a stopped timer restarts its marks; re-enabling a running one keeps its current period
    // so it still fires on schedule.
    if (value && !enabled_) period_start_ = armed_at_ = owner_.runtime().ticks();
    enabled_ = value;
}

void Timer::SetInterval(int ms) {
    // The range is checked before anything changes, so a rejected value leaves both the interval
    // and the period as they were.
    if (ms < 0 || ms > 65535) throw RuntimeError(380, "Invalid property value");
    interval_ = ms;
    period_start_ = owner_.runtime().ticks();
}

} // namespace zr
