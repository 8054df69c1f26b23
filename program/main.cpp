// Zorbulon: starts the game in its windows, or runs a script headless.
//
// A headless run that takes no snapshot needs no SDL at all, and this
// program links none: it plays the script here, paying only for the game.
// Everything that draws (the windows, and headless runs with snapshot
// lines) lives in zorbulon-sdl.so beside it, loaded only then.
#include <dlfcn.h>
#include <malloc.h>

#include <iostream>

#include "driver/Script.h"
#include "frontend/PictureFiles.h"
#include "program/Start.h"

#ifndef ZORBULON_SDL_FROM_BIN
#define ZORBULON_SDL_FROM_BIN "../lib/zorbulon"
#endif

namespace {

// The drawing half of the program, from its installed place relative to
// this program, or from beside it in a build tree; it runs the whole
// program again from the command line.
int run_with_sdl(int argc, char** argv) {
    const std::string dir = zr::program::program_dir(), name = "zorbulon-sdl.so";
    std::string tried;
    for (const std::string& path : {dir + ZORBULON_SDL_FROM_BIN "/" + name, dir + name}) {
        if (void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            using Main = int (*)(int, char**);
            auto sdl_main = reinterpret_cast<Main>(dlsym(module, "zorbulon_sdl_main"));
            if (sdl_main) return sdl_main(argc, argv);
            tried += std::string("\n  ") + dlerror();
        } else {
            tried += std::string("\n  ") + dlerror();
        }
    }
    std::cerr << "zorbulon: cannot load the game's windows and drawing:" << tried << "\n";
    return 1;
}

int run(int argc, char** argv) {
    zr::program::Options options;
    if (auto status = zr::program::parse_options(argc, argv, options)) return *status;
    zr::program::CheckedScript script;
    if (options.headless)
        if (auto status = zr::program::check_script(options, false, script)) return *status;
    if (!options.headless || script.snapshots) return run_with_sdl(argc, argv);

    // Headless with nothing to draw: no display, no sound card, no font and
    // no picture decoded; the pictures are still checked, cheaply, so a run
    // fails on a missing or damaged one as the windows would.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    if (auto status = zr::program::find_data(options)) return *status;
    zr::driver::Session session(
        {options.music_path, options.seed, nullptr,
         [](const nlohmann::ordered_json& j) { std::cout << j.dump() << std::endl; }},
        options.script_path);
    try {
        zr::sdl::check_pictures(options.asset_dir, zr::program::pictures_of(session.runtime()));
    } catch (const zr::sdl::AssetError& e) {
        std::cerr << "zorbulon: " << e.what() << "\n";
        return 1;
    }
    try {
        session.play([&] { return script.file->next(); });
    } catch (const zr::driver::ScriptError& e) {
        std::cerr << e.what() << "\n";
        return 2;
    } catch (const zr::driver::ScriptFileError& e) {
        std::cerr << "zorbulon: " << e.what() << "\n";
        return 2;
    }
    if (const auto& error = session.runtime().error()) {
        std::cerr << error->message() << "\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Anything that escapes is a fault of the program, never of its input:
    // said as such, with a failing status.
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "zorbulon: internal error: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "zorbulon: internal error: an unknown exception\n";
    }
    return 1;
}
