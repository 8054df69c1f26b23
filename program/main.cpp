// Zorbulon: starts the game in its windows, or runs a script headless.
#include <SDL.h>
#include <getopt.h>
#include <malloc.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>

#include "driver/Script.h"
#include "frontend/Assets.h"
#include "frontend/Desktop.h"
#include "frontend/Files.h"
#include "frontend/Libraries.h"
#include "frontend/Snapshot.h"
#include "frontend/Sound.h"
#include "program/DataDir.h"
#include "runtime/Inspect.h"

#ifndef ZORBULON_DATA_FROM_BIN
#define ZORBULON_DATA_FROM_BIN "../share/zorbulon"
#endif
#ifndef ZORBULON_VERSION
#define ZORBULON_VERSION "0"
#endif

namespace {

const char* usage = R"(Usage: zorbulon [OPTION]...
Dodge the falling dragons, then type your way to a bonus.

  --seed N          fix the random source, so a run can be played again
  --record FILE     write the session to FILE as a script that replays it
  --script FILE     run a script; with --headless there are no windows and
                    no sound, time passes only by the script's wait lines,
                    and the program exits at its end
  --headless        run the script with no windows and no sound
  --music FILE      play FILE as the game's music
  --assets DIR      take the pictures (and the music) from DIR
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

int bad_usage(const std::string& what) {
    std::cerr << "zorbulon: " << zr::driver::printable(what)
              << "\nTry 'zorbulon --help' for more information.\n";
    return 2;
}

// The pictures the forms show, so all of them are checked at start.
std::vector<std::string> pictures_of(const std::vector<zr::Form*>& forms) {
    std::set<std::string> names;
    for (const zr::Form* form : forms)
        for (const zr::Control* c : form->controls())
            if (auto* image = dynamic_cast<const zr::Image*>(c); image && !image->Picture.empty())
                names.insert(image->Picture);
    return {names.begin(), names.end()};
}

// The fonts a form's text is set in.
std::vector<zr::Font> fonts_of(const zr::Form& form) {
    std::vector<zr::Font> fonts;
    for (const zr::Control* c : form.controls()) {
        if (auto* label = dynamic_cast<const zr::Label*>(c)) fonts.push_back(label->TextFont);
        if (auto* button = dynamic_cast<const zr::CommandButton*>(c)) fonts.push_back(button->TextFont);
        if (auto* box = dynamic_cast<const zr::TextBox*>(c)) fonts.push_back(box->TextFont);
    }
    return fonts;
}

int run(int argc, char** argv) {
    // Pictures are decoded, scaled and let go; with a fixed threshold their
    // large buffers go straight back to the system instead of staying in
    // the heap for the rest of the game.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    std::string script_path, record_path, music_path, asset_dir;
    bool headless = false, seed_given = false, muted = false;
    zr::sdl::DesktopOptions desktop_options;
    double scale = 0; // 0: from the display
    int volume = 100;
    uint32_t seed = 0;
    const option options[] = {
        {"seed", required_argument, nullptr, 's'},   {"record", required_argument, nullptr, 'r'},
        {"script", required_argument, nullptr, 'f'}, {"headless", no_argument, nullptr, 'H'},
        {"music", required_argument, nullptr, 'm'},  {"assets", required_argument, nullptr, 'a'},
        {"scale", required_argument, nullptr, 'x'},  {"fullscreen", no_argument, nullptr, 'F'},
        {"no-autopause", no_argument, nullptr, 'P'}, {"volume", required_argument, nullptr, 'L'},
        {"mute", no_argument, nullptr, 'M'},         {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},      {nullptr, 0, nullptr, 0}};
    opterr = 0;
    optind = 1;
    for (int opt; (opt = getopt_long(argc, argv, ":hV", options, nullptr)) != -1;) {
        switch (opt) {
        case 's': {
            auto n = zr::driver::parse_seed(optarg);
            if (!n)
                return bad_usage(std::string("--seed takes a whole number from 0 to 4294967295, not '") +
                                 optarg + "'");
            seed = *n;
            seed_given = true;
            break;
        }
        case 'r':
            record_path = optarg;
            break;
        case 'f':
            script_path = optarg;
            break;
        case 'H':
            headless = true;
            break;
        case 'm':
            music_path = optarg;
            break;
        case 'a':
            asset_dir = optarg;
            break;
        case 'x': {
            char* end = nullptr;
            scale = std::strtod(optarg, &end);
            if (!*optarg || *end || !(scale >= 0.5 && scale <= 16))
                return bad_usage(std::string("--scale takes a number from 0.5 to 16, not '") + optarg + "'");
            break;
        }
        case 'F':
            desktop_options.fullscreen = true;
            break;
        case 'P':
            desktop_options.autopause = false;
            break;
        case 'L': {
            char* end = nullptr;
            long n = std::strtol(optarg, &end, 10);
            if (!*optarg || *end || n < 0 || n > 100)
                return bad_usage(std::string("--volume takes a whole number from 0 to 100, not '") + optarg +
                                 "'");
            volume = static_cast<int>(n);
            break;
        }
        case 'M':
            muted = true;
            break;
        case 'h':
            std::cout << usage;
            return 0;
        case 'V':
            std::cout << "zorbulon " << ZORBULON_VERSION << "\n";
            return 0;
        case ':':
            return bad_usage(std::string("option '") + argv[optind - 1] + "' needs a value");
        default:
            return bad_usage(std::string("unknown option '") + argv[optind - 1] + "'");
        }
    }
    if (optind < argc) return bad_usage(std::string("unexpected argument '") + argv[optind] + "'");
    if (headless && script_path.empty()) return bad_usage("--headless needs --script FILE");
    if (headless && !record_path.empty())
        return bad_usage("--record records the player's session, not a headless run");
    if (!seed_given && !headless) seed = zr::sdl::clock_seed();

    std::vector<zr::driver::Command> script;
    bool draws = !headless; // headless runs draw only for snapshot lines
    if (!script_path.empty()) {
        try {
            script = zr::driver::parse_script(zr::driver::read_script(script_path), script_path);
            for (const zr::driver::Command& c : script)
                if (c.verb == zr::driver::Verb::Snapshot) draws = true;
        } catch (const zr::driver::ScriptFileError& e) {
            std::cerr << "zorbulon: " << e.what() << "\n";
            return 2;
        } catch (const zr::driver::ScriptError& e) {
            std::cerr << e.what() << "\n";
            return 2;
        }
    }

    if (asset_dir.empty()) {
        char* base = SDL_GetBasePath(); // the executable's folder, links resolved
        const auto search = zr::program::find_data_dir(base ? base : "", ZORBULON_DATA_FROM_BIN);
        SDL_free(base);
        if (!search.found) {
            std::cerr << "zorbulon: " << zr::program::data_dir_not_found(search) << "\n";
            return 1;
        }
        asset_dir = *search.found;
    }
    if (music_path.empty()) music_path = asset_dir + "/music.wav";

    // Headless runs need no display and no sound card: pictures and text
    // are drawn into memory only when a script asks for a snapshot, and
    // without one no font is opened and no picture decoded.
    // With no display SDL would fall back to drawing into memory, and the
    // game would wait for a player who can never see it. Only a video
    // driver asked for by name (SDL_VIDEODRIVER) may run windows unseen.
    const char* driver_asked = std::getenv("SDL_VIDEODRIVER");
    const bool driver_named = driver_asked && *driver_asked;
    const char* no_display = "zorbulon: there is no display to show the game on";
    const char* try_headless = "; to run a script with no windows, use --headless --script FILE\n";
    if (!headless && !driver_named && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::cerr << no_display << " (neither DISPLAY nor WAYLAND_DISPLAY is set)" << try_headless;
        return 1;
    }
    if (!headless && !driver_named) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
    zr::sdl::Libraries sdl(0, draws);
    if (!sdl.ok()) {
        std::cerr << "zorbulon: cannot start SDL: " << sdl.error() << "\n";
        return 1;
    }
    zr::sdl::Assets assets(asset_dir);
    std::optional<zr::sdl::Sound> sound;
    zr::driver::Session session(
        {music_path, seed,
         [&](const zr::Form& form, const std::string& png) { zr::sdl::save_snapshot(form, assets, png); },
         [](const nlohmann::ordered_json& j) { std::cout << j.dump() << std::endl; }},
        script_path.empty() ? "script" : script_path);
    // The title comes up before anything it does not show is read: its
    // pictures and its fonts first, the rest once it is up. A script's
    // first lines run before the first frame and may show any screen, so a
    // run with one reads everything first.
    zr::Form& title = session.game().cover;
    std::vector<zr::Form*> first_forms = session.runtime().forms();
    if (!headless && script.empty()) first_forms = {&title};
    if (!headless) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
            if (driver_named) {
                std::cerr << "zorbulon: cannot start SDL: " << SDL_GetError() << "\n";
                return 1;
            }
            const char* display = std::getenv("DISPLAY");
            std::cerr << no_display << " (cannot open the display"
                      << (display ? std::string(" ") + display : std::string()) << ": " << SDL_GetError()
                      << ")" << try_headless;
            return 1;
        }
        // Finding and opening the fonts takes about as long as drawing the
        // title; the title's face is opened while the window is made and
        // the title's picture read, the other once the title is up. Not
        // before SDL has connected: once a program has a second thread,
        // every character C's stdio reads takes a lock, and Xlib reads its
        // whole table of compose keys that way while connecting, several
        // times slower.
        assets.load_fonts_in_background(fonts_of(title));
        sound.emplace();
    }

    // Every run checks the pictures before any input is handled, without
    // decoding them: the first screen's before it is drawn, the others
    // right after. A run that draws also opens the fonts and reads every
    // picture through: a headless one now, the windows right after the
    // first frame.
    const std::vector<std::string> pictures = pictures_of(session.runtime().forms()),
                                   first_pictures = pictures_of(first_forms);
    std::vector<std::string> other_pictures;
    std::set_difference(pictures.begin(), pictures.end(), first_pictures.begin(), first_pictures.end(),
                        std::back_inserter(other_pictures));
    auto load_for_drawing = [&] {
        assets.check(other_pictures);
        assets.load_fonts();
        assets.verify(pictures);
    };
    try {
        assets.check(first_pictures);
        if (headless && draws) load_for_drawing();
    } catch (const zr::sdl::AssetError& e) {
        std::cerr << "zorbulon: " << e.what() << "\n";
        return 1;
    }

    try {
        if (headless) {
            session.play(script);
        } else {
            // The game sees the display in logical pixels, its physical
            // size over the scale, so centring still centres; a script's
            // screen line may still set another size.
            SDL_DisplayMode mode;
            bool known = SDL_GetDesktopDisplayMode(0, &mode) == 0;
            if (scale == 0) scale = known ? zr::sdl::scale_for_display(mode.w, mode.h) : 1.0;
            if (known)
                session.runtime().screen = {
                    static_cast<zr::Single>(mode.w / scale * zr::sdl::twips_per_pixel),
                    static_cast<zr::Single>(mode.h / scale * zr::sdl::twips_per_pixel)};
            sound->set_volume(volume);
            sound->set_muted(muted);
            session.runtime().set_sound_sink(&*sound);
            desktop_options.record_path = record_path;
            desktop_options.scale = scale;
            zr::sdl::Desktop desktop(session, assets, &*sound, desktop_options);
            // The title is up before every picture has been read through; a
            // broken one still stops the game before the player can act.
            desktop.run(script, load_for_drawing);
        }
    } catch (const zr::driver::ScriptError& e) {
        std::cerr << e.what() << "\n";
        return 2;
    } catch (const zr::sdl::AssetError& e) {
        std::cerr << "zorbulon: " << e.what() << "\n";
        return 1;
    } catch (const zr::sdl::WriteError& e) {
        std::cerr << "zorbulon: " << e.what() << "\n";
        return 1;
    }

    if (const auto& error = session.runtime().error()) {
        std::cerr << error->message() << "\n";
        if (!headless)
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Zorbulon", error->message().c_str(), nullptr);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Anything that escapes is a fault of the program, never of its input:
    // said as such, with a failing status, after the windows and the sound
    // have been let go on the way out.
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "zorbulon: internal error: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "zorbulon: internal error: an unknown exception\n";
    }
    return 1;
}
