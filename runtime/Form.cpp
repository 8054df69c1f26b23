// A form: loading, showing, focus, stacking order and centring.
#include "Form.h"

#include <algorithm>

#include "Check.h"
#include "Runtime.h"

namespace zr {

Form::Form(Runtime& runtime, std::string name, std::string caption, Single client_width, Single client_height)
    : Caption(std::move(caption)), runtime_(runtime), name_(std::move(name)), client_width_(client_width),
      client_height_(client_height) {
    // The runtime learns of every form when it is constructed, before it loads.
    runtime_.register_form(this);
}

void Form::Move(Single left, Single top) {
    left_ = left;
    top_ = top;
}

void Form::load() {
    // Load runs Form_Load at most once. loaded_ is set before the handler, so a Form_Load that
    // shows its own form does not load it a second time.
    if (loaded_) return;
    loaded_ = true;
    runtime_.note_loaded(this);
    Form_Load();
}

void Form::SetVisible(bool value) {
    // Showing or hiding an unloaded form loads it first, running Form_Load.
    load();
    // Setting the same visibility again sends the runtime no shown or hidden notice.
    if (value == visible_) return;
    visible_ = value;
    if (value) {
        // Only the first showing picks a focus; later showings keep whatever focus is left.
        if (!shown_before_) {
            shown_before_ = true;
            // A window opens with the focus on its first control, in tab
            // order, that can take it.
            if (!focus()) focus_next(false);
        }
        runtime_.form_shown(this);
    } else {
        runtime_.form_hidden(this);
    }
}

void Form::resize_client(Single width, Single height) {
    // Negative sizes are clamped to zero.
    client_width_ = std::max<Single>(width, 0);
    client_height_ = std::max<Single>(height, 0);
}

Control* Form::find_control(const std::string& name) const {
    for (Control* c : controls_)
        if (c->name() == name) return c;
    return nullptr;
}

Timer* Form::find_timer(const std::string& name) const {
    for (Timer* t : timers_)
        if (t->name() == name) return t;
    return nullptr;
}

std::vector<Control*> Form::drawing_order() const {
    // Reversing the list gives bottom first. The stable partition then moves labels, images and
    // shapes ahead while keeping their relative order, so buttons and text boxes draw last. For
    // example, topmost-first [button A, label B, text C] becomes [C, B, A], then [B, C, A].
    std::vector<Control*> order(controls_.rbegin(), controls_.rend());
    std::stable_partition(order.begin(), order.end(), [](Control* c) { return !c->focusable(); });
    return order;
}

Control* Form::control_at(Single x, Single y) const {
    auto order = drawing_order();
    // Searches from the last control drawn. Hidden controls are skipped, but disabled ones are
    // still returned.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if ((*it)->Visible && (*it)->contains(x, y)) return *it;
    return nullptr;
}

Control* Form::focus() const {
    // focus_ is kept while its control is hidden or disabled, but it is reported as no focus until
    // drop_lost_focus clears it.
    return focus_ && focus_->can_take_focus() ? focus_ : nullptr;
}

void Form::drop_lost_focus() {
    if (focus_ && !focus_->can_take_focus()) focus_ = nullptr;
}

void Form::set_focus(Control* control) {
    check(!control || (&control->form() == this && control->focusable()),
          "the focus goes only to a button or text box of its own form");
    focus_ = control;
}

void Form::focus_next(bool backwards) {
    std::vector<Control*> order;
    for (Control* c : controls_)
        if (c->can_take_focus()) order.push_back(c);
    if (order.empty()) return;
    // The sort is stable, so controls with equal TabIndex keep their stacking order.
    std::stable_sort(order.begin(), order.end(),
                     [](Control* a, Control* b) { return a->TabIndex < b->TabIndex; });
    // With no focus, find reaches the end, so the walk starts at the first control, or at the last
    // when going backwards.
    auto at = std::find(order.begin(), order.end(), focus());
    if (at == order.end()) {
        focus_ = backwards ? order.back() : order.front();
    } else if (backwards) {
        // Tabbing wraps around at both ends of the tab order.
        focus_ = at == order.begin() ? order.back() : *(at - 1);
    } else {
        focus_ = at + 1 == order.end() ? order.front() : *(at + 1);
    }
}

void Form::set_stacking_order(std::initializer_list<Control*> order) {
    std::vector<Control*> next(order);
    // The new order must hold exactly the registered controls, each once, or the game stops with a
    // logic error.
    check(std::is_permutation(next.begin(), next.end(), controls_.begin(), controls_.end()),
          "a stacking order lists every control of its form once");
    controls_ = std::move(next);
}

void Form::declare_variables(std::initializer_list<std::pair<std::string, Integer*>> variables) {
    variables_ = variables;
}

Form& Form::Forms(const std::string& name) {
    return runtime_.form(name);
}
ScreenSize& Form::Screen() {
    return runtime_.screen;
}
float Form::Rnd() {
    return runtime_.random_single();
}
void Form::Randomize() {
    runtime_.randomize();
}
void Form::End() {
    runtime_.end();
}
void Form::sndPlaySoundA(const std::string& path, int flags) {
    runtime_.play_sound(path, flags);
}
const std::string& Form::music_path() const {
    return runtime_.music_path;
}

void CentreForm(Form& form) {
    // The differences round half to even before the halving, which then
    // truncates toward zero, so a window larger than the display gets a
    // negative place.
    const ScreenSize& screen = form.runtime().screen;
    // For example, a screen 28800 wide and a form 29001 wide give dx of -201, which halves to
    // -100. A form 4830 wide gives 23970, placing it at 11985.
    int32_t dx = to_long(screen.Width - form.Width());
    int32_t dy = to_long(screen.Height - form.Height());
    form.Move(static_cast<Single>(dx / 2), static_cast<Single>(dy / 2));
}

} // namespace zr
