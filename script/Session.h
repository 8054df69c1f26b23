// The game driven by commands: one line of a script at a time, with the
// caller letting time pass, or a whole script with no real time at all.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Game.h"
#include "runtime/Form.h"
#include "runtime/Runtime.h"
#include "script/Script.h"

namespace zr::script {

// Renders a shown form to a PNG file; the SDL front end provides it.
using SnapshotFn = std::function<void(const Form& form, const std::string& png_path)>;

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
    // The same, a command at a time as `next` hands them over (nothing
    // after the last), so a script streamed from its file never lies in
    // memory whole.
    void play(const std::function<std::optional<Command>()>& next);

private:
    [[noreturn]] void fail(const Command& command, const std::string& what) const;
    // Runs a command and lets its wait pass; false once the program ended.
    bool play_one(const Command& command);
    Form& shown_form(const Command& command);
    void type(const std::string& text);
    void set(const Command& command);

    Options options_;
    std::string file_;
    Runtime runtime_;
    Game game_{runtime_};
    bool started_ = false;
};

struct HeadlessOptions {
    std::string music_path = "music.wav";
    uint32_t seed = 0;   // until a seed line says otherwise
    SnapshotFn snapshot; // without it a snapshot line is a bad line
    // Where dump lines go as they run; without it they are collected.
    std::function<void(const nlohmann::ordered_json&)> on_dump;
};

struct HeadlessRun {
    int exit_code = 0;                         // 0 ended normally, 1 run-time or internal error, 2 bad script
    std::vector<nlohmann::ordered_json> dumps; // one per dump line, in order
    std::string errors;                        // what went to standard error
};

// Runs a whole script given as text, as `zorbulon --headless --script`.
HeadlessRun run_headless(const std::string& script_text, const HeadlessOptions& options = {},
                         const std::string& file_name = "script");

} // namespace zr::script
