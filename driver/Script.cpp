/*
 * Turns script text into Commands and plays them against a game. ScriptReader pulls raw lines from
 * a stream or from borrowed text, skips blank lines and lines starting with '#', and passes each
 * remaining line to parse_line, which throws ScriptError naming the file and line. format_command
 * writes a Command back as a line that parses to the same command. Session owns the Runtime and
 * Game: seed and screen lines only change settings until any other command starts the game, and
 * run returns the ticks a wait asks for so that play_one can let them pass. run_headless reads the
 * same text twice, once to check every line and once to play it.
 */
#include "driver/Script.h"

#include <cmath>
#include <sstream>

#include "runtime/Inspect.h"
#include "runtime/KeyCodes.h"
#include "runtime/Utf8.h"

namespace zr::driver {

using nlohmann::json;

namespace {

// Maps each verb word to its Verb; parse_line looks for an exact, case-sensitive match.
struct VerbName {
    const char* name;
    Verb verb;
};
constexpr VerbName verbs[] = {
    {"seed", Verb::Seed},         {"screen", Verb::Screen}, {"wait", Verb::Wait},
    {"keydown", Verb::KeyDown},   {"keyup", Verb::KeyUp},   {"key", Verb::Key},
    {"type", Verb::Type},         {"click", Verb::Click},   {"clickat", Verb::ClickAt},
    {"resize", Verb::Resize},     {"close", Verb::Close},   {"set", Verb::Set},
    {"snapshot", Verb::Snapshot}, {"dump", Verb::Dump}};

// Strips spaces, tabs and carriage returns from both ends; a line of only those gives "". When a
// is found, b is found too, so b - a + 1 is never negative.
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Split at spaces and tabs. By hand: a string stream per line costs more
// than the rest of reading a script.
std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    // Each pass takes one word from at up to the next separator, then moves at past the whole run
    // of separators, so "a \t b" gives ["a", "b"] and blank input gives no words.
    for (size_t at = s.find_first_not_of(" \t\r"); at != std::string::npos;) {
        size_t end = s.find_first_of(" \t\r", at);
        out.push_back(s.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? end : s.find_first_not_of(" \t\r", end);
    }
    return out;
}

// The whole word must be consumed, so "12x" fails because used is 2 and not 3; stod throws when
// there are no digits or the value is out of range, and infinities and NaN are refused.
bool to_number(const std::string& word, double& out) {
    if (word.empty()) return false;
    size_t used = 0;
    try {
        out = std::stod(word, &used);
    } catch (const std::exception&) {
        return false;
    }
    return used == word.size() && std::isfinite(out);
}

// "12" ticks, "2s" or "500ms" rounded up to whole ticks.
bool to_ticks(const std::string& word, int64_t& ticks) {
    // "ms" is tried before "s" because "500ms" also ends in s. Traces: "500ms" is 500 * 0.064 = 32
    // ticks, "10ms" is 0.64 rounded up to 1, "2s" is 128, and "1.5" is refused because a bare
    // count must be whole. The 1e-9 keeps float error such as 32.0000001 from rounding up to 33,
    // and the 1e12 cap keeps the cast in range.
    double n = 0, scale = 0;
    if (word.size() > 2 && word.ends_with("ms") && to_number(word.substr(0, word.size() - 2), n))
        scale = 0.064;
    else if (word.size() > 1 && word.ends_with("s") && to_number(word.substr(0, word.size() - 1), n))
        scale = 64;
    else if (to_number(word, n) && n == std::trunc(n))
        scale = 1;
    if (scale == 0 || n < 0 || n * scale > 1e12) return false;
    ticks = static_cast<int64_t>(std::ceil(n * scale - 1e-9));
    return true;
}

// Ten significant digits print the largest seed, 4294967295, exactly, and any size up to 1e7 as
// well.
std::string number_text(double n) {
    std::ostringstream out;
    out.precision(10);
    out << n;
    return out.str();
}

// A value as JSON reads it. Whole numbers, the common case in scripts that
// put the game into a state, are read directly, as the same JSON number:
// building a JSON parser per line costs more than the rest of the line.
json json_value(const std::string& text) {
    // At most 18 digits always fit in int64_t, so the loop cannot overflow. A leading zero, as in
    // "007", goes to the parser, which refuses it. Non-negative values are stored as unsigned and
    // negative ones as signed, the same kinds the parser gives. A failed parse returns a discarded
    // value rather than throwing.
    const bool negative = !text.empty() && text[0] == '-';
    const std::string_view digits = std::string_view(text).substr(negative ? 1 : 0);
    if (!digits.empty() && digits.size() <= 18 && (digits[0] != '0' || digits.size() == 1) &&
        digits.find_first_not_of("0123456789") == std::string_view::npos) {
        int64_t n = 0;
        for (char d : digits)
            n = n * 10 + (d - '0');
        if (negative) return json(-n);
        return json(static_cast<uint64_t>(n));
    }
    return json::parse(text, nullptr, false);
}

// One command from a line already trimmed, neither blank nor a comment.
Command parse_line(const std::string& line, int line_number, const std::string& file);

} // namespace

ScriptReader::ScriptReader(std::istream& in, std::string file) : in_(&in), file_(std::move(file)) {}

ScriptReader::ScriptReader(std::string_view text, std::string file) : text_(text), file_(std::move(file)) {}

// In text mode each line ends at '\n' and any '\r' is left for trim. at_ may step one past the
// end, which the next call reads as the end, so text ending in '\n' yields no extra empty line.
bool ScriptReader::read_line(std::string& line) {
    if (in_) return static_cast<bool>(std::getline(*in_, line));
    if (at_ >= text_.size()) return false;
    size_t end = text_.find('\n', at_);
    if (end == std::string_view::npos) end = text_.size();
    line.assign(text_.substr(at_, end - at_));
    at_ = end + 1;
    return true;
}

bool ScriptReader::next(Command& command) {
    for (std::string raw; read_line(raw);) {
        // Counted before blank and comment lines are skipped, so errors name the line as it stands
        // in the file.
        ++line_number_;
        std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        command = parse_line(line, line_number_, file_);
        return true;
    }
    return false;
}

// Holds every command at once and stops at the first bad line with ScriptError.
std::vector<Command> parse_script(const std::string& text, const std::string& file) {
    std::vector<Command> commands;
    ScriptReader reader(std::string_view(text), file);
    for (Command c; reader.next(c);)
        commands.push_back(std::move(c));
    return commands;
}

namespace {

Command parse_line(const std::string& line, int line_number, const std::string& file) {
    auto bad = [&](const std::string& what) { return ScriptError(file, line_number, what); };
    // The verb runs up to the first space or tab; rest is everything after it, trimmed, and may
    // still hold inner spaces.
    size_t space = line.find_first_of(" \t");
    std::string verb = line.substr(0, space),
                rest = space == std::string::npos ? "" : trim(line.substr(space));
    Command c;
    c.line = line_number;
    bool known = false;
    for (const auto& v : verbs)
        if (verb == v.name) c.verb = v.verb, known = true;
    if (!known) throw bad("unknown command '" + verb + "'");
    std::vector<std::string> args = words(rest);
    // Every verb checked with need takes exactly that many words, so extra words are an error as
    // well.
    auto need = [&](size_t count, const char* usage) {
        if (args.size() != count) throw bad(std::string("expected ") + usage);
    };
    auto number = [&](size_t i, const char* usage) {
        double n = 0;
        if (!to_number(args[i], n)) throw bad(std::string("expected ") + usage);
        return n;
    };
    switch (c.verb) {
    case Verb::Seed:
        need(1, "seed N");
        c.x = number(0, "seed N, a whole number from 0 to 4294967295");
        // Limited to the range that run can cast to uint32_t without losing anything.
        if (c.x < 0 || c.x > 4294967295.0 || c.x != std::trunc(c.x))
            throw bad("expected seed N, a whole number from 0 to 4294967295");
        break;
    case Verb::Screen:
    case Verb::Resize:
        need(2, "W H in twips");
        c.x = number(0, "W H in twips");
        c.y = number(1, "W H in twips");
        if (c.x <= 0 || c.y <= 0 || c.x > 1e7 || c.y > 1e7)
            throw bad("sizes must be above 0 and at most 10000000");
        break;
    case Verb::Wait:
        need(1, "wait N, wait Ns or wait Nms");
        if (!to_ticks(args[0], c.ticks)) throw bad("expected wait N, wait Ns or wait Nms");
        break;
    case Verb::KeyDown:
    case Verb::KeyUp:
    case Verb::Key:
        need(1, "a key code");
        c.x = number(0, "a key code from 0 to 255");
        if (c.x < 0 || c.x > 255 || c.x != std::trunc(c.x)) throw bad("expected a key code from 0 to 255");
        break;
    case Verb::Type:
        // The whole rest is parsed as one JSON value, so the text may contain spaces; a parse
        // failure gives a discarded value, which is not a string and so is refused.
        c.value = json::parse(rest, nullptr, false);
        if (!c.value.is_string()) throw bad("expected type \"TEXT\" with a JSON string");
        break;
    case Verb::Click:
    case Verb::Close:
        need(1, c.verb == Verb::Click ? "click FORM.CONTROL" : "close FORM");
        c.target = args[0];
        break;
    case Verb::ClickAt:
        need(2, "clickat X Y in twips");
        c.x = number(0, "clickat X Y in twips");
        c.y = number(1, "clickat X Y in twips");
        break;
    case Verb::Set: {
        if (args.size() < 2) throw bad("expected set PATH VALUE");
        c.target = args[0];
        // rest starts with the path, so this takes everything after it, spaces included, as the
        // value; set Title "two words" keeps both words.
        c.value = json_value(trim(rest.substr(rest.find(args[0]) + args[0].size())));
        if (!(c.value.is_number() || c.value.is_boolean() || c.value.is_string()))
            throw bad("expected a number, true, false or a JSON string as the value");
        break;
    }
    case Verb::Snapshot:
        need(1, "snapshot FILE.png");
        c.target = args[0];
        break;
    case Verb::Dump:
        need(0, "dump with nothing after it");
        break;
    }
    return c;
}

} // namespace

// Waits come back as a plain tick count, so "wait 2s" is written as "wait 128"; type and set
// values are written as JSON, which parses back to the same value.
std::string format_command(const Command& c) {
    switch (c.verb) {
    case Verb::Seed:
        return "seed " + number_text(c.x);
    case Verb::Screen:
        return "screen " + number_text(c.x) + " " + number_text(c.y);
    case Verb::Resize:
        return "resize " + number_text(c.x) + " " + number_text(c.y);
    case Verb::Wait:
        return "wait " + std::to_string(c.ticks);
    case Verb::KeyDown:
        return "keydown " + number_text(c.x);
    case Verb::KeyUp:
        return "keyup " + number_text(c.x);
    case Verb::Key:
        return "key " + number_text(c.x);
    case Verb::Type:
        return "type " + c.value.dump();
    case Verb::Click:
        return "click " + c.target;
    case Verb::ClickAt:
        return "clickat " + number_text(c.x) + " " + number_text(c.y);
    case Verb::Close:
        return "close " + c.target;
    case Verb::Set:
        return "set " + c.target + " " + c.value.dump();
    case Verb::Snapshot:
        return "snapshot " + c.target;
    case Verb::Dump:
        return "dump";
    }
    return "";
}

// Copied into the runtime at construction, before start.
Session::Session(Options options, std::string file) : options_(std::move(options)), file_(std::move(file)) {
    runtime_.music_path = options_.music_path;
}

// Runs once. The seed is read from options_ here, which is why run refuses a seed line after
// start.
void Session::start() {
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
    if (!form) fail(command, "no form is shown");
    return *form;
}

int64_t Session::run(const Command& c) {
    // Seed and screen only change settings and need no ticks; any other verb first calls start, so
    // the first such line loads the game.
    if (c.verb == Verb::Seed || c.verb == Verb::Screen) {
        if (started_) fail(c, "seed and screen must come before anything loads");
        if (c.verb == Verb::Seed)
            options_.seed = static_cast<uint32_t>(c.x);
        else
            runtime_.screen = {static_cast<Single>(c.x), static_cast<Single>(c.y)};
        return 0;
    }
    start();
    try {
        switch (c.verb) {
        case Verb::Wait:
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
        case Verb::Type: {
            // One character at a time, as the keyboard types them; a line
            // break is the Enter key and a tab the Tab key.
            const std::string text = c.value.get<std::string>();
            auto press = [&](int code) {
                runtime_.key_down(code);
                runtime_.key_up(code);
            };
            // Stops in the middle of the text once the program ends. next_char finds where the
            // character at i ends, so a multi-byte UTF-8 character is passed to type_text whole.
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
            break;
        }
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
            // Closing a form that is not visible does nothing.
            if (form->Visible()) runtime_.close(*form);
            break;
        }
        case Verb::Set: {
            // Any use of a form loads it, as in the game.
            auto dot = c.target.find('.');
            // The form is named by the text before the first dot; it is touched inside
            // runtime_.guard only when it exists, and the value is not set if that load ended the
            // program.
            if (dot != std::string::npos && runtime_.find_form(c.target.substr(0, dot)))
                runtime_.guard([&] { runtime_.form(c.target.substr(0, dot)); });
            if (!runtime_.ended()) set_value(runtime_, c.target, c.value);
            break;
        }
        case Verb::Snapshot:
            if (!options_.snapshot) fail(c, "snapshots need the renderer");
            options_.snapshot(shown_form(c), c.target);
            break;
        case Verb::Dump:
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
    // Ticks one at a time so that time stops passing as soon as the program ends.
    for (int64_t i = 0; i < ticks && !runtime_.ended(); ++i)
        runtime_.tick();
    return !runtime_.ended();
}

void Session::play(const std::vector<Command>& script) {
    for (const Command& c : script)
        if (!play_one(c)) return;
    // Reached only if the program is still running, so a script with no lines, or only seed and
    // screen lines, still starts the game.
    start();
}

void Session::play(ScriptReader& script) {
    for (Command c; script.next(c);)
        if (!play_one(c)) return;
    start();
}

// Parses every line only to catch bad ones and to note whether any line takes a snapshot; nothing
// is run.
ScriptSummary check_script(ScriptReader& script) {
    ScriptSummary summary;
    for (Command c; script.next(c);)
        summary.snapshots = summary.snapshots || c.verb == Verb::Snapshot;
    return summary;
}

// A bad line, found while checking or while playing, gives exit code 2. A run-time error recorded
// by the runtime gives 1 with its message. Dumps are collected into the result only when no
// on_dump is given.
HeadlessRun run_headless(const std::string& script_text, const HeadlessOptions& options,
                         const std::string& file) {
    HeadlessRun result;
    try {
        // Every line is checked before any runs, then the text is read
        // again as it plays: commands are never all held at once.
        ScriptReader check(std::string_view(script_text), file);
        check_script(check);
        ScriptReader commands(std::string_view(script_text), file);
        auto collect = [&](const nlohmann::ordered_json& j) { result.dumps.push_back(j); };
        Session session(
            {options.music_path, options.seed, options.snapshot, options.on_dump ? options.on_dump : collect},
            file);
        session.play(commands);
        if (const auto& e = session.runtime().error()) {
            result.exit_code = 1;
            result.errors = e->message() + "\n";
        }
    } catch (const ScriptError& e) {
        result.exit_code = 2;
        result.errors = std::string(e.what()) + "\n";
    }
    return result;
}

} // namespace zr::driver
