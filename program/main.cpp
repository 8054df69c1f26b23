// Zorbulon: the game in its windows, or a script run headless.
//
// The start in a straight line: the command line, the script read through,
// the data folder, every picture and font loaded, then the window and the
// first frame. A headless run that takes no snapshot draws nothing, and
// starts neither SDL nor the fonts.
#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <optional>

#include "desktop/Desktop.h"
#include "media/Assets.h"
#include "media/Files.h"
#include "program/ScriptedShow.h"
#include "program/Start.h"
#include "program/System.h"
#include "script/Session.h"
#include "sdl/Libraries.h"
#include "sdl/PlayerInput.h"
#include "sdl/Snapshot.h"
#include "sdl/Sound.h"

#ifndef ZORBULON_DATA_FROM_BIN
#define ZORBULON_DATA_FROM_BIN "../share/zorbulon"
#endif

namespace {

using namespace zr;
using program::say;

// Runs part of the program, turning what stops it into its message and
// exit status: 2 for a bad script line, 1 for a file that cannot be read
// or written or a run-time error of the game.
int guarded(Runtime& runtime, bool windows, const std::function<void()>& body) {
    try {
        body();
    } catch (const script::ScriptError& e) {
        say(std::string(e.what()) + "\n");
        return 2;
    } catch (const script::ScriptFileError& e) {
        say(std::string("zorbulon: ") + e.what() + "\n");
        return 2;
    } catch (const sdl::AssetError& e) {
        say(std::string("zorbulon: ") + e.what() + "\n");
        return 1;
    } catch (const sdl::WriteError& e) {
        say(std::string("zorbulon: ") + e.what() + "\n");
        return 1;
    }
    if (const auto& error = runtime.error()) {
        say(error->message() + "\n");
        if (windows) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Zorbulon", error->message().c_str(), nullptr);
        return 1;
    }
    return 0;
}

void print_dump(const nlohmann::ordered_json& j) {
    say(j.dump() + "\n", stdout);
}

// A script with no windows, no sound and nothing drawn. The pictures are
// still checked, cheaply, so a run fails on a missing or damaged one as the
// windows would.
int run_headless(const program::Options& options, script::ScriptFile& file) {
    script::Session session({options.music_path, options.seed, nullptr, print_dump}, options.script_path);
    return guarded(session.runtime(), false, [&] {
        sdl::check_pictures(options.asset_dir, program::pictures_of(session.runtime().forms()));
        session.play([&] { return file.next(); });
    });
}

// Opens the display and the game controllers; false, with the reason said,
// when there is no display. Only a video driver asked for by name
// (SDL_VIDEODRIVER) may run windows unseen: SDL would otherwise fall back
// to drawing into memory, and the game would wait for a player who can
// never see it.
bool open_display() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const bool named = driver && *driver;
    const std::string no_display = "zorbulon: there is no display to show the game on (";
    const char* try_headless = "); to run a script with no windows, use --headless --script FILE\n";
    if (!named) {
        const std::string why = program::no_display_reason();
        if (!why.empty()) {
            say(no_display + why + try_headless);
            return false;
        }
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        const std::string display = program::display_name();
        if (named)
            say(std::string("zorbulon: cannot start SDL: ") + SDL_GetError() + "\n");
        else
            say(no_display + "cannot open the display" + (display.empty() ? "" : " " + display) + ": " +
                SDL_GetError() + try_headless);
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        say(std::string("zorbulon: game controllers cannot be used: ") + SDL_GetError() + "\n");
    return true;
}

// The game in its windows, with the script's lines played in real time
// first. The game sees the display in logical pixels, its physical size
// over the scale, so centring still centres.
void play_in_windows(const program::Options& options, script::Session& session, sdl::Assets& assets,
                     script::ScriptFile* file) {
    double scale = options.scale;
    SDL_DisplayMode mode;
    const bool known = SDL_GetDesktopDisplayMode(0, &mode) == 0;
    if (scale == 0) scale = known ? sdl::scale_for_display(mode.w, mode.h) : 1.0;
    if (known)
        session.runtime().screen = {static_cast<Single>(mode.w / scale * sdl::twips_per_pixel),
                                    static_cast<Single>(mode.h / scale * sdl::twips_per_pixel)};
    sdl::Sound sound;
    sound.set_volume(options.volume);
    sound.set_muted(options.muted);
    session.runtime().set_sound_sink(&sound);
    program::ScriptedShow::Lines lines;
    if (file) lines = [file] { return file->next(); };
    program::ScriptedShow show(session, lines);
    sdl::Desktop desktop(show, assets, &sound,
                         {options.record_path, scale, options.fullscreen, options.autopause});
    desktop.run();
}

// Everything that draws: the windows, or a headless script that takes
// snapshots, drawn into memory.
int run_drawn(program::Options options, script::ScriptFile* file) {
    sdl::Libraries sdl(0);
    if (!sdl.ok()) {
        say("zorbulon: cannot start SDL: " + sdl.error() + "\n");
        return 1;
    }
    if (!options.headless && !open_display()) return 1;
    if (!options.seed_given && !options.headless) options.seed = sdl::clock_seed();
    sdl::Assets assets(options.asset_dir);
    script::Session session(
        {options.music_path, options.seed,
         [&](const Form& form, const std::string& png) { sdl::save_snapshot(form, assets, png); }, print_dump},
        options.script_path.empty() ? "script" : options.script_path);
    return guarded(session.runtime(), !options.headless, [&] {
        assets.load(program::pictures_of(session.runtime().forms()));
        if (options.headless)
            session.play([&] { return file->next(); });
        else
            play_in_windows(options, session, assets, file);
    });
}

int run(int argc, char** argv) {
    program::Options options;
    if (auto status = program::parse_options(argc, argv, options)) return *status;
    program::CheckedScript script;
    if (auto status = program::check_script(options, script)) return *status;
    if (auto status = program::find_data(options, ZORBULON_DATA_FROM_BIN)) return *status;
    script::ScriptFile* file = script.file ? &*script.file : nullptr;
    if (options.headless && !script.snapshots) return run_headless(options, *file);
    return run_drawn(options, file);
}

} // namespace

int main(int argc, char** argv) {
    program::connect_standard_streams();
    return program::run_reporting_faults(run, argc, argv);
}
