// What every run of the program does before the game starts: reading the
// command line, checking the script through, finding the data folder,
// naming the pictures to load.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Runtime.h"
#include "script/Script.h"

namespace zr::program {

struct Options {
    std::string script_path, record_path, music_path, asset_dir;
    bool headless = false;
    bool seed_given = false;
    uint32_t seed = 0;
    double scale = 0; // 0: from the display
    bool fullscreen = false, autopause = true, muted = false;
    int volume = 100;
};

// Reads the command line. Returns the exit status when the program stops
// here (help, the version, a bad option, each said on the way), nothing
// when it goes on.
std::optional<int> parse_options(int argc, char** argv, Options& options);

// The options' script, read through once before the game starts, as a bad
// line anywhere stops the run before it plays; then back at its first
// line, to be read again a line at a time as it plays.
struct CheckedScript {
    std::optional<script::ScriptFile> file; // none without --script
    bool snapshots = false;                 // whether a line takes a snapshot
};

// Checks the options' script, if any. Returns the exit status when it
// cannot run (the reason said), nothing when it can.
std::optional<int> check_script(const Options& options, CheckedScript& script);

// Fills in the data folder and the music when the options do not name
// them: the data folder is looked for at data_from_bin, its installed
// place relative to the executable's folder, then as a build tree's assets
// folder beside it. Returns the exit status when there is no data folder
// (the reason said), nothing when there is.
std::optional<int> find_data(Options& options, const std::string& data_from_bin);

// Every picture these forms show (all the screens', say), so all of them
// are loaded at start.
std::vector<std::string> pictures_of(const std::vector<Form*>& forms);

// Runs the program's body. Anything that escapes it is a fault of the
// program, never of its input: said as such, with a failing status.
int run_reporting_faults(int (*body)(int, char**), int argc, char** argv);

// Writes text whole to standard error, or to the stream given, and flushes
// it.
void say(std::string_view text, std::FILE* to = stderr);

} // namespace zr::program
