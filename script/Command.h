// One input to the game as a line of a script: what recordings are made
// of, what replays and the headless run feed the game. Writing a command
// back as its line needs nothing of the game or of the parser.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace zr::script {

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

// Renders a command back to its line, for recordings.
std::string format_command(const Command& command);

} // namespace zr::script
