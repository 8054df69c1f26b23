// Scripts: the game's input, one command a line, as the headless driver,
// replays and bug reports use them.
//
//   seed N            fix the random source        (before anything loads)
//   screen W H        display size in twips        (before anything loads)
//   wait N | Ns | Nms let time pass, in ticks or rounded up to whole ticks
//   keydown/keyup/key CODE, type "TEXT", click FORM.CONTROL, clickat X Y,
//   resize W H, close FORM, set PATH VALUE, snapshot FILE.png, dump
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Game.h"
#include "driver/Headless.h"
#include "runtime/Runtime.h"

namespace zr::driver {

// A line that cannot be run: "FILE:LINE: what is wrong".
class ScriptError : public std::runtime_error {
public:
    ScriptError(const std::string& file, int line, const std::string& what)
        : std::runtime_error(file + ":" + std::to_string(line) + ": " + what) {}
};

enum class Verb {
    Seed,
    Screen,
    Wait,
    KeyDown,
    KeyUp,
    Key,
    Type,
    Click,
    ClickAt,
    Resize,
    Close,
    Set,
    Snapshot,
    Dump
};

struct Command {
    int line = 0;
    Verb verb = Verb::Dump;
    std::string target;   // FORM.CONTROL, FORM, PATH or FILE
    double x = 0, y = 0;  // numbers: seed, sizes, coordinates, key code
    int64_t ticks = 0;    // wait
    nlohmann::json value; // type and set
};

// Reads a script one command at a time, from a stream or from text held
// elsewhere, so a long script never sits in memory as commands.
class ScriptReader {
public:
    ScriptReader(std::istream& in, std::string file);
    ScriptReader(std::string_view text, std::string file);

    // The next command, skipping blank lines and comments; false at the
    // end. Throws ScriptError for a bad line.
    bool next(Command& command);

private:
    bool read_line(std::string& line);

    std::istream* in_ = nullptr;
    std::string_view text_;
    size_t at_ = 0;
    std::string file_;
    int line_number_ = 0;
};

// What a script asks of the program, found by reading it through once.
struct ScriptSummary {
    bool snapshots = false; // it draws: the pictures and fonts are needed
};

// Checks every line of a script, so that a bad line stops it before
// anything runs. Throws ScriptError.
ScriptSummary check_script(ScriptReader& script);

// Checks every line before anything runs.
std::vector<Command> parse_script(const std::string& text, const std::string& file);

// Renders a command back to its line, for recordings.
std::string format_command(const Command& command);

// One run of the game driven by commands. The caller lets time pass: run()
// returns how many ticks a command asks for.
class Session {
public:
    struct Options {
        std::string music_path;
        uint32_t seed = 0;
        SnapshotFn snapshot;
        std::function<void(const nlohmann::ordered_json&)> on_dump;
    };

    Session(Options options, std::string file);

    Runtime& runtime() { return runtime_; }
    Game& game() { return game_; }
    bool started() const { return started_; }
    // Loads and shows the title screen; seed and screen lines come before.
    void start();
    // Runs one command; throws ScriptError for a line that cannot run.
    int64_t run(const Command& command);
    // Runs a whole script with no real time: each wait lets its ticks pass
    // at once. Stops early when the program ends.
    void play(const std::vector<Command>& script);
    void play(ScriptReader& script);

private:
    bool play_one(const Command& command); // false once the program ends
    [[noreturn]] void fail(const Command& command, const std::string& what) const;
    Form& shown_form(const Command& command);

    Options options_;
    std::string file_;
    Runtime runtime_;
    Game game_{runtime_};
    bool started_ = false;
};

} // namespace zr::driver
