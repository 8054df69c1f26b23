// Zorbulon in a web page: the page calls main when the player clicks to
// play, and the game then runs on the browser's display frames.
#include <emscripten.h>

#include <iostream>
#include <memory>
#include <string>

#include "media/Assets.h"
#include "program/ScriptedShow.h"
#include "program/Start.h"
#include "runtime/Inspect.h"
#include "script/Session.h"
#include "sdl/Libraries.h"
#include "sdl/PlayerInput.h"
#include "sdl/Sound.h"
#include "web/Browser.h"
#include "web/PageMusic.h"

namespace {

// Where the page's packed files appear, and the recording it downloads.
// The game asks for its tune by the desktop's name in that folder; the page
// plays it from a compressed file of its own.
const char* const asset_dir = "/assets";
const char* const record_path = "/zorbulon.script";

struct Page {
    std::unique_ptr<zr::sdl::Libraries> libraries;
    zr::sdl::Assets assets{asset_dir};
    std::unique_ptr<zr::sdl::Sound> sound;
    std::unique_ptr<zr::sdl::PageMusic> music;
    std::unique_ptr<zr::script::Session> session;
    std::unique_ptr<zr::program::ScriptedShow> show;
    std::unique_ptr<zr::sdl::Browser> browser;
};
Page* the_game = nullptr;

// The page learns how the game ended: normally, or with the message of a
// run-time error or a missing file.
void tell_page_ended(const std::string& error) {
    EM_ASM(
        {
            if (Module.onGameEnded) Module.onGameEnded(UTF8ToString($0));
        },
        error.c_str());
}

void frame(void* data) {
    auto* game = static_cast<Page*>(data);
    bool going = true;
    std::string error;
    try {
        going = game->browser->frame(emscripten_get_now());
        game->music->follow(game->browser->paused(), game->sound->muted());
    } catch (const zr::sdl::AssetError& e) {
        going = false;
        error = e.what();
    } catch (const zr::sdl::WriteError& e) {
        going = false;
        error = e.what();
    }
    if (going) return;
    emscripten_cancel_main_loop();
    if (const auto& run_time = game->session->runtime().error()) error = run_time->message();
    if (!error.empty()) std::cerr << error << "\n";
    tell_page_ended(error);
}

// How many canvas pixels make one game pixel, from the page's layout.
double canvas_scale(int width, int height) {
    return EM_ASM_DOUBLE(
        {
            return Module.canvasScale ? Module.canvasScale($0, $1) : 1;
        },
        width, height);
}

} // namespace

// The page's only option is a fixed seed (from its ?seed=N), so a run can
// be played again exactly; without it the clock picks one.
int main(int argc, char** argv) {
    uint32_t seed = zr::sdl::clock_seed();
    for (int i = 1; i + 1 < argc; i += 2)
        if (std::string(argv[i]) == "--seed")
            if (auto n = zr::script::parse_seed(argv[i + 1])) seed = *n;
    // Lives as long as the page: the browser calls frame() after main has
    // returned.
    auto* game = the_game = new Page;
    game->libraries = std::make_unique<zr::sdl::Libraries>(SDL_INIT_VIDEO);
    if (!game->libraries->ok()) {
        tell_page_ended("cannot start SDL: " + game->libraries->error());
        return 1;
    }
    // The page calls main from the player's click, so the browser lets the
    // music start; a blocked or missing sound device is silence.
    game->sound = std::make_unique<zr::sdl::Sound>();
    const std::string music_path = std::string(asset_dir) + "/music.wav";
    game->music = std::make_unique<zr::sdl::PageMusic>(music_path, game->sound.get());
    game->session = std::make_unique<zr::script::Session>(
        zr::script::Session::Options{music_path, seed, nullptr, nullptr}, "page");
    zr::Runtime& runtime = game->session->runtime();
    try {
        // Every picture and font is loaded before anything shows, so a
        // broken one stops the game before the player can act.
        game->assets.load(zr::program::pictures_of(runtime.forms()));
        runtime.set_sound_sink(game->music.get());
        game->show = std::make_unique<zr::program::ScriptedShow>(*game->session);
        game->browser = std::make_unique<zr::sdl::Browser>(*game->show, game->assets, game->sound.get(),
                                                           record_path, canvas_scale);
    } catch (const zr::sdl::AssetError& e) {
        tell_page_ended(e.what());
        return 1;
    } catch (const zr::sdl::WriteError& e) {
        tell_page_ended(e.what());
        return 1;
    }
    emscripten_set_main_loop_arg(frame, game, 0, false);
    return 0;
}

// How many ticks have passed, and the whole state as one line of JSON, as
// a script's dump line shows it with the screen that has the keyboard: the
// page's tests read them.
extern "C" EMSCRIPTEN_KEEPALIVE double zorbulon_ticks() {
    return the_game ? static_cast<double>(the_game->session->runtime().ticks()) : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* zorbulon_state() {
    static std::string state;
    if (!the_game) return "null";
    const zr::Runtime& runtime = the_game->session->runtime();
    nlohmann::ordered_json j = zr::dump_state(runtime);
    j["active"] = runtime.active_form() ? nlohmann::json(runtime.active_form()->name()) : nlohmann::json();
    state = j.dump();
    return state.c_str();
}
