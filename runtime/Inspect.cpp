// Looking into the running game by name: the JSON dump and set.
#include "Inspect.h"

#include <cmath>
#include <strings.h>

namespace zr {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Whole twips print as whole numbers, so dumps read like the layouts.
ordered_json number(Single value) {
    // Whole values under a billion become integers, so 1440.0 dumps as 1440 while 1440.5 stays a
    // fraction.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e9)
        return static_cast<long long>(value);
    return value;
}

// Only labels and buttons have a caption; nullptr makes dump_control leave the key out.
const char* caption_of(const Control& c) {
    if (c.kind() == ControlKind::Label) return static_cast<const Label&>(c).Caption.c_str();
    if (c.kind() == ControlKind::CommandButton) return static_cast<const CommandButton&>(c).Caption.c_str();
    return nullptr;
}

// Common geometry and state come first; text and picture keys appear only for the kinds that carry
// them.
ordered_json dump_control(const Control& c) {
    ordered_json j;
    j["left"] = number(c.Left);
    j["top"] = number(c.Top);
    j["width"] = number(c.Width);
    j["height"] = number(c.Height);
    j["visible"] = c.Visible;
    j["enabled"] = c.Enabled;
    if (const char* caption = caption_of(c)) j["caption"] = caption;
    if (c.kind() == ControlKind::TextBox) j["text"] = static_cast<const TextBox&>(c).Text();
    if (c.kind() == ControlKind::Image) j["picture"] = static_cast<const Image&>(c).Picture;
    return j;
}

ordered_json dump_form(const Form& form) {
    ordered_json j;
    j["loaded"] = form.loaded();
    // An unloaded form is dumped as just {"loaded": false}.
    if (!form.loaded()) return j;
    j["visible"] = form.Visible();
    j["caption"] = form.Caption;
    j["left"] = number(form.Left());
    j["top"] = number(form.Top());
    j["width"] = number(form.Width());
    j["height"] = number(form.Height());
    j["clientWidth"] = number(form.ScaleWidth());
    j["clientHeight"] = number(form.ScaleHeight());
    Control* focus = form.focus();
    // With no focused control, the focus is the form's own name, matching Form::focus returning
    // nullptr when the form takes the keys.
    j["focus"] = focus ? focus->name() : form.name();
    // The default is null when no button holds the role.
    j["default"] = form.default_button() ? json(form.default_button()->name()) : json(nullptr);
    ordered_json variables = ordered_json::object();
    for (const auto& [name, value] : form.variables())
        variables[name] = value->value();
    j["variables"] = variables;
    ordered_json controls = ordered_json::object();
    // Controls are listed in stacking order, topmost first, and timers follow them in the same
    // object.
    for (const Control* c : form.controls())
        controls[c->name()] = dump_control(*c);
    for (const Timer* t : form.timers())
        controls[t->name()] = {{"enabled", t->Enabled()}, {"interval", t->Interval()}};
    j["controls"] = controls;
    return j;
}

// Property names match without regard to case, so "left" and "LEFT" both set Left.
bool same(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}

// The bounds print truncated to whole numbers.
std::string range_text(double low, double high) {
    return std::to_string(static_cast<long long>(low)) + " to " +
           std::to_string(static_cast<long long>(high));
}

// A JSON number inside [low, high]; infinities and NaN never are.
double as_number(const json& v, const std::string& what, double low, double high) {
    if (!v.is_number()) throw InspectError(what + " takes a number");
    double n = v.get<double>();
    // The negated test also rejects NaN, which fails every comparison. Infinities fall outside any
    // finite range.
    if (!(n >= low && n <= high)) throw InspectError(what + " must be from " + range_text(low, high));
    return n;
}

// Positions may be negative down to -max_twips, while sizes start at 0.
Single as_position(const json& v, const std::string& what) {
    return static_cast<Single>(as_number(v, what, -max_twips, max_twips));
}

Single as_size(const json& v, const std::string& what) {
    return static_cast<Single>(as_number(v, what, 0, max_twips));
}

bool as_bool(const json& v, const std::string& what) {
    if (!v.is_boolean()) throw InspectError(what + " takes true or false");
    return v.get<bool>();
}

std::string as_string(const json& v, const std::string& what) {
    if (!v.is_string()) throw InspectError(what + " takes a string");
    return v.get<std::string>();
}

int as_whole(const json& v, const std::string& what, int low, int high) {
    double n = as_number(v, what, low, high);
    // The range is checked before wholeness, so 3.5 for a TabIndex fails as not whole, but 70000
    // for an Interval fails the range first.
    if (n != std::trunc(n)) throw InspectError(what + " takes a whole number");
    return static_cast<int>(n);
}

// Setting needs a loaded form, while find_control accepts any registered form.
Form& loaded_form(Runtime& runtime, const std::string& name) {
    Form* form = runtime.find_form(name);
    if (!form) throw InspectError("no form named " + name);
    if (!form->loaded()) throw InspectError(name + " is not loaded");
    return *form;
}

void set_control(Control& c, const std::string& property, const json& v) {
    const std::string what = c.name() + "." + property;
    if (same(property, "Left"))
        c.Left = as_position(v, what);
    else if (same(property, "Top"))
        c.Top = as_position(v, what);
    else if (same(property, "Width"))
        c.Width = as_size(v, what);
    else if (same(property, "Height"))
        c.Height = as_size(v, what);
    else if (same(property, "Visible"))
        c.Visible = as_bool(v, what);
    else if (same(property, "Enabled"))
        c.Enabled = as_bool(v, what);
    else if (same(property, "TabIndex"))
        c.TabIndex = as_whole(v, what, 0, Integer::max);
    else if (same(property, "Caption") && c.kind() == ControlKind::Label)
        static_cast<Label&>(c).Caption = as_string(v, what);
    else if (same(property, "Caption") && c.kind() == ControlKind::CommandButton)
        static_cast<CommandButton&>(c).Caption = as_string(v, what);
    else if (same(property, "Default") && c.kind() == ControlKind::CommandButton)
        static_cast<CommandButton&>(c).SetDefault(as_bool(v, what));
    else if (same(property, "Text") && c.kind() == ControlKind::TextBox)
        static_cast<TextBox&>(c).SetText(as_string(v, what));
    else if (same(property, "Picture") && c.kind() == ControlKind::Image)
        static_cast<Image&>(c).Picture = as_string(v, what);
    else if (same(property, "Stretch") && c.kind() == ControlKind::Image)
        static_cast<Image&>(c).Stretch = as_bool(v, what);
    else
        throw InspectError(c.name() + " has no property " + property);
}

void set_timer(Timer& t, const std::string& property, const json& v) {
    const std::string what = t.name() + "." + property;
    if (same(property, "Enabled"))
        t.SetEnabled(as_bool(v, what));
    else if (same(property, "Interval")) {
        // Same range that SetInterval enforces, so a bad value gets an inspector message instead
        // of runtime error 380.
        t.SetInterval(as_whole(v, what, 0, 65535));
    } else
        throw InspectError(t.name() + " has no property " + property);
}

} // namespace

ordered_json dump_state(const Runtime& runtime) {
    ordered_json j;
    j["tick"] = runtime.ticks();
    j["ended"] = runtime.ended();
    if (const auto& e = runtime.error())
        j["error"] = {{"number", e->number()}, {"description", e->description()}};
    else
        j["error"] = nullptr;
    j["screen"] = {{"width", number(runtime.screen.Width)}, {"height", number(runtime.screen.Height)}};
    ordered_json sounds = ordered_json::array();
    for (const auto& s : runtime.sounds())
        sounds.push_back({{"path", s.path}, {"flags", s.flags}});
    j["sounds"] = sounds;
    ordered_json forms = ordered_json::object();
    for (const Form* f : runtime.forms())
        forms[f->name()] = dump_form(*f);
    j["forms"] = forms;
    return j;
}

Control& find_control(Runtime& runtime, const std::string& path) {
    auto dot = path.find('.');
    // The path splits at the first dot: "Main.cmdGo" looks up control "cmdGo" on form "Main", and
    // any later dots stay in the control name.
    if (dot == std::string::npos) throw InspectError("expected FORM.CONTROL, got " + path);
    // Controls exist before their form loads; clicking one of a form that
    // is not shown simply does nothing.
    Form* form_found = runtime.find_form(path.substr(0, dot));
    if (!form_found) throw InspectError("no form named " + path.substr(0, dot));
    Form& form = *form_found;
    Control* c = form.find_control(path.substr(dot + 1));
    if (!c) throw InspectError(form.name() + " has no control " + path.substr(dot + 1));
    return *c;
}

void set_value(Runtime& runtime, const std::string& path, const json& value) {
    auto first = path.find('.');
    if (first == std::string::npos) throw InspectError("expected FORM.CONTROL.PROPERTY or FORM.VARIABLE");
    Form& form = loaded_form(runtime, path.substr(0, first));
    std::string rest = path.substr(first + 1);
    auto second = rest.find('.');
    // With one dot the path names a module variable; with two, a control or timer property, and
    // the property keeps any further dots.
    if (second == std::string::npos) {
        for (auto& [name, variable] : form.variables()) {
            if (name != rest) continue;
            *variable = Integer(as_whole(value, rest, Integer::min, Integer::max));
            return;
        }
        throw InspectError(form.name() + " has no variable " + rest);
    }
    std::string name = rest.substr(0, second), property = rest.substr(second + 1);
    // Controls are searched before timers, so a control wins when it shares a timer's name.
    if (Control* c = form.find_control(name)) return set_control(*c, property, value);
    if (Timer* t = form.find_timer(name)) return set_timer(*t, property, value);
    throw InspectError(form.name() + " has no control " + name);
}

} // namespace zr
