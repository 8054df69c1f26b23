// Running commands against the game, one at a time or a whole script.
#include "script/Session.h"

#include "runtime/Inspect.h"
#include "runtime/KeyCodes.h"
#include "runtime/Utf8.h"

namespace zr::script {

// The music path is handed to the runtime at once, but the seed stays in options_ until start(),
// so a seed line that runs before start() still takes effect.
Session::Session(Options options, std::string file) : options_(std::move(options)), file_(std::move(file)) {
    runtime_.music_path = options_.music_path;
}

void Session::start() {
    // Only the first call seeds the clock and starts the game; later calls return at once, so
    // play() can call start() again after its loop without reloading anything.
    if (started_) return;
    started_ = true;
    runtime_.set_clock_seed(options_.seed);
    game_.start();
}

void Session::fail(const Command& command, const std::string& what) const {
    throw ScriptError(file_, command.line, what);
}

Form& Session::shown_form(const Command& command) {
    Form* form = runtime_.active_form();
    // fail throws, so the dereference below is reached only when a form is active.
    if (!form) fail(command, "no form is shown");
    return *form;
}

// One character at a time, as the keyboard types them; a line break is the
// Enter key and a tab the Tab key.
void Session::type(const std::string& text) {
    auto press = [&](int code) {
        runtime_.key_down(code);
        runtime_.key_up(code);
    };
    // i moves a whole UTF-8 character at a time, so a multibyte character reaches type_text in one
    // piece; each of \r and \n on its own is an Enter, and the loop stops as soon as the program
    // ends.
    for (size_t i = 0; i < text.size() && !runtime_.ended();) {
        size_t next = utf8::next_char(text, i);
        std::string ch = text.substr(i, next - i);
        i = next;
        if (ch == "\n" || ch == "\r")
            press(key::Return);
        else if (ch == "\t")
            press(key::Tab);
        else if (ch == "\b")
            press(key::Back);
        else
            runtime_.type_text(ch);
    }
}

// Any use of a form loads it, as in the game.
void Session::set(const Command& c) {
    auto dot = c.target.find('.');
    // The form is loaded only when the part before the first dot names a known form; a path with
    // no dot, or with an unknown form, goes straight to set_value to be reported there.
    if (dot != std::string::npos && runtime_.find_form(c.target.substr(0, dot)))
        runtime_.guard([&] { runtime_.form(c.target.substr(0, dot)); });
    // If loading the form ended the program, the value is not set.
    if (!runtime_.ended()) set_value(runtime_, c.target, c.value);
}

int64_t Session::run(const Command& c) {
    // Seed and screen are handled without starting the game; once anything has started them, for
    // example "seed 5" after "wait 1", they fail.
    if (c.verb == Verb::Seed || c.verb == Verb::Screen) {
        if (started_) fail(c, "seed and screen must come before anything loads");
        if (c.verb == Verb::Seed)
            options_.seed = static_cast<uint32_t>(c.x);
        else
            runtime_.screen = {static_cast<Single>(c.x), static_cast<Single>(c.y)};
        return 0;
    }
    // Every other command loads the title screen first, if nothing has yet.
    start();
    try {
        switch (c.verb) {
        case Verb::Wait:
            // Wait is the only command that asks for time; every other command returns 0 below.
            return c.ticks;
        case Verb::KeyDown:
            runtime_.key_down(static_cast<int>(c.x));
            break;
        case Verb::KeyUp:
            runtime_.key_up(static_cast<int>(c.x));
            break;
        case Verb::Key:
            runtime_.key_down(static_cast<int>(c.x));
            runtime_.key_up(static_cast<int>(c.x));
            break;
        case Verb::Type:
            type(c.value.get<std::string>());
            break;
        case Verb::Click:
            runtime_.click(find_control(runtime_, c.target));
            break;
        case Verb::ClickAt:
            runtime_.click_at(static_cast<Single>(c.x), static_cast<Single>(c.y));
            break;
        case Verb::Resize:
            runtime_.resize(shown_form(c), static_cast<Single>(c.x), static_cast<Single>(c.y));
            break;
        case Verb::Close: {
            Form* form = runtime_.find_form(c.target);
            if (!form) fail(c, "no form named " + c.target);
            // Closing a form that is already hidden does nothing, while a name with no form fails
            // above.
            if (form->Visible()) runtime_.close(*form);
            break;
        }
        case Verb::Set:
            set(c);
            break;
        case Verb::Snapshot:
            if (!options_.snapshot) fail(c, "snapshots need the renderer");
            options_.snapshot(shown_form(c), c.target);
            break;
        case Verb::Dump:
            // With no on_dump callback, a dump line does nothing.
            if (options_.on_dump) options_.on_dump(dump_state(runtime_));
            break;
        default:
            break;
        }
    } catch (const InspectError& e) {
        fail(c, e.what());
    }
    return 0;
}

bool Session::play_one(const Command& c) {
    int64_t ticks = run(c);
    // Ticks pass one at a time, so a long wait stops on the tick the program ends.
    for (int64_t i = 0; i < ticks && !runtime_.ended(); ++i)
        runtime_.tick();
    return !runtime_.ended();
}

void Session::play(const std::vector<Command>& script) {
    for (const Command& c : script)
        if (!play_one(c)) return;
    // A script that is empty, or holds only seed and screen lines, still loads the title screen.
    start();
}

void Session::play(const std::function<std::optional<Command>()>& next) {
    while (std::optional<Command> c = next())
        if (!play_one(*c)) return;
    start();
}

HeadlessRun run_headless(const std::string& script_text, const HeadlessOptions& options,
                         const std::string& file) {
    HeadlessRun result;
    try {
        // The whole script is parsed first, so a bad line anywhere exits with 2 before any command
        // runs.
        auto commands = parse_script(script_text, file);
        // Without a caller's on_dump, dumps are gathered in order into the result.
        auto collect = [&](const nlohmann::ordered_json& j) { result.dumps.push_back(j); };
        Session session(
            {options.music_path, options.seed, options.snapshot, options.on_dump ? options.on_dump : collect},
            file);
        session.play(commands);
        // A run-time error the game recorded gives exit code 1 with its message, even though play
        // returned normally.
        if (const auto& e = session.runtime().error()) {
            result.exit_code = 1;
            result.errors = e->message() + "\n";
        }
    } catch (const ScriptError& e) {
        result.exit_code = 2;
        result.errors = std::string(e.what()) + "\n";
    } catch (const std::exception& e) {
        // A broken invariant of the game's own, as the program reports it.
        result.exit_code = 1;
        result.errors = std::string("zorbulon: internal error: ") + e.what() + "\n";
    }
    return result;
}

} // namespace zr::script
