// Zorbulon: starts the game in its windows, or runs a script headless.
//
// A headless run that takes no snapshot needs no SDL at all, and this
// program links none: it plays the script here, paying only for the game.
// Everything that draws (the windows, and headless runs with snapshot
// lines) is done by its drawing half, the program zorbulon-sdl, which this
// one hands its process over to only then.
#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <optional>
#include <thread>
#include <vector>

#include "driver/Script.h"
#include "frontend/PictureFiles.h"
#include "program/Start.h"

#ifndef ZORBULON_SDL_FROM_BIN
#define ZORBULON_SDL_FROM_BIN "../lib/zorbulon"
#endif
#ifndef ZORBULON_DATA_FROM_BIN
#define ZORBULON_DATA_FROM_BIN "../share/zorbulon"
#endif

namespace {

using zr::program::say;

// The drawing half of the program, from its installed place relative to
// this program, or from beside it in a build tree. It takes this process
// over with the same command line and runs the whole program again, so
// nothing of this program stays in memory beside the windows.
int run_with_sdl(char** argv) {
    const std::string dir = zr::program::program_dir(), name = "zorbulon-sdl";
    if (dir.empty()) {
        say("zorbulon: cannot load the game's windows and drawing: the program's own folder is unknown\n");
        return 1;
    }
    std::string tried;
    for (const std::string& path : {dir + ZORBULON_SDL_FROM_BIN "/" + name, dir + name}) {
        execv(path.c_str(), argv);
        tried += "\n  " + path + ": " + std::strerror(errno);
    }
    say("zorbulon: cannot load the game's windows and drawing:" + tried + "\n");
    return 1;
}

// The check of the pictures every run makes at start, on a thread of its
// own; what it found is read only after waiting for it.
class PictureCheck {
public:
    PictureCheck(const std::string& dir, std::vector<std::string> names)
        : thread_([this, dir, names = std::move(names)] {
              try {
                  zr::sdl::check_pictures(dir, names);
              } catch (const zr::sdl::AssetError& e) {
                  fault_ = e.what();
              }
          }) {}

    // What is wrong with the pictures, or nothing; waits for the check.
    const std::string& fault() {
        if (thread_.joinable()) thread_.join();
        return fault_;
    }

private:
    std::string fault_;
    std::jthread thread_; // last, so fault_ is there before it starts
};

int run(int argc, char** argv) {
    zr::program::Options options;
    if (auto status = zr::program::parse_options(argc, argv, options)) return *status;
    if (!options.headless) return run_with_sdl(argv);

    // Headless: no display, no sound card, no font and no picture decoded
    // unless the script takes a snapshot. The pictures are still checked,
    // cheaply, so a run fails on a missing or damaged one as the windows
    // would. The check (mostly the GIF's decoder) runs on a thread of its
    // own while the script is read through and played; nothing of the play
    // is seen before the check is over, as a dump waits for it. What is
    // wrong is said in the order the program has always said it: the
    // script's lines, the data folder, the pictures, then the play.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    std::optional<std::string> no_data = zr::program::find_data_quietly(options, ZORBULON_DATA_FROM_BIN);
    std::optional<zr::driver::Session> session;
    std::optional<PictureCheck> pictures;
    struct PicturesBroken {};
    if (!no_data) {
        session.emplace(zr::driver::Session::Options{options.music_path, options.seed, nullptr,
                                                     [&](const nlohmann::ordered_json& j) {
                                                         if (!pictures->fault().empty())
                                                             throw PicturesBroken{};
                                                         say(j.dump() + "\n", stdout);
                                                     }},
                        options.script_path);
        pictures.emplace(options.asset_dir, zr::program::pictures_of(session->runtime().forms()));
    }
    zr::program::CheckedScript script;
    if (auto status = zr::program::check_script(options, zr::program::headless_keeps, script)) return *status;
    if (script.snapshots) {
        pictures.reset();
        return run_with_sdl(argv);
    }
    if (no_data) {
        say("zorbulon: " + *no_data + "\n");
        return 1;
    }

    int status = 0;
    std::string said;
    std::exception_ptr fault;
    try {
        if (script.kept)
            session->play(script.commands);
        else
            session->play([&] { return script.file->next(); });
    } catch (const PicturesBroken&) {
    } catch (const zr::driver::ScriptError& e) {
        status = 2;
        said = std::string(e.what()) + "\n";
    } catch (const zr::driver::ScriptFileError& e) {
        status = 2;
        said = std::string("zorbulon: ") + e.what() + "\n";
    } catch (...) {
        fault = std::current_exception();
    }
    if (!pictures->fault().empty()) {
        say("zorbulon: " + pictures->fault() + "\n");
        return 1;
    }
    if (fault) std::rethrow_exception(fault);
    if (status != 0) {
        say(said);
        return status;
    }
    if (const auto& error = session->runtime().error()) {
        say(error->message() + "\n");
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return zr::program::run_reporting_faults(run, argc, argv);
}
