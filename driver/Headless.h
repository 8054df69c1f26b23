// Running the game from a script with no windows and no sound: time passes
// only by the script's wait lines.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace zr {
class Form;
}

namespace zr::driver {

// Renders a shown form to a PNG file; the SDL front end provides it.
using SnapshotFn = std::function<void(const Form& form, const std::string& png_path)>;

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

} // namespace zr::driver
