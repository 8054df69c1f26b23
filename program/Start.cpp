// The command line, the script checked before anything runs, and the data
// folder; see Start.h.
#include "program/Start.h"

#include <SDL.h>
#include <getopt.h>

#include <cstdlib>
#include <set>

#include "program/DataDir.h"

#ifndef ZORBULON_VERSION
#define ZORBULON_VERSION "0"
#endif

namespace zr::program {

namespace {

// A raw string keeps the help's line breaks and quotes as written; --help prints it to standard
// output, unchanged.
const char* usage = R"(Usage: zorbulon [OPTION]...
Dodge the falling dragons, then type your way to a bonus.

  --seed N          fix the random source, so a run can be played again
  --record FILE     write the session to FILE as a script that replays it
  --script FILE     run a script; with --headless there are no windows and
                    no sound, time passes only by the script's wait lines,
                    and the program exits at its end
  --headless        run the script with no windows and no sound
  --music FILE      play FILE as the game's music
  --assets DIR      take the pictures, the music and the fonts from DIR
  --scale X         draw the windows X times their size (0.5 or more; by
                    default from the display: 2 on a 3840 x 2160 display)
  --fullscreen      start fullscreen
  --no-autopause    play on when the window loses the keyboard or is
                    minimised
  --volume N        sound volume from 0 to 100 (default 100)
  --mute            start with the sound off
  -h, --help        show this help and exit
  -V, --version     show the version and exit

Keys besides the game's own: Esc pauses and plays on, F11 or Alt+Enter
toggles fullscreen, Ctrl+M mutes. On the game screen Enter or Space presses
the button shown (or starts play), Tab chooses another. A gamepad plays too:
stick or D-pad to move, X, Y, B for A, S, D, A to confirm, Back to choose,
Start to pause.

Exit status: 0 when the game or the script ends, 1 after a run-time error,
when a picture or font cannot be loaded, a file cannot be written or there is
no display, 2 for a bad option or script line.
)";

// Returns 2, the status for a bad option, so each caller can hand it straight back as the exit
// status. The message can quote an argument as typed, so it goes through script::printable before
// it is said.
int bad_usage(const std::string& what) {
    say("zorbulon: " + script::printable(what) + "\nTry 'zorbulon --help' for more information.\n");
    return 2;
}

} // namespace

namespace {

// The options that take a number, each read whole or refused.
std::optional<int> number_option(int opt, const char* arg, Options& o) {
    // The end pointer lets the check below refuse trailing text: "1.5x" stops strtod at 'x', so
    // *end is not the terminator and the value is refused.
    char* end = nullptr;
    if (opt == 's') {
        auto n = script::parse_seed(arg);
        if (!n)
            return bad_usage(std::string("--seed takes a whole number from 0 to 4294967295, not '") + arg + "'");
        o.seed = *n;
        // Setting seed_given keeps a chosen seed of 0 from reading as no seed; without it a
        // windowed run takes its seed from the clock instead.
        o.seed_given = true;
    } else if (opt == 'x') {
        o.scale = std::strtod(arg, &end);
        // !*arg refuses an empty value, which strtod reads as 0 with end already at the
        // terminator. The negated range test also refuses "nan", since every comparison with NaN
        // is false.
        if (!*arg || *end || !(o.scale >= 0.5 && o.scale <= 16))
            return bad_usage(std::string("--scale takes a number from 0.5 to 16, not '") + arg + "'");
    } else {
        // Only --volume reaches this branch. An out-of-range value such as "99999999999999999999"
        // becomes LONG_MAX and fails the n > 100 test.
        long n = std::strtol(arg, &end, 10);
        if (!*arg || *end || n < 0 || n > 100)
            return bad_usage(std::string("--volume takes a whole number from 0 to 100, not '") + arg + "'");
        o.volume = static_cast<int>(n);
    }
    // No status means the value was stored and parsing goes on.
    return std::nullopt;
}

// Options that cannot go together, or go only together.
std::optional<int> check_together(const Options& o) {
    // Checked after the whole line is read, so the order of options does not matter: "--headless
    // --script F" and "--script F --headless" pass alike.
    if (o.headless && o.script_path.empty()) return bad_usage("--headless needs --script FILE");
    if (o.headless && !o.record_path.empty())
        return bad_usage("--record records the player's session, not a headless run");
    return std::nullopt;
}

} // namespace

std::optional<int> parse_options(int argc, char** argv, Options& o) {
    const option options[] = {
        {"seed", required_argument, nullptr, 's'},   {"record", required_argument, nullptr, 'r'},
        {"script", required_argument, nullptr, 'f'}, {"headless", no_argument, nullptr, 'H'},
        {"music", required_argument, nullptr, 'm'},  {"assets", required_argument, nullptr, 'a'},
        {"scale", required_argument, nullptr, 'x'},  {"fullscreen", no_argument, nullptr, 'F'},
        {"no-autopause", no_argument, nullptr, 'P'}, {"volume", required_argument, nullptr, 'L'},
        {"mute", no_argument, nullptr, 'M'},         {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},      {nullptr, 0, nullptr, 0}};
    // opterr = 0 silences getopt's own messages, so each error is said once, in the game's
    // wording. optind = 1 starts the scan at argv[1], whatever an earlier getopt call left behind.
    opterr = 0;
    optind = 1;
    // The leading ':' makes getopt_long return ':' rather than '?' for an option missing its
    // value, so the two cases below get their own messages.
    for (int opt; (opt = getopt_long(argc, argv, ":hV", options, nullptr)) != -1;) {
        switch (opt) {
        case 's':
        case 'x':
        case 'L':
            if (auto status = number_option(opt, optarg, o)) return status;
            break;
        case 'r':
            o.record_path = optarg;
            break;
        case 'f':
            o.script_path = optarg;
            break;
        case 'H':
            o.headless = true;
            break;
        case 'm':
            o.music_path = optarg;
            break;
        case 'a':
            o.asset_dir = optarg;
            break;
        case 'F':
            o.fullscreen = true;
            break;
        case 'P':
            o.autopause = false;
            break;
        case 'M':
            o.muted = true;
            break;
        case 'h':
            say(usage, stdout);
            return 0;
        case 'V':
            say("zorbulon " ZORBULON_VERSION "\n", stdout);
            return 0;
        case ':':
            // getopt_long has already stepped past the option, so argv[optind - 1] is the option
            // as typed: "zorbulon --seed" gives "option '--seed' needs a value".
            return bad_usage(std::string("option '") + argv[optind - 1] + "' needs a value");
        default:
            return bad_usage(std::string("unknown option '") + argv[optind - 1] + "'");
        }
    }
    // optind now indexes the first argument not taken as an option or an option's value. The game
    // takes no such arguments.
    if (optind < argc) return bad_usage(std::string("unexpected argument '") + argv[optind] + "'");
    return check_together(o);
}

std::optional<int> check_script(const Options& options, CheckedScript& script) {
    if (options.script_path.empty()) return std::nullopt;
    try {
        // Opening a file that cannot be read, or any bad line, ends the run here with status 2,
        // before SDL or a window is started.
        script.file.emplace(options.script_path);
        while (std::optional<script::Command> c = script.file->next())
            if (c->verb == script::Verb::Snapshot) script.snapshots = true;
        // Back to the first line, so the run reads the script again from its start as it plays.
        script.file->rewind();
    } catch (const script::ScriptFileError& e) {
        say(std::string("zorbulon: ") + e.what() + "\n");
        return 2;
    } catch (const script::ScriptError& e) {
        say(std::string(e.what()) + "\n");
        return 2;
    }
    return std::nullopt;
}

std::optional<int> find_data(Options& options, const std::string& data_from_bin) {
    if (options.asset_dir.empty()) {
        std::string program_dir;
        // SDL_GetBasePath returns null when the folder is unknown, and its string must be freed
        // with SDL_free. An empty program_dir then tries no folder, and the message says the
        // folder is unknown.
        if (char* base = SDL_GetBasePath()) {
            program_dir = base;
            SDL_free(base);
        }
        const auto search = find_data_dir(program_dir, data_from_bin);
        if (!search.found) {
            say("zorbulon: " + data_dir_not_found(search) + "\n");
            return 1;
        }
        options.asset_dir = *search.found;
    }
    // Runs after asset_dir is settled, so a given --assets also supplies the music: "--assets /x"
    // gives "/x/music.wav".
    if (options.music_path.empty()) options.music_path = options.asset_dir + "/music.wav";
    return std::nullopt;
}

std::vector<std::string> pictures_of(const std::vector<Form*>& forms) {
    // A set drops a picture shown on more than one form and sorts the names. SdlMain's
    // std::set_difference needs that sorted order. Images with no picture are skipped.
    std::set<std::string> names;
    for (const Form* form : forms)
        for (const Control* c : form->controls())
            if (auto* image = dynamic_cast<const Image*>(c); image && !image->Picture.empty())
                names.insert(image->Picture);
    return {names.begin(), names.end()};
}

int run_reporting_faults(int (*body)(int, char**), int argc, char** argv) {
    try {
        return body(argc, argv);
    } catch (const std::exception& e) {
        say(std::string("zorbulon: internal error: ") + e.what() + "\n");
    } catch (...) {
        say("zorbulon: internal error: an unknown exception\n");
    }
    // Reached only after a caught exception; a normal return passes body's own status through.
    return 1;
}

void say(std::string_view text, std::FILE* to) {
    // fwrite takes an explicit length, so text needs no terminating null. The flush after every
    // message keeps messages on stdout and stderr in the order they were said.
    std::fwrite(text.data(), 1, text.size(), to);
    std::fflush(to);
}

} // namespace zr::program
