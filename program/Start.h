// What every run of the program does before the game starts, with or
// without SDL: reading the command line, checking the script, finding the
// data, naming the pictures to check.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/Script.h"
#include "runtime/Runtime.h"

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

// A script read through before the game starts, as a bad line anywhere
// stops the run before it plays. A short one is kept as it was read; a
// longer one is read again as it plays, so it never lies in memory whole.
struct CheckedScript {
    std::optional<driver::ScriptFile> file; // back at its first line
    std::vector<driver::Command> commands;  // the whole script, when kept
    bool kept = false;
    bool snapshots = false; // whether a line takes a snapshot
};

// Checks the options' script, if any, keeping it when it has at most
// `keep_up_to` commands. Returns the exit status when it cannot run (the
// reason said), nothing when it can.
std::optional<int> check_script(const Options& options, size_t keep_up_to, CheckedScript& script);

// How many commands a headless run keeps from its check rather than reading
// them again: a few minutes of play, well under a megabyte.
constexpr size_t headless_keeps = 8192;

// The folder the program's executable is in, with a trailing slash; empty
// when it cannot be told.
std::string program_dir();

// Fills in the data folder and the music when the options do not name
// them: the data folder is looked for at data_from_here, its installed
// place relative to the running executable's folder, then as a build
// tree's assets link beside it. Returns the exit status when there is no
// data folder (the reason said), nothing when there is.
std::optional<int> find_data(Options& options, const std::string& data_from_here);
// The same, returning what is wrong rather than saying it.
std::optional<std::string> find_data_quietly(Options& options, const std::string& data_from_here);

// Every picture these forms show (all the screens', say), so all of them
// are checked at start.
std::vector<std::string> pictures_of(const std::vector<Form*>& forms);

// Runs the program's body. Anything that escapes it is a fault of the
// program, never of its input: said as such, with a failing status.
int run_reporting_faults(int (*body)(int, char**), int argc, char** argv);

// Writes text whole to standard error, or to the stream given, and flushes
// it. What the program says goes through C's stdio: C++'s streams would
// bring their locale set-up, the largest part of the C++ library each half
// of the program would otherwise load.
void say(std::string_view text, std::FILE* to = stderr);

} // namespace zr::program
