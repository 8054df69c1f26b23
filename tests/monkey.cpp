// The monkey: seeded random scripts thrown at the whole game, headless and in
// process, with the game's invariants checked in the dump after every event.
//
//   monkey [--events N] [--from SEED]  sessions SEED, SEED+1, ... until N events
//   monkey --seed SEED [--print]       one session again; --print writes its
//                                      script, for zorbulon --headless --script
//
// Every event is a script line, read by the same parser as a script file, so
// a failing session replays exactly from the script --print writes.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "script/Session.h"
#include "runtime/Inspect.h"

using nlohmann::ordered_json;
using zr::script::Command;
using zr::script::Session;

namespace {

// splitmix64: small, and the same sequence on every platform and compiler,
// which the standard library's distributions do not promise.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    // Each call first advances the state by a fixed constant and then mixes a copy of it, so the
    // sequence depends only on the seed; a seed of 0 works like any other.
    uint64_t next() {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // 0 .. n-1
    uint64_t below(uint64_t n) { return n ? next() % n : 0; }
    // Both ends are included: between(50, 1500) spans 1451 values, from below(1451) shifted up by
    // 50.
    int64_t between(int64_t low, int64_t high) {
        return low + static_cast<int64_t>(below(static_cast<uint64_t>(high - low) + 1));
    }
    // The top 53 bits, scaled by 2^-53, give a value in [0, 1), so chance(0) never holds and
    // chance(1) always does.
    bool chance(double p) { return static_cast<double>(next() >> 11) * 0x1.0p-53 < p; }
    template <class T> const T& pick(const std::vector<T>& items) { return items[below(items.size())]; }

private:
    uint64_t state_;
};

// Encodes one code point as 1 to 4 UTF-8 bytes, by the size of the value; for example 0xE9 becomes
// 0xC3 (0xC0 | 3) and then 0xA9 (0x80 | 0x29).
std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

const std::vector<std::string> phrases = {"Cool",
                                          "Booty",
                                          "Wonderful Wizard of Oz",
                                          "Mr. Quenlow makes my day",
                                          "Beyond the Thunderdome",
                                          "Cheese Wheel Mustache"};

// Text a player could type or paste: letters, controls (a line break is
// Enter, a tab Tab, a backspace Backspace), accents, scripts from right to
// left, wide characters, emoji and the odd NUL.
std::string random_text(Rng& rng) {
    // Each range is picked with equal weight; the printable range 0x20..0x7E appears three times,
    // so it comes three times as often as any other range.
    static const std::vector<std::pair<char32_t, char32_t>> ranges = {
        {0x20, 0x7E},     {0x20, 0x7E},     {0x20, 0x7E},       {0x00, 0x1F},       {0x7F, 0x9F},
        {0xA0, 0xFF},     {0x300, 0x36F},   {0x391, 0x3C9},     {0x5D0, 0x5EA},     {0x200B, 0x202E},
        {0x4E00, 0x9FFF}, {0xFFF0, 0xFFFD}, {0x1F600, 0x1F64F}, {0x10000, 0x10FFFF}};
    // Three texts in ten are a whole phrase, and most of those end with a line break, which the
    // game receives as Enter.
    if (rng.chance(0.3)) return rng.pick(phrases) + (rng.chance(0.7) ? "\n" : "");
    std::string text;
    // From none to twelve characters, so an empty text is also thrown.
    for (int64_t n = rng.between(0, 12); n > 0; --n) {
        auto [low, high] = rng.pick(ranges);
        char32_t c = static_cast<char32_t>(rng.between(low, high));
        if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD; // surrogates are no characters
        text += utf8(c);
    }
    return text;
}

// Keys the screens act on come often; any other code now and then.
int random_key(Rng& rng) {
    static const std::vector<int> keys = {37, 39, 37, 39, 65, 83, 68, 13, 9, 32, 8, 46, 35, 36, 38, 40, 16};
    // Entries that appear twice in the list come twice as often as the others.
    return rng.chance(0.8) ? rng.pick(keys) : static_cast<int>(rng.between(0, 255));
}

// Borrows the script formatter so that numbers are written exactly as a script file would hold
// them; the text between "clickat " (8 characters) and the last space is the formatted x.
std::string number(double n) {
    Command c;
    c.verb = zr::script::Verb::ClickAt;
    c.x = n;
    std::string line = zr::script::format_command(c); // "clickat X 0"
    return line.substr(8, line.rfind(' ') - 8);
}

// Thrown by check_dump and caught in play, where its text becomes the session's failure.
struct Failure {
    std::string what;
};

// What must hold in every dump, whatever the player did. `hero_held` is
// false once the game window has been resized: the hero is held inside the
// window only as it moves, so a narrower window may leave it outside.
void check_dump(const ordered_json& dump, bool hero_held) {
    // Checks stop at the first broken rule.
    auto fail = [](const std::string& what) { throw Failure{what}; };
    // No number the game holds is infinite or NaN, and every text is UTF-8
    // that the dump can write.
    std::vector<const ordered_json*> stack{&dump};
    while (!stack.empty()) {
        const ordered_json* j = stack.back();
        stack.pop_back();
        // Only floating values are checked, since integers cannot be infinite or NaN.
        if (j->is_number_float() && !std::isfinite(j->get<double>())) fail("a number is not finite");
        if (j->is_structured())
            for (const auto& item : *j)
                stack.push_back(&item);
    }
    // nlohmann's dump throws on a string that is not valid UTF-8, which is how bad text is caught.
    try {
        (void)dump.dump();
    } catch (const std::exception& e) {
        fail(std::string("the dump cannot be written: ") + e.what());
    }
    if (!dump["error"].is_null()) fail("a run-time error: " + dump["error"].dump());

    int visible = 0;
    // Forms that are not loaded are skipped, because their fields say nothing about the game.
    for (const auto& [name, form] : dump["forms"].items()) {
        if (!form["loaded"]) continue;
        if (form["visible"]) ++visible;
        if (form["clientWidth"].get<double>() < 0 || form["clientHeight"].get<double>() < 0)
            fail(name + " has a negative size");
        // The focus is on a control that can take it, or on the form.
        const std::string focus = form["focus"];
        // A focus equal to the form's own name means that the form itself holds it.
        if (focus != name) {
            // An unknown control gives a null value, so it fails the check below.
            const ordered_json& c =
                form["controls"].contains(focus) ? form["controls"][focus] : ordered_json();
            if (c.is_null() || !c["visible"] || !c["enabled"])
                fail(name + " has the focus on " + focus + ", which cannot take it");
        }
        if (!form["default"].is_null() && !form["controls"].contains(form["default"].get<std::string>()))
            fail(name + " has an unknown default button");
    }
    // Unless the game has ended, exactly one loaded form must be visible.
    if (!dump["ended"] && visible != 1) fail(std::to_string(visible) + " windows are shown at once");

    // Passes only on an exact match with one of the listed values.
    auto in = [&](const ordered_json& v, std::initializer_list<int> values, const std::string& what) {
        for (int x : values)
            if (v == x) return;
        fail(what + " is " + v.dump());
    };
    // Inclusive on both ends; a value that is not a number fails as well.
    auto between = [&](const ordered_json& v, double low, double high, const std::string& what) {
        if (!v.is_number() || v.get<double>() < low || v.get<double>() > high) fail(what + " is " + v.dump());
    };

    const ordered_json& car = dump["forms"]["frmCar"];
    if (car["loaded"]) {
        const ordered_json& vars = car["variables"];
        between(vars["intLives"], 0, 2, "intLives");
        between(vars["intScore"], 0, zr::Integer::max, "intScore");
        between(vars["intAmmo"], 0, 3, "intAmmo");
        in(vars["intMoveX"], {-200, 0, 200}, "intMoveX");
        // The one loop index is only ever left behind by a finished loop.
        in(vars["intIndex"], {3, 4}, "intIndex");
        between(car["controls"]["shpPowerBar"]["width"], 0, 1935, "the power bar");
        const ordered_json& hero = car["controls"]["imgMain"];
        // Checked only while no resize has happened on frmCar, as play records.
        if (hero_held) {
            double left = hero["left"].get<double>(), right = left + hero["width"].get<double>();
            if (left < 0 || right > car["width"].get<double>())
                fail("the hero is outside the window: " + hero.dump());
        }
        // The four dragons are indexed 0 to 3, and each must have one of the two exact sizes.
        for (int i = 0; i < 4; ++i) {
            const ordered_json& d = car["controls"]["imgDragon(" + std::to_string(i) + ")"];
            bool full = d["width"] == 1455 && d["height"] == 1740,
                 small = d["width"] == 727 && d["height"] == 870;
            if (!full && !small) fail("a dragon is neither full size nor shrunk: " + d.dump());
        }
    }
    const ordered_json& typing = dump["forms"]["frmTyping"];
    if (typing["loaded"]) {
        const ordered_json& vars = typing["variables"];
        between(vars["intBonusScore"], 0, zr::Integer::max, "intBonusScore");
        in(vars["intSpeedX"], {0, -100, -26, 30, -50}, "intSpeedX");
        in(vars["intSpeedY"], {0, 65, -20, -10, -30}, "intSpeedY");
    }
    const ordered_json& final_score = dump["forms"]["frmFinalScore"];
    if (final_score["loaded"]) {
        const ordered_json& vars = final_score["variables"];
        int arcade = vars["intArcadeScore"], bonus = vars["intBonusScore"];
        if (arcade < 0 || bonus < 0) fail("a negative score reached the final screen");
        // The caption is compared as decimal text: an arcade score of 30 and a bonus of 12 must
        // show "42".
        if (final_score["controls"]["lblScore"]["caption"] != std::to_string(arcade + bonus))
            fail("the final score is not the sum of both scores");
    }
}

struct Outcome {
    int64_t events = 0;
    std::set<std::string> screens; // shown at least once
    bool ended = false;
    std::optional<std::string> failure;
    // A replay script as it stands, with "dump" after every event so that a replay checks at the
    // same points.
    std::vector<std::string> lines; // the script, a dump after every event
};

// One session: a new game, thrown events until it ends or the session's
// length is reached.
Outcome play(uint64_t seed, int64_t max_events) {
    // Every random choice of the session comes from this one generator, so the same seed throws
    // the same events.
    Rng rng(seed);
    Outcome out;
    Session::Options options;
    options.music_path = "music.wav";
    Session session(options, "monkey");
    zr::Runtime& runtime = session.runtime();

    // Paths of the form "form.control" for every control of every form, so random clicks also
    // reach hidden, disabled and unloaded ones.
    std::vector<std::string> controls, forms;
    for (const zr::Form* form : runtime.forms()) {
        forms.push_back(form->name());
        for (const zr::Control* c : form->controls())
            controls.push_back(form->name() + "." + c->name());
    }
    // A control counts only if its form is visible and the control itself is visible and enabled.
    auto visible = [&](const std::string& path) {
        const zr::Control& c = zr::find_control(runtime, path);
        return c.form().Visible() && c.Visible && c.Enabled;
    };
    // Empty while no form is active.
    auto shown = [&] { return runtime.active_form() ? runtime.active_form()->name() : std::string(); };

    // The next event, as a script line, most of them aimed at the screen
    // that is showing so that sessions get through all four.
    auto next_line = [&]() -> std::string {
        const std::string form = shown();
        auto click = [](const std::string& path) { return "click " + path; };
        // About a third of events aim at the shown screen; the rest, and a screen with no case of
        // its own, go to the general switch below.
        if (rng.chance(0.35)) {
            if (form == "frmCover") return click("frmCover.Command1");
            if (form == "frmCar") {
                for (const char* c : {"lblInstructions", "cmdContinue", "cmdNext", "cmdRestart"})
                    if (visible(std::string("frmCar.") + c) && rng.chance(c[3] == 'R' ? 0.05 : 0.3))
                        return click(std::string("frmCar.") + c);
                if (rng.chance(0.02)) return "set frmCar.intScore " + std::to_string(rng.between(5, 40));
                // The score at its largest value, to test what the game does when points are added
                // to it.
                if (rng.chance(0.005)) return "set frmCar.intScore 32767";
                if (rng.chance(0.01)) return "set frmCar.cmdNext.Visible true";
                const char* kind = rng.pick(std::vector<const char*>{"keydown", "keyup", "key"});
                return std::string(kind) + " " +
                       std::to_string(rng.pick(std::vector<int>{37, 39, 65, 83, 68}));
            }
            if (form == "frmTyping") {
                for (const char* c : {"cmdStart", "cmdNext", "cmdEnter"})
                    if (visible(std::string("frmTyping.") + c) && rng.chance(0.3))
                        return click(std::string("frmTyping.") + c);
                if (rng.chance(0.01)) return "set frmTyping.cmdNext.Visible true";
                // Quoted as JSON so the parser reads the phrase and its line break as one
                // argument.
                if (rng.chance(0.5)) return "type " + ordered_json(rng.pick(phrases) + "\n").dump();
                return "wait " + std::to_string(rng.between(20, 300));
            }
            if (form == "frmFinalScore") {
                if (rng.chance(0.1)) return click("frmFinalScore.cmdExit");
                return click("frmFinalScore.cmdReveal");
            }
        }
        // Ten equal cases: 0 and 1 are keys (20%), 2 typing, 3 a control click, 4 a click at a
        // point, 5 a resize or close, and the rest waits.
        switch (rng.below(10)) {
        case 0:
        case 1: {
            const char* kind = rng.pick(std::vector<const char*>{"keydown", "keyup", "key"});
            return std::string(kind) + " " + std::to_string(random_key(rng));
        }
        case 2:
            return "type " + ordered_json(random_text(rng)).dump();
        case 3: // any control of any screen, hidden, disabled or not loaded
            return click(rng.pick(controls));
        case 4: {
            if (rng.chance(0.05)) // far outside the window
                return "clickat " + number(rng.chance(0.5) ? -1e9 : 1e9) + " " +
                       number(static_cast<double>(rng.between(-20000, 20000)));
            // Whole numbers plus 0, 0.25, 0.5 or 0.75, spanning positions well outside the window
            // on every side.
            double x = static_cast<double>(rng.between(-2000, 16000)) + rng.below(4) * 0.25;
            double y = static_cast<double>(rng.between(-2000, 14000)) + rng.below(4) * 0.25;
            return "clickat " + number(x) + " " + number(y);
        }
        case 5:
            if (rng.chance(0.15)) {
                // Extremes from below one to ten million, mixed with ordinary sizes.
                static const std::vector<double> sizes = {0.5,  1,     15,    300, 2000,
                                                          8000, 12000, 20000, 1e6, 1e7};
                double w = rng.chance(0.5) ? rng.pick(sizes) : static_cast<double>(rng.between(1, 30000));
                double h = rng.chance(0.5) ? rng.pick(sizes) : static_cast<double>(rng.between(1, 30000));
                return "resize " + number(w) + " " + number(h);
            }
            if (rng.chance(0.01)) return "close " + rng.pick(forms);
            // When case 5 picks neither a resize nor a close, it becomes a wait.
            [[fallthrough]];
        default:
            if (rng.chance(0.05)) return "wait " + std::to_string(rng.between(200, 3000));
            if (rng.chance(0.1)) return "wait " + std::to_string(rng.between(1, 2000)) + "ms";
            return "wait " + std::to_string(rng.between(0, 64));
        }
    };

    // Each line goes through the same parser as a script file; a command returns how many ticks to
    // run, and the ticks stop early once the game ends.
    auto run_line = [&](const std::string& line) {
        out.lines.push_back(line);
        std::vector<Command> commands = zr::script::parse_script(line, "monkey");
        for (const Command& c : commands) {
            int64_t ticks = session.run(c);
            for (int64_t i = 0; i < ticks && !runtime.ended(); ++i)
                runtime.tick();
        }
    };

    bool hero_held = true;
    try {
        // The game's own seed comes first in the script, so a replay of the printed lines seeds
        // the game the same way.
        run_line("seed " + std::to_string(static_cast<uint32_t>(rng.next())));
        if (rng.chance(0.2))
            run_line("screen " + std::to_string(rng.between(9000, 60000)) + " " +
                     std::to_string(rng.between(9000, 40000)));
        // Started only after the seed and screen lines have run, so the game opens with them in
        // force.
        session.start();
        out.screens.insert(shown());
        for (; out.events < max_events && !runtime.ended(); ++out.events) {
            std::string line = next_line();
            // Once frmCar has been resized, the hero check stays off for the rest of the session.
            if (line.starts_with("resize") && shown() == "frmCar") hero_held = false;
            run_line(line);
            out.lines.push_back("dump");
            ordered_json dump = zr::dump_state(runtime);
            check_dump(dump, hero_held);
            if (!shown().empty()) out.screens.insert(shown());
        }
    } catch (const Failure& f) {
        out.failure = f.what;
    } catch (const std::exception& e) {
        out.failure = std::string("an exception: ") + e.what();
    }
    out.ended = runtime.ended();
    return out;
}

// Sessions of all lengths: short ones stay near the title, long ones play on
// to the final screen.
int64_t session_length(uint64_t seed) {
    // A generator of its own, seeded from the session seed, so the length is the same for --seed
    // as for the sweep and takes nothing from the session's sequence.
    return Rng(seed ^ 0x5eed).between(50, 1500);
}

int usage() {
    std::cerr << "usage: monkey [--events N] [--from SEED] | --seed SEED [--print]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    int64_t events = 50000;
    uint64_t from = 1;
    std::optional<uint64_t> only;
    bool print = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument as a decimal number; a missing argument or trailing text gives
        // no value.
        auto value = [&]() -> std::optional<uint64_t> {
            if (i + 1 >= argc) return std::nullopt;
            char* end = nullptr;
            uint64_t n = std::strtoull(argv[++i], &end, 10);
            return *end ? std::nullopt : std::optional(n);
        };
        std::optional<uint64_t> n;
        if (arg == "--print") {
            print = true;
            continue;
        }
        // Every option except --print needs a number, and an unknown option that has one is still
        // refused.
        if (!(n = value())) return usage();
        if (arg == "--events")
            events = static_cast<int64_t>(*n);
        else if (arg == "--from")
            from = *n;
        else if (arg == "--seed")
            only = *n;
        else
            return usage();
    }

    // A single session is run at its full seeded length, as in the sweep unless the budget cut it
    // short there.
    if (only) {
        Outcome o = play(*only, session_length(*only));
        if (print) {
            std::cout << "# monkey session " << *only << "\n";
            for (const std::string& line : o.lines)
                std::cout << line << "\n";
        }
        std::cerr << "monkey: session " << *only << ": " << o.events << " events, "
                  << (o.failure ? "FAILED: " + *o.failure : "no fault") << "\n";
        // The exit status is 1 on a failure and 0 otherwise.
        return o.failure ? 1 : 0;
    }

    int64_t total = 0, sessions = 0, finished = 0;
    std::map<std::string, int> screens; // sessions that showed each screen
    // Sessions run on consecutive seeds until the event budget is spent.
    for (uint64_t seed = from; total < events; ++seed, ++sessions) {
        // The last session is cut to what is left: with 50000 events, 49900 done and a length of
        // 800, it runs 100.
        Outcome o = play(seed, std::min(session_length(seed), events - total));
        total += o.events;
        finished += o.ended;
        for (const std::string& screen : o.screens)
            ++screens[screen];
        if (o.failure) {
            std::cerr << "monkey: session " << seed << " failed after " << o.events
                      << " events: " << *o.failure << "\nthe last lines:\n";
            // Prints at most the last twelve lines, with printable making their text readable.
            for (size_t i = o.lines.size() > 12 ? o.lines.size() - 12 : 0; i < o.lines.size(); ++i)
                std::cerr << "  " << zr::script::printable(o.lines[i]) << "\n";
            std::cerr << "replay it: monkey --seed " << seed << " --print > monkey.script; "
                      << "zorbulon --headless --script monkey.script\n";
            // The sweep stops at the first failing session.
            return 1;
        }
    }
    std::cout << "monkey: " << total << " events in " << sessions << " sessions from seed " << from << ", "
              << finished << " played to their end, no fault\nsessions that showed";
    for (const auto& [screen, count] : screens)
        std::cout << " " << screen << ": " << count;
    std::cout << "\n";
    // A sweep with no fault still fails if no session showed one of the four screens.
    for (const char* screen : {"frmCover", "frmCar", "frmTyping", "frmFinalScore"}) {
        if (!screens.count(screen)) {
            std::cerr << "monkey: no session reached " << screen << "\n";
            return 1;
        }
    }
    return 0;
}
