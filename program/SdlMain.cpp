// The drawing half of zorbulon, which the program hands over to only when
// something is drawn: the game in its windows, or a headless run that takes
// snapshots. It runs the whole program from the command line again.
#include <SDL.h>
#include <malloc.h>

#include <algorithm>
#include <iterator>
#include <optional>

#include "driver/Script.h"
#include "frontend/Assets.h"
#include "frontend/Desktop.h"
#include "frontend/Files.h"
#include "frontend/Libraries.h"
#include "frontend/Snapshot.h"
#include "frontend/Sound.h"
#include "program/Start.h"

#ifndef ZORBULON_DATA_FROM_SDL
#define ZORBULON_DATA_FROM_SDL "../../share/zorbulon"
#endif

namespace {

using zr::program::say;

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
    // Pictures are decoded, scaled and let go, and picture files are read
    // whole to be checked; with a fixed threshold low enough for the
    // smaller files, these buffers go straight back to the system instead
    // of staying in the heap for the rest of the game.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024);
    // The helper threads (fonts opening, pictures decoding) are short and
    // never contend: their blocks go in the one heap rather than in a heap
    // of their own each, whose pages would stay for the rest of the game.
    mallopt(M_ARENA_MAX, 1);
    zr::program::Options options;
    if (auto status = zr::program::parse_options(argc, argv, options)) return *status;
    const bool headless = options.headless;
    if (!options.seed_given && !headless) options.seed = zr::sdl::clock_seed();
    // The windows hold their script, as a player takes over at its end; a
    // long headless one is read again a line at a time as it plays.
    zr::program::CheckedScript script;
    if (auto status =
            zr::program::check_script(options, headless ? zr::program::headless_keeps : SIZE_MAX, script))
        return *status;
    const bool draws = !headless || script.snapshots; // headless runs draw only for snapshot lines
    if (auto status = zr::program::find_data(options, ZORBULON_DATA_FROM_SDL)) return *status;

    // Headless runs need no display and no sound card: pictures and text
    // are drawn into memory only when a script asks for a snapshot.
    // With no display SDL would fall back to drawing into memory, and the
    // game would wait for a player who can never see it. Only a video
    // driver asked for by name (SDL_VIDEODRIVER) may run windows unseen.
    const char* driver_asked = std::getenv("SDL_VIDEODRIVER");
    const bool driver_named = driver_asked && *driver_asked;
    const char* no_display = "zorbulon: there is no display to show the game on";
    const char* try_headless = "; to run a script with no windows, use --headless --script FILE\n";
    if (!headless && !driver_named && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        say(std::string(no_display) + " (neither DISPLAY nor WAYLAND_DISPLAY is set)" + try_headless);
        return 1;
    }
    if (!headless && !driver_named) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
    zr::sdl::Libraries sdl(0, draws);
    if (!sdl.ok()) {
        say("zorbulon: cannot start SDL: " + sdl.error() + "\n");
        return 1;
    }
    zr::sdl::Assets assets(options.asset_dir);
    std::optional<zr::sdl::Sound> sound;
    zr::driver::Session session(
        {options.music_path, options.seed,
         [&](const zr::Form& form, const std::string& png) { zr::sdl::save_snapshot(form, assets, png); },
         [](const nlohmann::ordered_json& j) { say(j.dump() + "\n", stdout); }},
        options.script_path.empty() ? "script" : options.script_path);
    // The title comes up before anything it does not show is read: its
    // pictures and its fonts first, the rest once it is up. A script's
    // first lines run before the first frame and may show any screen, so a
    // run with one reads everything first.
    zr::Form& title = session.game().cover;
    std::vector<zr::Form*> first_forms = session.runtime().forms();
    if (!headless && script.commands.empty()) first_forms = {&title};
    if (!headless) {
        // Game controllers are looked for once the title is up: the
        // title's first frame needs none, and a pad already plugged in is
        // announced as soon as they are, before any input is handled.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            if (driver_named) {
                say(std::string("zorbulon: cannot start SDL: ") + SDL_GetError() + "\n");
                return 1;
            }
            const char* display = std::getenv("DISPLAY");
            say(std::string(no_display) + " (cannot open the display" +
                (display ? std::string(" ") + display : std::string()) + ": " + SDL_GetError() + ")" +
                try_headless);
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
    const std::vector<std::string> pictures = zr::program::pictures_of(session.runtime().forms()),
                                   first_pictures = zr::program::pictures_of(first_forms);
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
        say(std::string("zorbulon: ") + e.what() + "\n");
        return 1;
    }

    try {
        if (headless && script.kept) {
            session.play(script.commands);
        } else if (headless) {
            session.play([&] { return script.file->next(); });
        } else {
            // The game sees the display in logical pixels, its physical
            // size over the scale, so centring still centres; a script's
            // screen line may still set another size.
            double scale = options.scale;
            SDL_DisplayMode mode;
            bool known = SDL_GetDesktopDisplayMode(0, &mode) == 0;
            if (scale == 0) scale = known ? zr::sdl::scale_for_display(mode.w, mode.h) : 1.0;
            if (known)
                session.runtime().screen = {
                    static_cast<zr::Single>(mode.w / scale * zr::sdl::twips_per_pixel),
                    static_cast<zr::Single>(mode.h / scale * zr::sdl::twips_per_pixel)};
            sound->set_volume(options.volume);
            sound->set_muted(options.muted);
            session.runtime().set_sound_sink(&*sound);
            zr::sdl::DesktopOptions desktop_options;
            desktop_options.fullscreen = options.fullscreen;
            desktop_options.autopause = options.autopause;
            desktop_options.record_path = options.record_path;
            desktop_options.scale = scale;
            zr::sdl::Desktop desktop(session, assets, &*sound, desktop_options);
            // The title is up before every picture has been read through; a
            // broken one still stops the game before the player can act.
            desktop.run(script.commands, [&] {
                if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
                    say(std::string("zorbulon: game controllers cannot be used: ") + SDL_GetError() + "\n");
                load_for_drawing();
            });
        }
    } catch (const zr::driver::ScriptError& e) {
        say(std::string(e.what()) + "\n");
        return 2;
    } catch (const zr::driver::ScriptFileError& e) {
        say(std::string("zorbulon: ") + e.what() + "\n");
        return 2;
    } catch (const zr::sdl::AssetError& e) {
        say(std::string("zorbulon: ") + e.what() + "\n");
        return 1;
    } catch (const zr::sdl::WriteError& e) {
        say(std::string("zorbulon: ") + e.what() + "\n");
        return 1;
    }

    if (const auto& error = session.runtime().error()) {
        say(error->message() + "\n");
        if (!headless)
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Zorbulon", error->message().c_str(), nullptr);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // The windows and the sound are let go on the way out of run, before a
    // fault is said.
    return zr::program::run_reporting_faults(run, argc, argv);
}
