// The virtual clock, input routing and the end of the program.
#include "Runtime.h"

#include <algorithm>

#include "Check.h"
#include "KeyCodes.h"

namespace zr {

Form* Runtime::find_form(const std::string& name) const {
    for (Form* f : forms_)
        if (f->name() == name) return f;
    return nullptr;
}

Form& Runtime::form(const std::string& name) {
    Form* found = find_form(name);
    if (!found) throw std::logic_error("no form " + name);
    found->load();
    return *found;
}

void Runtime::start(Form& startup) {
    guard([&] { startup.SetVisible(true); });
}

void Runtime::activate(Form* form) {
    if (form && form->Visible()) active_ = form;
}

void Runtime::form_shown(Form* form) {
    std::erase(shown_order_, form);
    shown_order_.push_back(form);
    active_ = form;
}

void Runtime::form_hidden(Form* form) {
    std::erase(shown_order_, form);
    if (active_ == form) active_ = shown_order_.empty() ? nullptr : shown_order_.back();
}

void Runtime::guard(const std::function<void()>& action) {
    if (ended_) return;
    try {
        action();
    } catch (const RuntimeError& e) {
        error_ = e;
        ended_ = true;
    }
    for (Form* form : load_order_)
        form->drop_lost_focus();
}

// One platform tick. Timers fire in a fixed order, each form's in its
// layout order and the forms in the order they loaded, each at most once:
//
//   interval            due on tick T when
//   0                   never
//   1 .. 15 ms          on every tick after the one it was enabled on;
//                       re-arming it by setting the interval never delays it
//   longer              T - (start of its period) >= interval / 15.625 ms
//
// A period begins when the timer is enabled, its interval is set, or it
// fires. A driver that falls behind hands over single ticks, never bursts.
void Runtime::tick() {
    if (ended_) return;
    ++ticks_;
    for (size_t f = 0; f < load_order_.size(); ++f) {
        for (Timer* timer : load_order_[f]->timers()) {
            if (ended_) return;
            if (!timer->enabled_ || timer->interval_ <= 0) continue;
            check(timer->period_start_ <= ticks_ && timer->armed_at_ <= ticks_,
                  "a timer's period never starts after now");
            int64_t interval_us = int64_t{timer->interval_} * 1000;
            bool due = interval_us <= tick_microseconds
                           ? timer->armed_at_ < ticks_
                           : (ticks_ - timer->period_start_) * tick_microseconds >= interval_us;
            if (!due) continue;
            timer->period_start_ = ticks_;
            if (timer->on_timer) guard(timer->on_timer);
        }
    }
}

void Runtime::key_down(int key_code, int shift) {
    if (active_) guard([&] { send_key_down(*active_, key_code, shift); });
}

// The focused control has the key first; then the form handles Tab and
// Enter (its default button) itself; a form with no focused control gets
// every other key in its own handler.
void Runtime::send_key_down(Form& form, int key_code, int shift) {
    Control* focused = form.focus();
    if (auto* box = dynamic_cast<TextBox*>(focused)) {
        if (key_code != key::Tab && key_code != key::Return) {
            box->edit_key(key_code);
            return;
        }
    } else if (auto* button = dynamic_cast<CommandButton*>(focused)) {
        if (key_code == key::Space || key_code == key::Return) {
            click(*button);
            return;
        }
    }
    if (key_code == key::Tab && focused) {
        form.focus_next((shift & key::ShiftMask) != 0);
        return;
    }
    if (key_code == key::Return) {
        CommandButton* button = form.default_button();
        if (button && button->Visible && button->Enabled) {
            click(*button);
            return;
        }
    }
    if (!focused) form.Form_KeyDown(key_code, shift);
}

void Runtime::key_up(int key_code, int shift) {
    if (active_ && !active_->focus()) guard([&] { active_->Form_KeyUp(key_code, shift); });
}

void Runtime::type_text(const std::string& utf8) {
    if (!active_) return;
    auto* box = dynamic_cast<TextBox*>(active_->focus());
    if (box) box->insert(utf8);
}

bool Runtime::click(Control& control) {
    Form& form = control.form();
    if (ended_ || !form.Visible() || !control.Visible || !control.Enabled) return false;
    activate(&form);
    guard([&] {
        if (control.focusable()) form.set_focus(&control);
        switch (control.kind()) {
        case ControlKind::CommandButton:
            if (auto& handler = static_cast<CommandButton&>(control).on_click) handler();
            break;
        case ControlKind::Label:
            if (auto& handler = static_cast<Label&>(control).on_click) handler();
            break;
        case ControlKind::Image:
            if (auto& handler = static_cast<Image&>(control).on_click) handler();
            break;
        default:
            break;
        }
    });
    return true;
}

bool Runtime::click_at(Single x, Single y) {
    if (!active_) return false;
    Control* hit = active_->control_at(x, y);
    return hit && click(*hit);
}

void Runtime::close(Form&) {
    // Closing any window ends the game: a program left running with every
    // window hidden would be a program the player cannot reach.
    end();
}

void Runtime::resize(Form& form, Single client_width, Single client_height) {
    form.resize_client(client_width, client_height);
}

void Runtime::play_sound(const std::string& path, int flags) {
    sounds_.push_back({path, flags});
    if (sound_sink_) sound_sink_->play(sounds_.back());
}

} // namespace zr
